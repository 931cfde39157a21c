// Text normalisation and the token list of the math expression evaluator.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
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
// The same in one pass over the text, into `out` (room for text.size()
// bytes: no replacement lengthens the text); returns the length. Each run
// of equal bytes comes to what the repeated replacements make of it.
std::size_t NormaliseInOnePass(std::string_view text, char* out);

// The token list of a text of a few tokens, in arrays on the stack: views
// into the text cut (which must outlive it), and room for the texts that
// results write. Nodes are indices; Next of the last is kEnd.
class TokenArray {
 public:
  using Node = int;
  static constexpr int kRoom = 32;
  static constexpr Node kEnd = -1;
  // The longest text SetText takes.
  static constexpr std::size_t kOwnRoom = 32;

  TokenArray() {}  // the arrays stay uninitialised
  Node First() const { return size_ ? 0 : kEnd; }
  Node Next(Node node) const { return next_[node]; }
  std::string_view Text(Node node) const { return {text_[node].data, text_[node].size}; }
  void RemoveNext(Node node) { next_[node] = next_[next_[node]]; }
  void SetText(Node node, std::string_view text) {
    assert(text.size() <= kOwnRoom);
    char* own = own_[node];
    std::memcpy(own, text.data(), text.size());
    text_[node] = {own, text.size()};
  }
  // A token at the end, cut to limits::kMathTokenLength as TokenNode cuts
  // it; false once the room is used up.
  bool Add(std::string_view text) {
    if (size_ == kRoom) return false;
    const std::string_view cut = text.substr(0, limits::kMathTokenLength);
    text_[size_] = {cut.data(), cut.size()};
    next_[size_] = kEnd;
    if (size_) next_[size_ - 1] = size_;
    ++size_;
    return true;
  }

 private:
  // Left uninitialised: only the first size_ entries are ever read.
  struct Span {
    const char* data;
    std::size_t size;
  };
  Span text_[kRoom];
  Node next_[kRoom];
  char own_[kRoom][kOwnRoom];
  int size_ = 0;
};

// Cuts as MakeTokens does into `tokens`; false when they do not fit.
bool CutIntoArray(std::string_view text, TokenArray& tokens);

// Cuts normalised text into tokens by character class; a leading sign gets a
// "0" token in front and "[...]" is one operand taken verbatim. Returns null
// when no token is made.
std::unique_ptr<TokenNode> MakeTokens(std::string_view text);

}  // namespace beresta
