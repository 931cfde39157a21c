// «#...$» groups: replaces each group of a text by its value, innermost
// first; in value mode every word of the text becomes the value of its
// variable and arithmetic text is computed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/value.h"
#include "state/variable_store.h"

namespace beresta {

// The engine's tokenizer (which also lets the window process its messages).
using TokenizeFn = std::function<void(std::string_view, std::vector<std::string>&)>;

class Substitution {
 public:
  Substitution(VariableStore& variables, TokenizeFn tokenize)
      : variables_(variables), tokenize_(std::move(tokenize)) {}

  std::string Substitute(const std::string& text, bool valueMode);
  Value ExpandText(const std::string& text, bool valueMode);
  std::vector<std::string> GroupContents(const std::string& text);
  static int CountGroups(const std::vector<std::string>& list);
  Value LastOperandValue(const std::string& content);
  Value ComputeValue(const std::string& text);

 private:
  VariableStore& variables_;
  TokenizeFn tokenize_;
};

}  // namespace beresta
