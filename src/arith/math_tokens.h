// Text normalisation and the token list of the math expression evaluator.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/limits.h"

namespace beresta {

// One token of a singly linked list; the first node owns the rest.
struct TokenNode {
  std::string text;
  std::unique_ptr<TokenNode> next;

  TokenNode() = default;
  explicit TokenNode(std::string_view tokenText)
      : text(tokenText.substr(0, limits::kMathTokenLength)) {}
  TokenNode(const TokenNode&) = delete;
  TokenNode& operator=(const TokenNode&) = delete;
  // Releases the rest of the list node by node, not by recursion, so that
  // long lists cannot exhaust the call stack.
  ~TokenNode();
};

// Collapses runs of signs, doubled square brackets, ":" and "**" and turns
// "." into ",", repeating the whole set of replacements until nothing changes.
std::string NormaliseText(std::string_view text);
// The same in one pass over the text, into `out`: what the repeated
// replacements come to for each run of equal bytes.
void NormaliseInOnePass(std::string_view text, std::string& out);

// Cuts normalised text into tokens by character class; a leading sign gets a
// "0" token in front and "[...]" is one operand taken verbatim. Returns null
// when no token is made.
std::unique_ptr<TokenNode> MakeTokens(std::string_view text);

}  // namespace beresta
