// The conditions of `if`: comparisons of texts and inventory tests, joined by
// "and", "or" and "not" from left to right.
#pragma once

#include <cstdint>
#include <optional>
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
  // What the text tells before any variable is read: a comparison sign, a
  // connective word as the cut found it, or what stands between them.
  enum class Kind : std::uint8_t { kText, kComparison, kConnective };
  Kind kind = Kind::kText;
  // Left as it stands whatever the variables hold: empty, or a sign.
  bool fixed = false;
  // Its trimmed text is "and", "or" or "not".
  bool joins = false;
};
using ConditionParts = std::vector<ConditionPart>;

// What a condition text comes to before any variable is read, kept by the
// text: its parts, and whether it is plain: each sign a single comparison
// character, every other part free of them and cut plainly. A plain
// condition whose variables hold plain texts is evaluated from its parts in
// short buffers, without joining texts and cutting them again.
struct ConditionForm {
  ConditionParts parts;
  bool plain = false;
  // Where the words of each side were found last: kSideWords a side, two
  // sides to a comparison, one comparison to each segment.
  static constexpr std::size_t kSideWords = 4;
  mutable std::vector<VariableSlot> side_slots;
};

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

  void ClearCache() { forms_.Clear(); }

  bool EvalCondition(const std::string& text);
  // The same for a caller that evaluates this text again: the parts found
  // for it are kept in `kept` (parts are pure functions of their text).
  bool EvalCondition(const std::string& text, std::shared_ptr<const ConditionForm>& kept);
  bool EvalComparison(const std::string& text);

 private:
  static ConditionForm Form(const std::vector<std::string>& toks);
  // The text a part stands for: a variable's value where it names one (in
  // `value` unless it is a stored string), else the part itself.
  const std::string* ReadPart(const ConditionPart& cut, std::string& value);
  // The condition of a plain form, evaluated in short buffers; nothing when
  // a variable holds a text that could change how it is cut (nothing read
  // here has changed anything then).
  std::optional<bool> EvalPlainForm(const ConditionForm& form);
  // EvalComparison of a segment of a plain form; `slots` are its sides'.
  bool EvalPlainComparison(std::string_view text, VariableSlot* slots);
  // The comparison of two operands, once cut (the caller's own copies,
  // changed here).
  bool CompareSides(const std::string& op, std::string& left, std::string& right);
  // The form of the text, after the messages its cut processes.
  std::shared_ptr<const ConditionForm> CutForm(const std::string& text,
                                               std::shared_ptr<const ConditionForm>& kept);
  void Pump() { messages_->PumpMessages(); }

  VariableStore& variables_;
  InventoryStore& inventory_;
  Substitution& substitution_;
  TokenizeFn tokenize_;
  Host* messages_;
  TokenizeFn cut_;
  // The form of each condition text.
  TextCache<ConditionForm> forms_;
};

}  // namespace beresta
