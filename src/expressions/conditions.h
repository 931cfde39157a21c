// The conditions of `if`: comparisons of texts and inventory tests, joined by
// "and", "or" and "not" from left to right.
#pragma once

#include <string>

#include "expressions/substitution.h"
#include "host/host.h"
#include "state/inventory_store.h"

namespace beresta {

// The parts of a condition text: comparison signs, connectives and what
// stands between them, each with where the variable it names was found when
// it last ran.
struct ConditionPart {
  std::string text;
  mutable VariableSlot slot;
};
using ConditionParts = std::vector<ConditionPart>;

class Conditions {
 public:
  // With `messages` (the host whose messages are processed) and `cut` (a
  // tokenizer that processes none), the parts of a condition text are kept
  // for the texts that come back.
  Conditions(VariableStore& variables, InventoryStore& inventory, Substitution& substitution,
             TokenizeFn tokenize, Host* messages = nullptr, TokenizeFn cut = nullptr)
      : variables_(variables),
        inventory_(inventory),
        substitution_(substitution),
        tokenize_(std::move(tokenize)),
        messages_(messages),
        cut_(std::move(cut)) {}

  void ClearCache() { parts_.Clear(); }

  bool EvalCondition(const std::string& text);
  // The same for a caller that evaluates this text again: the parts found
  // for it are kept in `kept` (parts are pure functions of their text).
  bool EvalCondition(const std::string& text, std::shared_ptr<const ConditionParts>& kept);
  bool EvalComparison(const std::string& text);

 private:
  static ConditionParts Parts(const std::vector<std::string>& toks);
  // The parts of the text, after the messages its cut processes.
  std::shared_ptr<const ConditionParts> CutParts(const std::string& text,
                                                 std::shared_ptr<const ConditionParts>& kept);

  VariableStore& variables_;
  InventoryStore& inventory_;
  Substitution& substitution_;
  TokenizeFn tokenize_;
  Host* messages_;
  TokenizeFn cut_;
  // The parts of each condition text.
  TextCache<ConditionParts> parts_;
};

}  // namespace beresta
