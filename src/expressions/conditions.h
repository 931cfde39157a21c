// The conditions of `if`: comparisons of texts and inventory tests, joined by
// "and", "or" and "not" from left to right.
#pragma once

#include <optional>
#include <string>

#include "expressions/substitution.h"
#include "host/message_places.h"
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
  // With `messages` (where the places of cuts whose tokens are known are
  // made) and `cut` (a tokenizer that makes no place), the parts of a condition text are kept
  // for the texts that come back.
  Conditions(VariableStore& variables, InventoryStore& inventory, Substitution& substitution,
             TokenizeFn tokenize, MessagePlaces* messages = nullptr, TokenizeFn cut = nullptr)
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
  // The text a part stands for: a variable's value where it names one (in
  // `value` unless it is a stored string), else the part itself.
  const std::string* ReadPart(const ConditionPart& cut, std::string& value);
  // A condition of one comparison whose sides hold no sign, quote or
  // control byte, evaluated from its parts; nothing when it is not one.
  std::optional<bool> EvalSingleComparison(const ConditionParts& parts);
  // The comparison of two operands, once cut (the caller's own copies,
  // changed here).
  bool CompareSides(const std::string& op, std::string& left, std::string& right);
  // The parts of the text, after the messages its cut processes.
  std::shared_ptr<const ConditionParts> CutParts(const std::string& text,
                                                 std::shared_ptr<const ConditionParts>& kept);

  VariableStore& variables_;
  InventoryStore& inventory_;
  Substitution& substitution_;
  TokenizeFn tokenize_;
  MessagePlaces* messages_;
  TokenizeFn cut_;
  // The parts of each condition text.
  TextCache<ConditionParts> parts_;
};

}  // namespace beresta
