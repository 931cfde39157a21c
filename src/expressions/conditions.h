// The conditions of `if`: comparisons of texts and inventory tests, joined by
// "and", "or" and "not" from left to right.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/short_text.h"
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

// The buffer a side or a part of a comparison is built in.
using ConditionText = ShortText<64>;

// What a condition text comes to before any variable is read, kept by the
// text: its parts, and whether it is plain: each sign a single comparison
// character, every other part free of them and cut plainly. A plain
// condition whose variables hold plain texts is evaluated from its parts in
// short buffers, without joining texts and cutting them again.
struct ConditionForm {
  ConditionParts parts;
  bool plain = false;

  // One side of a comparison as its text reads, trimmed, and the road of
  // its value: a number as it stands, words read as variables, or any other
  // text the general way.
  struct Side {
    enum class Road : std::uint8_t { kNumber, kWords, kOther };
    // Whether the rest is known: not where the side as the cut gives it is
    // computed first (at each run, its errors with it).
    bool shaped = false;
    Road road = Road::kOther;
    ArithmeticKind kind = ArithmeticKind::kNone;
    std::string text;
    struct Word {
      std::string text;
      bool arithmetic = false;
      mutable VariableSlot slot;  // where its variable was found last
    };
    std::vector<Word> words;  // kWords: the tokens of the text
    bool one_word = false;    // one token, no arithmetic text
  };
  // The parts [first, end) between two connectives (or the ends); its signs
  // are the parts [op_first, op_end), one run with nothing between them (no
  // sign: both are `end`). What it reads as while no variable replaces a
  // part: its operator, its sides as the cut gives them (`raw`) and, where no
  // computing is due before they are trimmed, their shapes.
  struct Segment {
    std::size_t first = 0, end = 0, op_first = 0, op_end = 0;
    std::string op;
    // Which of the operator table's rows `op` is (kNever: none, it holds
    // for nothing).
    enum class Op : std::uint8_t { kEqual, kDiffer, kLess, kGreater, kAtMost, kAtLeast, kNever };
    Op op_code = Op::kEqual;
    // The connective before it (after the first) while no variable
    // replaces that part.
    enum class Join : std::uint8_t { kAnd, kOr, kNot };
    Join join = Join::kAnd;
    std::string raw[2];
    // Both sides shaped, and the comparison short enough to be read here.
    bool shaped = false;
    Side sides[2];
    // Where the words of its sides were found last when a part was replaced.
    static constexpr std::size_t kSideWords = 4;
    mutable VariableSlot word_slots[2 * kSideWords];
  };
  std::vector<Segment> segments;

  // What reading the parts as variables came to last time: the parts a
  // variable replaced (bit p for part p). It holds while the variable table
  // has the same entries (its generation and size), since a part that names
  // no entry then names none now; only the parts it marks are read again.
  // Forms of more parts than it has bits read every part.
  static constexpr std::size_t kReadParts = 64;
  mutable std::uint64_t read_generation = 0;
  mutable std::size_t read_entries = 0;
  mutable std::uint64_t replaced_parts = 0;
};

class Conditions {
 public:
  // With `messages` (where the places of cuts whose tokens are known are
  // made) and `cut` (a tokenizer that makes no place), the form of a condition text is kept
  // for the texts that come back.
  Conditions(VariableStore& variables, InventoryStore& inventory, Substitution& substitution,
             TokenizeFn tokenize, MessagePlaces* messages = nullptr, TokenizeFn cut = nullptr)
      : variables_(variables),
        inventory_(inventory),
        substitution_(substitution),
        tokenize_(std::move(tokenize)),
        messages_(messages),
        cut_(std::move(cut)) {}

  void ClearCache() { forms_.Clear(); }

  bool EvalCondition(const std::string& text);
  // The same for a caller that evaluates this text again: the form found
  // for it is kept in `kept` (forms are pure functions of their text; their
  // slots are checked at each use).
  bool EvalCondition(const std::string& text, std::shared_ptr<const ConditionForm>& kept);
  bool EvalComparison(const std::string& text);

 private:
  static ConditionForm Form(const std::vector<std::string>& toks);
  // Fills in the shape of a segment of a plain form from its text.
  static void ShapeSegment(ConditionForm::Segment& segment);
  // The text a part stands for: a variable's value where it names one (in
  // `value` unless it is a stored string), else the part itself.
  const std::string* ReadPart(const ConditionPart& cut, std::string& value);
  // The condition of a plain form, evaluated in short buffers; nothing when
  // a variable holds a text that could change how it is cut (nothing read
  // here has changed anything then).
  std::optional<bool> EvalPlainForm(const ConditionForm& form);
  // A part of a plain form read as a variable's value where it names one:
  // `text` becomes that value (1), stays the part (0), or the form is no
  // longer plain with the value (-1).
  int ReadPlainPart(const ConditionPart& part, std::string& scratch, std::string_view& text);
  // EvalComparison of a segment of a plain form, from its shape where no
  // part was replaced, else from `raw`, its two sides as read (a side that
  // `replaced` leaves false is read from its shape all the same).
  // EvalPlainComparison of a segment no variable replaced a part of, in
  // place where it can be.
  bool EvalUnreplaced(const ConditionForm::Segment& segment);
  // `tried`: ComparedInPlace has had its go.
  bool EvalPlainComparison(const ConditionForm::Segment& segment, const std::string_view* raw,
                           const bool* replaced = nullptr, bool tried = false);
  // EvalPlainComparison where both sides read in place and no round of
  // messages is due at its places; else nothing, and nothing was done.
  std::optional<bool> ComparedInPlace(const ConditionForm::Segment& segment,
                                      const std::string_view* raw, const bool* replaced);
  // ExpandValueInPlace(side, kind) as a view of `side` or of `value`.
  std::string_view ExpandSide(std::string_view side, ArithmeticKind kind, VariableSlot* found,
                              ConditionText& value);
  // The same for a side read from its shape. `keep`: the view must outlive
  // the messages of the other side (else it may be a variable's own text).
  std::string_view ExpandShaped(const ConditionForm::Side& side, VariableSlot* found,
                                ConditionText& value, bool keep);
  // ComputeValue's step for one word: appends its variable's text, or that
  // of a new numeric 0 where it names none (`scratch` for a text made).
  void AppendWordValue(std::string_view word, VariableSlot& slot, ConditionText& out,
                       std::string& scratch);
  // The same for a word of a shape, read in place through its slot where
  // that still finds its entry.
  void AppendWord(const ConditionForm::Side::Word& word, ConditionText& out, std::string& scratch);
  // A side read where it stands: `text` as the inventory test reads it,
  // `value` as it is compared (a view of the form, of the parts as read, of
  // a variable's own string or of `digits`).
  struct InPlace {
    std::string_view text, value;
    char digits[24];
  };
  // Whether a side reads in place without making an entry or drawing a
  // random number: a number as it stands, or one word whose variable its
  // slot still finds, holding an integer or a string that is not computed.
  // `replaced`: the side's text where a variable replaced a part of it.
  bool ReadsInPlace(const ConditionForm::Side& shape, const std::string_view* replaced,
                    InPlace& out);
  // The places of a comparison: its cut, then each side's (the group
  // search's cut and the value's).
  static constexpr int kComparisonCut = 1;
  static constexpr int kSidePlaces = 2;
  bool InventoryHolds(std::string_view item) const {
    // Most quests hold nothing while a condition is read.
    return !inventory_.inventory_table().empty() && inventory_.InventoryHolds(item);
  }
  // The comparison of two operands, once cut (the caller's own copies,
  // changed here).
  bool CompareSides(const std::string& op, std::string& left, std::string& right);
  // The form of the text, after the messages its cut processes.
  std::shared_ptr<const ConditionForm> CutForm(const std::string& text,
                                               std::shared_ptr<const ConditionForm>& kept);
  void Pump(int count = 1) { messages_->Make(count); }

  VariableStore& variables_;
  InventoryStore& inventory_;
  Substitution& substitution_;
  TokenizeFn tokenize_;
  MessagePlaces* messages_;
  TokenizeFn cut_;
  // The form of each condition text.
  TextCache<ConditionForm> forms_;
};

}  // namespace beresta
