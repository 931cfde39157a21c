// «#...$» groups: replaces each group of a text by its value, innermost
// first; in value mode every word of the text becomes the value of its
// variable and arithmetic text is computed.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/inline_arithmetic.h"
#include "base/text_cache.h"
#include "host/message_places.h"
#include "state/value.h"
#include "state/variable_store.h"

namespace beresta {

// The engine's tokenizer (which also lets the window process its messages).
using TokenizeFn = std::function<void(std::string_view, std::vector<std::string>&)>;
// Throws what a TokenizeFn would throw for the text, making no tokens.
using CheckFn = std::function<void(std::string_view)>;

// What substituting one fixed text comes to, worked out once. A text that
// holds no "#" never forms a group, so without value mode the result is the
// text rebuilt from its tokens, and in value mode only the variables its
// words name are read. A text with groups keeps its pieces and, for a piece
// that is one plain group, the first pass's search, which depends on the
// text alone. Running a plan makes the same message-processing calls and
// variable reads, in the same order, as substituting the text.
struct SubstitutionPlan {
  enum class Kind { kGeneral, kConstant, kValues, kGroups };
  struct Word {
    std::string text;
    bool arithmetic = false;
    // Where its variable was found the last time the plan ran.
    mutable VariableSlot slot;
  };
  Kind kind = Kind::kGeneral;
  bool value_mode = false;
  std::string text;                       // the text itself (every kind)
  std::string constant;                   // kConstant: the result
  int messages = 0;                       // kConstant: the tokenizer calls it stands for
  std::vector<std::vector<Word>> pieces;  // kValues: the words of each token
  // kValues, beside each piece: one of arithmetic words only joins to the
  // same text every run; whether that text is then computed.
  struct Joined {
    bool fixed = false;
    bool computed = false;
    std::string text;
  };
  std::vector<Joined> joined;
  // kValues of a counter's step, a name then "+" or "-" then 1 to 15 digits
  // ("i+1"): the step, signed; 0 for any other plan. An assignment of it is
  // the store's (VariableStore::StepCounter).
  std::int64_t count_step = 0;
  // kGroups: each top-level group and each token outside groups.
  struct Piece {
    enum class Kind {
      kEmpty,  // expands to nothing, without a cut
      kPlain,  // no "#": its search finds no group
      kGroup,  // "#name$" whose first pass replaces the whole piece
      // "#...#name$...$", arithmetic text around one group read in the first
      // pass: while the variable holds arithmetic text, the second pass
      // computes the whole piece as one group
      kArithmetic,
      kGeneral,  // expanded as any text
    };
    Kind kind = Kind::kGeneral;
    std::string text;           // the piece as written
    std::string name;           // kGroup, kArithmetic: the group read first
    int messages = 0;           // kGroup, kArithmetic: the cuts its first search makes
    mutable VariableSlot slot;  // kGroup, kArithmetic: where the name was found last
    // kArithmetic: the outer group's content around each "#name$", and the
    // cuts of the second pass's search.
    std::vector<std::string> around;
    int second_messages = 0;
  };
  std::vector<Piece> parts;

  // kConstant and kValues: the message places substituting by the plan
  // makes, where its reads make none (kValues: the text's cut, then for each
  // piece its group search's cut and value mode's).
  int Places() const {
    assert(kind == Kind::kConstant || kind == Kind::kValues);
    return kind == Kind::kConstant ? messages : 1 + 2 * static_cast<int>(pieces.size());
  }
};

class Substitution {
 public:
  // With `messages`, where the message places of the cuts that would give
  // tokens already known are made, and `cut`, a tokenizer
  // that processes no messages, texts are substituted by plans kept for the
  // texts that come back; with `check` besides (what `cut` throws, without
  // the tokens), a text cut only for its error is not cut into tokens.
  Substitution(VariableStore& variables, TokenizeFn tokenize, MessagePlaces* messages = nullptr,
               TokenizeFn cut = nullptr, CheckFn check = nullptr)
      : variables_(variables),
        tokenize_(std::move(tokenize)),
        messages_(messages),
        cut_(std::move(cut)),
        check_(std::move(check)) {}

  // Drops the plans kept.
  void ClearCache();

  // Works out the plan of a text with a tokenizer that processes no messages.
  static SubstitutionPlan Plan(const std::string& text, bool valueMode, const TokenizeFn& cut);
  // Substitute(plan.text, plan.value_mode), by the plan.
  std::string Substitute(const SubstitutionPlan& plan);

  // The text with every group replaced by its value; each top-level group and
  // each token outside groups is expanded on its own.
  std::string Substitute(const std::string& text, bool valueMode);
  // The same for a caller that substitutes this text again in this mode: the
  // plan found for it is kept in `kept` (plans are pure functions of their
  // text, so one kept stays right).
  std::string Substitute(const std::string& text, bool valueMode,
                         std::shared_ptr<const SubstitutionPlan>& kept);
  // The same, for a caller that reads the result while the plan lives (the
  // statement that keeps it): a constant plan's text itself, else the result
  // put in `result`.
  const std::string& SubstituteKept(const std::string& text, bool valueMode,
                                    std::shared_ptr<const SubstitutionPlan>& kept,
                                    std::string& result) {
    if (kept && kept->kind == SubstitutionPlan::Kind::kConstant) {
      MakePlaces(kept->messages);
      return kept->constant;
    }
    result = Substitute(text, valueMode, kept);
    return result;
  }
  // Expands all groups of one text, pass after pass; always a string value.
  Value ExpandText(const std::string& text, bool valueMode);
  // text = ExpandText(text, true).Text(), `kind` being
  // ClassifyArithmetic(text).
  void ExpandValueInPlace(std::string& text, ArithmeticKind kind);
  // The value of a group that shares its level with others: the variable (or
  // number) after its last arithmetic sign.
  Value LastOperandValue(const std::string& content);
  // Value mode: every word becomes its variable's value (a new numeric
  // variable 0 when it names none), then arithmetic text is computed.
  Value ComputeValue(const std::string& text);

 private:
  // The engine's tokenizer.
  std::vector<std::string> Tokenize(std::string_view text);
  std::string SubstituteText(const std::string& text, bool valueMode);
  // The groups one pass replaces: the non-empty entries of the deepest level
  // reached through the first group of each level, in order; none when the
  // text holds no group. The rule itself, every level cut anew.
  std::vector<std::string> PassGroupsPlain(const std::string& text);
  // The same with the cutter given, each level's tokens reused where cutting
  // them again would give the same tokens.
  static std::vector<std::string> PassGroupsCut(
      const std::string& text,
      const std::function<std::vector<std::string>(std::string_view)>& cut);
  // The message places of `count` cuts whose tokens are known.
  void MakePlaces(int count = 1) {
    if (messages_)
      messages_->Make(count);
    else
      for (; count > 0; --count) Tokenize("");
  }
  // The plan of a text that holds "#".
  static SubstitutionPlan PlanGroups(SubstitutionPlan plan, const TokenizeFn& cut);
  // The groups of the first pass's search of a text with the cutter given,
  // and the cuts it makes; false where the cutter refuses a text.
  static bool CountedSearch(const std::string& text, const TokenizeFn& cut,
                            std::vector<std::string>& groups, int& cuts);
  // Makes `piece`, whose first pass replaces the group of `name`, a
  // kArithmetic one where it is one; false where it is not.
  static bool PlanArithmetic(SubstitutionPlan::Piece& piece, const std::string& text,
                             const std::string& name, const TokenizeFn& cut);
  // Substitute(plan) for a kValues plan.
  std::string SubstituteValues(const SubstitutionPlan& plan);
  // The plan kept for the text, made where there is none; null for a text
  // that goes the general way.
  const SubstitutionPlan* PlanFor(const std::string& text, bool valueMode,
                                  std::shared_ptr<const SubstitutionPlan>& kept);
  // Substitute(plan) for a kGroups plan.
  std::string SubstituteGroups(const SubstitutionPlan& plan);
  // Appends what a kGroup piece expands to.
  void AppendGroup(std::string& out, const SubstitutionPlan::Piece& piece, bool valueMode);
  // Appends what a kArithmetic piece expands to.
  void AppendArithmetic(std::string& out, const SubstitutionPlan::Piece& piece, bool valueMode);
  // Appends what a piece expands to from its second pass on, `value` being
  // what its first pass replaced its group with.
  void AppendAfterFirstPass(std::string& out, const SubstitutionPlan::Piece& piece,
                            std::string value, bool valueMode);
  // The passes of ExpandText from `pass` on, `seen` holding the texts before.
  std::string ExpandPasses(std::string current, std::vector<std::string>& seen, int pass);
  // Takes `next`, the result of a pass over `current`, as the text of the
  // next pass; false where the passes end there (with `current` final).
  bool NextPass(std::string& current, std::string next, std::vector<std::string>& seen);
  // ComputeValue of a token whose words are known.
  std::string ComputeWords(const std::vector<SubstitutionPlan::Word>& words);
  // One pass: every group, written back with "#" and "$", is replaced by its
  // value.
  // Reads through `found` (a slot per group) where given.
  std::string ReplaceLevel(const std::string& text, const std::vector<std::string>& groups,
                           std::vector<VariableSlot>* found);

  VariableStore& variables_;
  TokenizeFn tokenize_;
  MessagePlaces* messages_;
  TokenizeFn cut_;
  CheckFn check_;
  TextCache<SubstitutionPlan> plans_[2];  // without and with value mode
  struct PassSearch {
    std::vector<std::string> groups;
    int cuts = 0;
    // Where each group's variable was found when the search last ran.
    mutable std::vector<VariableSlot> group_slots;
  };
  // The pass's groups by the rule, PassGroupsPlain.
  std::shared_ptr<const PassSearch> PlainPassGroups(const std::string& text);
  // The same with the cutter, the search kept for the text where there is one.
  std::shared_ptr<const PassSearch> FindPassGroups(const std::string& text);
  // The pieces of the text kept by text, with the cut's message place; null
  // where the text is cut for real.
  std::shared_ptr<const std::vector<std::string>> KeptPieces(const std::string& text);
  // ComputeValue(text) in `value` for arithmetic text, which needs no cut;
  // false for any other text.
  bool ComputeArithmetic(const std::string& text, Value& value);
  TextCache<PassSearch> passes_;
  const std::shared_ptr<const PassSearch> no_groups_ = std::make_shared<const PassSearch>();
  TextCache<std::vector<std::string>> pieces_;
};

}  // namespace beresta
