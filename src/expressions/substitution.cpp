// Substitution of "#...$" groups as the language defines it. Each top-level
// group and each token outside groups is expanded on its own, pass after
// pass: a pass replaces the groups of the deepest level reached through the
// first group of each level, until no group is left, a text comes back or
// the passes run out; value mode then makes every word its variable's value.
// Where a kept plan or search may answer instead, one call asks it
// (substitution_fast.cpp); the rest is the rule itself.
#include "expressions/substitution.h"

#include <algorithm>
#include <cassert>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "expressions/substitution_groups.h"

namespace beresta {
namespace {

using tokens = std::vector<std::string>;
using groups::MatchGroups;
using groups::Pieces;

using groups::AppendBounded;

}  // namespace

namespace groups {

// The closing "$" of a "#" depends only on the tokens after it, so one stack
// pass finds them all.
std::vector<int> MatchGroups(const tokens& toks) {
  std::vector<int> match(toks.size(), -1);
  std::vector<int> open;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i] == "#") {
      open.push_back(static_cast<int>(i));
    } else if (toks[i] == "$" && !open.empty()) {
      match[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
      open.pop_back();
    }
  }
  return match;
}

// A "#" that nothing closes is one more token outside groups.
std::vector<std::string> Pieces(const tokens& toks) {
  const std::vector<int> match = MatchGroups(toks);
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < toks.size();) {
    if (match[i] >= 0) {
      const auto close = static_cast<std::size_t>(match[i]);
      std::string& piece = pieces.emplace_back("#");
      piece += JoinTokens(toks, i + 1, close);
      piece += '$';
      i = close + 1;
    } else {
      // A "#" that nothing closes is plain text like any other token.
      pieces.push_back(toks[i++]);
    }
  }
  return pieces;
}

}  // namespace groups

std::vector<std::string> Substitution::Tokenize(std::string_view text) {
  tokens toks;
  tokenize_(text, toks);
  return toks;
}

std::string Substitution::Substitute(const std::string& text, bool valueMode) {
  std::shared_ptr<const SubstitutionPlan> plan;
  return Substitute(text, valueMode, plan);
}

std::string Substitution::Substitute(const std::string& text, bool valueMode,
                                     std::shared_ptr<const SubstitutionPlan>& kept) {
  const SubstitutionPlan* plan = PlanFor(text, valueMode, kept);
  return plan ? Substitute(*plan) : SubstituteText(text, valueMode);
}

bool Substitution::SubstituteAssigned(const std::string& text,
                                      std::shared_ptr<const SubstitutionPlan>& kept,
                                      std::string& value) {
  const SubstitutionPlan* plan = PlanFor(text, true, kept);
  if (plan && plan->count_step != 0) return SubstituteCount(*plan, value);
  value = plan ? Substitute(*plan) : SubstituteText(text, true);
  return false;
}

const std::string& Substitution::SubstituteKept(const std::string& text, bool valueMode,
                                                std::shared_ptr<const SubstitutionPlan>& kept,
                                                std::string& result) {
  if (kept && kept->kind == SubstitutionPlan::Kind::kConstant) {
    MakePlaces(kept->messages);
    return kept->constant;
  }
  result = Substitute(text, valueMode, kept);
  return result;
}

std::string Substitution::SubstituteText(const std::string& text, bool valueMode) {
  // The text is cut, then each piece is expanded on its own.
  Pinned<std::vector<std::string>> pieces = KeptPieces(text);
  if (!pieces) pieces = std::make_shared<const std::vector<std::string>>(Pieces(Tokenize(text)));
  std::string out;
  for (const std::string& piece : *pieces) AppendBounded(out, ExpandText(piece, valueMode).Text());
  return out;
}

Value Substitution::ExpandText(const std::string& text, bool valueMode) {
  if (text.empty()) return Value::String("");
  if (cut_ && text.find('#') == std::string::npos && text.size() < limits::kLineLength) {
    // No pass: the group search only takes the messages of its cut.
    MakePlaces();
    if (valueMode) return ComputeValue(text);
    return Value::String(text);
  }
  // Texts already expanded: one coming back means the passes would cycle.
  std::vector<std::string> seen;
  std::string current = ExpandPasses(text, seen, 0);
  if (valueMode) return ComputeValue(current);
  return Value::String(std::move(current));
}

std::string Substitution::ExpandPasses(std::string current, std::vector<std::string>& seen,
                                       int pass) {
  for (; !current.empty(); ++pass) {
    const Pinned<PassSearch> search = cut_ ? FindPassGroups(current) : PlainPassGroups(current);
    const std::vector<std::string>& groups = search->groups;
    if (groups.empty()) break;
    // The text of the last pass allowed has still gone through the
    // tokenizer, like every other result.
    if (pass == limits::kSubstitutionPasses) break;
    std::vector<VariableSlot>* found =
        search->group_slots.size() == groups.size() ? &search->group_slots : nullptr;
    if (!NextPass(current, ReplaceLevel(current, groups, found), seen)) break;
  }
  return current;
}

bool Substitution::NextPass(std::string& current, std::string next,
                            std::vector<std::string>& seen) {
  if (next == current || std::find(seen.begin(), seen.end(), next) != seen.end()) {
    current = std::move(next);
    return false;
  }
  if (next.size() >= limits::kLineLength) {
    // The next pass cannot cut a line this long: the tokenizer raises "Line
    // too long". Only a value typed with line breaks in it gets past that,
    // and it must not grow on from here. Only the cut's error is wanted.
    if (messages_ && cut_ && check_) {
      MakePlaces();
      check_(next);
    } else {
      Tokenize(next);
    }
    RaiseTextTooLong(limits::kBuiltTextBytes);
  }
  seen.push_back(std::move(current));
  current = std::move(next);
  return true;
}

std::shared_ptr<const Substitution::PassSearch> Substitution::PlainPassGroups(
    const std::string& text) {
  auto search = std::make_shared<PassSearch>();
  search->groups = PassGroupsPlain(text);
  return search;
}

std::vector<std::string> Substitution::PassGroupsPlain(const std::string& text) {
  // Down through the first group of each level, each content cut anew; the
  // groups of the last level that had any are the ones replaced.
  auto contents = [this](const std::string& t) {
    const tokens toks = Tokenize(t);
    const std::vector<int> match = MatchGroups(toks);
    std::vector<std::string> list;  // an empty entry for a token outside groups
    for (std::size_t i = 0; i < toks.size();) {
      if (match[i] >= 0) {
        const auto close = static_cast<std::size_t>(match[i]);
        list.push_back(JoinTokens(toks, i + 1, close));
        i = close + 1;
      } else {
        list.emplace_back();
        ++i;
      }
    }
    return list;
  };
  std::vector<std::string> level = contents(text), parent;
  for (;;) {
    const auto first =
        std::find_if(level.begin(), level.end(), [](const auto& e) { return !e.empty(); });
    if (first == level.end()) break;
    const std::string content = *first;
    parent = std::move(level);
    level = contents(content);
  }
  std::erase_if(parent, [](const auto& e) { return e.empty(); });
  return parent;
}

std::string Substitution::ReplaceLevel(const std::string& text,
                                       const std::vector<std::string>& groups,
                                       std::vector<VariableSlot>* found) {
  const int n = static_cast<int>(groups.size());
  std::string replaced = text;
  for (const std::string& g : groups) {
    const Value v = n != 1  ? LastOperandValue(g)
                    : found ? variables_.ReadVariable(g, found->front())
                            : variables_.ReadVariable(g);
    // A group met again at this level replaces again what the one before
    // brought back. Where nothing came back the search finds nothing and
    // the text is kept as it is, uncopied.
    ReplaceAll(replaced, "#" + g + "$", v.Text(), limits::kBuiltTextBytes);
  }
  return replaced;
}

Value Substitution::LastOperandValue(const std::string& content) {
  std::string part;
  for (const std::string& t : Tokenize(content)) {
    // An arithmetic sign is a part of its own; a new part starts after it.
    if (!t.empty() && std::string_view("*+-/^").find(t.front()) != std::string_view::npos)
      part.clear();
    else
      part += t;
  }
  return variables_.ReadVariable(part);
}

Value Substitution::ComputeValue(const std::string& text) {
  Value arithmetic;
  if (ComputeArithmetic(text, arithmetic)) return arithmetic;
  std::vector<SubstitutionPlan::Word> words;
  for (std::string& t : Tokenize(text)) {
    const bool arithmetic_word = IsArithmeticText(t, false);
    words.push_back({std::move(t), arithmetic_word, {}});
  }
  return Value::String(ComputeWords(words));
}

std::string Substitution::ComputeWords(const std::vector<SubstitutionPlan::Word>& words) {
  std::string joined;
  for (const SubstitutionPlan::Word& w : words) {
    if (w.arithmetic) {
      AppendBounded(joined, w.text);
      continue;
    }
    // Appended in place: nothing changes the variables meanwhile.
    std::string text;
    if (const std::string* known = variables_.TextIfExists(w.text, w.slot, text)) {
      AppendBounded(joined, *known);
      continue;
    }
    variables_.SetVariable(w.text, Value::Integer(0), false);
    AppendBounded(joined, variables_.ValueOf(w.text).Text());
  }
  if (IsArithmeticText(joined, true) && !IsOperatorChar(joined.front()))
    return EvalArithmetic(joined, 15);
  return joined;
}

}  // namespace beresta
