// The fast paths of substitution, each standing for a part of the rule in
// substitution.cpp with the same result, message places and variable reads:
// plans kept by text, pass searches kept by text, the cut tokens reused
// where cutting again would give the same, and the shortcuts of value mode.
// EngineOptions::fast_paths off makes a Substitution without a cutter, and
// none of them runs.
#include <algorithm>
#include <cassert>
#include <charconv>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "base/token_scan.h"
#include "expressions/substitution.h"
#include "expressions/substitution_groups.h"

namespace beresta {
namespace {

using tokens = std::vector<std::string>;
using groups::MatchGroups;
using groups::Pieces;

using groups::AppendBounded;

// The step of a counter's plan ("i+1", "n-20"): a word that is no
// arithmetic, a lone "+" or "-", then digits; 0 for any other.
std::int64_t CountStep(const SubstitutionPlan& plan) {
  if (plan.pieces.size() != 3 || plan.pieces[0].size() != 1 || plan.pieces[0][0].arithmetic)
    return 0;
  const SubstitutionPlan::Joined& sign = plan.joined[1];
  const SubstitutionPlan::Joined& step = plan.joined[2];
  std::int64_t count = 0;
  if (!sign.fixed || sign.computed || (sign.text != "+" && sign.text != "-") || !step.fixed ||
      step.computed || !ReadCount(step.text, count))
    return 0;
  return sign.text == "-" ? -count : count;
}

// Whether every byte is one of arithmetic text's but NUL (which the cut
// drops): such bytes cut into tokens that join back to the same text, none
// of them "#" or "$".
bool ArithmeticBytes(std::string_view text) {
  for (char c : text)
    if (c == '\0' ||
        arithmetic_detail::kClass[static_cast<unsigned char>(c)] == arithmetic_detail::kOther)
      return false;
  return true;
}

// The tokens of one text with what the level search asks of them.
class CutText {
 public:
  explicit CutText(tokens toks) : toks_(std::move(toks)), match_(MatchGroups(toks_)) {
    offset_.assign(toks_.size() + 1, 0);
    changes_.assign(toks_.size() + 1, 0);
    for (std::size_t i = 0; i < toks_.size(); ++i) {
      offset_[i + 1] = offset_[i] + toks_[i].size();
      changes_[i + 1] = changes_[i] + (ComesApart(toks_[i]) ? 1 : 0);
    }
  }

  std::size_t Size() const { return toks_.size(); }
  std::size_t Close(std::size_t i) const { return static_cast<std::size_t>(match_[i]); }
  // The next token of the same level: groups are stepped over whole.
  std::size_t Next(std::size_t i) const { return match_[i] >= 0 ? Close(i) + 1 : i + 1; }
  // A "#" whose content has bytes opens a group; "#$" and "#""$" are none.
  bool GroupAt(std::size_t i) const { return match_[i] >= 0 && Bytes(i + 1, Close(i)) > 0; }
  std::size_t FirstGroup(std::size_t lo, std::size_t hi) const {
    for (std::size_t i = lo; i < hi; i = Next(i))
      if (GroupAt(i)) return i;
    return hi;
  }
  std::size_t Bytes(std::size_t lo, std::size_t hi) const { return offset_[hi] - offset_[lo]; }
  bool Changes(std::size_t lo, std::size_t hi) const { return changes_[hi] > changes_[lo]; }
  std::string Join(std::size_t lo, std::size_t hi) const { return JoinTokens(toks_, lo, hi); }

 private:
  // Whether the text of this token, cut again, could give other signs or
  // other group texts: "#" and "$" stand alone, so only quoted text holds
  // one inside a token, or a byte that does not cut plainly. Every other run
  // of tokens cuts back into the same signs with the same texts between them.
  static bool ComesApart(const std::string& t) {
    if (t == "#" || t == "$") return false;
    assert(scan::StandsAlone('#') && scan::StandsAlone('$'));
    return !scan::CutsPlainly(t) || t.find_first_of("#$") != std::string::npos;
  }

  tokens toks_;
  std::vector<int> match_;
  std::vector<std::size_t> offset_;
  std::vector<std::size_t> changes_;  // tokens that come apart, before each
};

}  // namespace

SubstitutionPlan Substitution::Plan(const std::string& text, bool valueMode,
                                    const TokenizeFn& cut) {
  SubstitutionPlan plan;
  plan.text = text;
  plan.value_mode = valueMode;
  // A text the tokenizer refuses keeps the general road to its error.
  if (text.size() >= limits::kLineLength) return plan;
  if (text.find('#') != std::string::npos) return PlanGroups(std::move(plan), cut);
  tokens toks;
  cut(text, toks);
  if (!valueMode) {
    // Substitute cuts the text, then every token but an empty one once more.
    plan.kind = SubstitutionPlan::Kind::kConstant;
    plan.messages = 1;
    for (const std::string& t : toks) {
      plan.constant += t;
      if (!t.empty()) ++plan.messages;
    }
    return plan;
  }
  plan.kind = SubstitutionPlan::Kind::kValues;
  tokens words;
  for (const std::string& t : toks) {
    if (t.empty()) continue;  // expands to nothing, without a cut
    cut(t, words);
    std::vector<SubstitutionPlan::Word>& piece = plan.pieces.emplace_back();
    SubstitutionPlan::Joined& joined = plan.joined.emplace_back();
    joined.fixed = true;
    for (std::string& w : words) {
      const bool arithmetic = IsArithmeticText(w, false);
      joined.fixed = joined.fixed && arithmetic;
      if (arithmetic) joined.text += w;
      piece.push_back({std::move(w), arithmetic, {}});
    }
    // As ComputeWords ends; the computing itself stays at each run.
    joined.computed =
        joined.fixed && IsArithmeticText(joined.text, true) && !IsOperatorChar(joined.text.front());
  }
  plan.count_step = CountStep(plan);
  return plan;
}

SubstitutionPlan Substitution::PlanGroups(SubstitutionPlan plan, const TokenizeFn& cut) {
  using Piece = SubstitutionPlan::Piece;
  tokens toks;
  try {
    cut(plan.text, toks);
  } catch (const QuestError&) {
    return plan;  // cut for real each time, to the error
  }
  for (std::string& text : Pieces(toks)) {
    Piece& piece = plan.parts.emplace_back();
    if (text.empty()) {
      piece.kind = Piece::Kind::kEmpty;
    } else if (text.find('#') == std::string::npos) {
      piece.kind = Piece::Kind::kPlain;
    } else if (text.size() < limits::kLineLength) {
      // As the general search kept by text: the same groups, the same cuts.
      int cuts = 0;
      std::vector<std::string> groups;
      if (!CountedSearch(text, cut, groups, cuts)) groups.clear();
      // One group read by its name, written as the whole piece: the first
      // pass's result is the value itself.
      if (groups.size() == 1 && text.size() == groups[0].size() + 2 &&
          text.compare(1, groups[0].size(), groups[0]) == 0) {
        piece.kind = Piece::Kind::kGroup;
        piece.name = std::move(groups[0]);
        piece.messages = cuts;
      } else if (groups.size() == 1 && PlanArithmetic(piece, text, groups[0], cut)) {
        piece.kind = Piece::Kind::kArithmetic;
        piece.name = std::move(groups[0]);
        piece.messages = cuts;
      }
    }
    piece.text = std::move(text);
  }
  plan.kind = SubstitutionPlan::Kind::kGroups;
  return plan;
}

bool Substitution::CountedSearch(const std::string& text, const TokenizeFn& cut,
                                 std::vector<std::string>& groups, int& cuts) {
  try {
    groups = PassGroupsCut(text, [&](std::string_view t) {
      ++cuts;
      tokens toks;
      cut(t, toks);
      return toks;
    });
  } catch (const QuestError&) {
    return false;
  }
  return true;
}

bool Substitution::PlanArithmetic(SubstitutionPlan::Piece& piece, const std::string& text,
                                  const std::string& name, const TokenizeFn& cut) {
  // The content around each "#name$" as the first pass's replacement finds
  // them, left to right.
  const std::string group = "#" + name + "$";
  std::vector<std::string> around;
  std::size_t from = 0;
  for (std::size_t at = text.find(group); at != std::string::npos; at = text.find(group, from)) {
    around.push_back(text.substr(from, at - from));
    from = at + group.size();
  }
  if (around.empty()) return false;
  around.push_back(text.substr(from));
  std::string& first = around.front();
  std::string& last = around.back();
  if (first.empty() || first.front() != '#' || last.empty() || last.back() != '$') return false;
  first.erase(0, 1);
  last.pop_back();
  // An operator of its own makes the content arithmetic text with any
  // arithmetic text in the variable.
  bool any_operator = false;
  for (const std::string& a : around) {
    if (!ArithmeticBytes(a)) return false;
    any_operator = any_operator || ClassifyArithmetic(a) == ArithmeticKind::kWithOperator;
  }
  if (!any_operator) return false;
  // The second pass's search, made once on the piece filled in with a
  // number: it finds the whole content as the one group, and makes the same
  // cuts, with any text of such bytes in its place.
  std::string filled = text;
  ReplaceAll(filled, group, "0", limits::kBuiltTextBytes);
  int cuts = 0;
  std::vector<std::string> found;
  if (!CountedSearch(filled, cut, found, cuts)) return false;
  if (found.size() != 1 || filled.size() < 2 ||
      found[0] != std::string_view(filled).substr(1, filled.size() - 2))
    return false;
  piece.around = std::move(around);
  piece.second_messages = cuts;
  return true;
}

void Substitution::AppendAfterFirstPass(std::string& out, const SubstitutionPlan::Piece& piece,
                                        std::string value, bool valueMode) {
  // As ExpandText goes on after its first pass.
  std::string current = piece.text;
  std::vector<std::string> seen;
  if (NextPass(current, std::move(value), seen))
    current = ExpandPasses(std::move(current), seen, 1);
  if (valueMode) current = ComputeValue(current).Text();
  AppendBounded(out, current);
}

void Substitution::AppendArithmetic(std::string& out, const SubstitutionPlan::Piece& piece,
                                    bool valueMode) {
  assert(piece.kind == SubstitutionPlan::Piece::Kind::kArithmetic && piece.around.size() >= 2);
  MakePlaces(piece.messages);  // the first pass's search
  Value made;
  const Value& read = variables_.Read(piece.name, piece.slot, made);
  std::string written;
  const std::string& value = read.IsString() ? read.AsString() : (written = read.Text());
  std::size_t size = value.size() * (piece.around.size() - 1);
  for (const std::string& a : piece.around) size += a.size();
  if (size + 2 >= limits::kLineLength || !ArithmeticBytes(value)) {
    // Not arithmetic text: the next passes as the rule makes them.
    std::string replaced = piece.text;
    ReplaceAll(replaced, "#" + piece.name + "$", value, limits::kBuiltTextBytes);
    AppendAfterFirstPass(out, piece, std::move(replaced), valueMode);
    return;
  }
  // The content of the one group the second pass finds, copied before its
  // messages (which may change the store the value is in).
  char content[limits::kLineLength];
  char* end = content;
  for (std::size_t i = 0; i < piece.around.size(); ++i) {
    if (i > 0) end = std::copy(value.begin(), value.end(), end);
    end = std::copy(piece.around[i].begin(), piece.around[i].end(), end);
  }
  MakePlaces(piece.second_messages);
  // The group is arithmetic text, which the store reads by computing it; the
  // number replaces the whole text.
  char number[kArithmeticTextRoom];
  const std::string_view result(
      number,
      EvalArithmeticInto(number, std::string_view(content, static_cast<std::size_t>(end - content)),
                         15, variables_.number_path()));
  assert(!result.empty() && result.size() < limits::kLineLength &&
         result.find('#') == std::string_view::npos);
  MakePlaces();  // the third pass's search, which finds no group
  if (valueMode) {
    // A number's text is computed no further, with its cut's message.
    const ArithmeticKind kind = ClassifyArithmetic(result);
    if (kind != ArithmeticKind::kNumbers &&
        !(kind == ArithmeticKind::kWithOperator && IsOperatorChar(result.front()))) {
      AppendBounded(out, ComputeValue(std::string(result)).Text());
      return;
    }
    MakePlaces();
  }
  AppendBounded(out, result);
}

void Substitution::AppendGroup(std::string& out, const SubstitutionPlan::Piece& piece,
                               bool valueMode) {
  assert(piece.kind == SubstitutionPlan::Piece::Kind::kGroup);
  MakePlaces(piece.messages);
  // The group's value as the store reads it, an entry's own text in place.
  Value made;
  const Value& read = variables_.Read(piece.name, piece.slot, made);
  std::string value;
  const std::string* stored = nullptr;
  if (read.IsString())
    stored = &read.AsString();
  else
    value = read.Text();
  const std::string& text = stored ? *stored : value;
  if (!valueMode && !text.empty() && text.size() < limits::kLineLength &&
      out.size() + text.size() <= limits::kBuiltTextBytes && text.find('#') == std::string::npos) {
    // Appended before the messages, which may change the store it is in.
    out += text;
    MakePlaces();  // the second search, which finds no group
    return;
  }
  if (stored) value = *stored;
  if (!value.empty() && value.size() < limits::kLineLength &&
      value.find('#') == std::string::npos) {
    MakePlaces();  // the second search, which finds no group
  } else {
    if (value.size() > limits::kBuiltTextBytes) RaiseTextTooLong(limits::kBuiltTextBytes);
    AppendAfterFirstPass(out, piece, std::move(value), valueMode);
    return;
  }
  if (valueMode) value = ComputeValue(value).Text();
  AppendBounded(out, value);
}

std::string Substitution::Substitute(const SubstitutionPlan& plan) {
  switch (plan.kind) {
    case SubstitutionPlan::Kind::kGeneral:
      return SubstituteText(plan.text, plan.value_mode);
    case SubstitutionPlan::Kind::kConstant:
      MakePlaces(plan.messages);
      return plan.constant;
    case SubstitutionPlan::Kind::kValues:
      return SubstituteValues(plan);
    case SubstitutionPlan::Kind::kGroups:
      return SubstituteGroups(plan);
  }
  return {};
}

std::string Substitution::SubstituteValues(const SubstitutionPlan& plan) {
  assert(plan.kind == SubstitutionPlan::Kind::kValues && plan.pieces.size() == plan.joined.size());
  // The places wait while only fixed texts are appended: they are made
  // before anything that reads the store or may raise, so each read and
  // error comes after the same places as piece by piece.
  int places = 1;  // the text's own cut
  std::string out, scratch;
  out.reserve(plan.text.size() + kNumberTextRoom);
  for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
    // The group search cuts the token, then ComputeValue cuts it again.
    places += 2;
    const SubstitutionPlan::Joined& joined = plan.joined[i];
    if (joined.fixed && !joined.computed &&
        out.size() + joined.text.size() <= limits::kBuiltTextBytes) {
      out += joined.text;
      continue;
    }
    MakePlaces(places);
    places = 0;
    const std::vector<SubstitutionPlan::Word>& words = plan.pieces[i];
    if (!joined.fixed && words.size() == 1) {
      // One word: ComputeWords's join is its variable's text, appended in
      // place unless it is to be computed.
      const SubstitutionPlan::Word& word = words.front();
      const std::string* known = variables_.TextIfExists(word.text, word.slot, scratch);
      if (known && !(IsArithmeticText(*known, true) && !IsOperatorChar(known->front()))) {
        AppendBounded(out, *known);
        continue;
      }
    }
    if (!joined.fixed)
      AppendBounded(out, ComputeWords(words));
    else if (joined.computed)
      AppendBounded(out, EvalArithmetic(joined.text, 15, variables_.number_path()));
    else
      AppendBounded(out, joined.text);
  }
  MakePlaces(places);
  return out;
}

std::string Substitution::SubstituteGroups(const SubstitutionPlan& plan) {
  using Piece = SubstitutionPlan::Piece;
  MakePlaces();  // the text's own cut
  std::string out;
  for (const Piece& piece : plan.parts) {
    switch (piece.kind) {
      case Piece::Kind::kEmpty:
        break;
      case Piece::Kind::kPlain:
        if (plan.value_mode) {
          AppendBounded(out, ExpandText(piece.text, true).Text());
        } else {
          MakePlaces();  // its search's cut
          AppendBounded(out, piece.text);
        }
        break;
      case Piece::Kind::kGroup:
        AppendGroup(out, piece, plan.value_mode);
        break;
      case Piece::Kind::kArithmetic:
        AppendArithmetic(out, piece, plan.value_mode);
        break;
      case Piece::Kind::kGeneral:
        AppendBounded(out, ExpandText(piece.text, plan.value_mode).Text());
        break;
    }
  }
  return out;
}

void Substitution::ClearCache() {
  plans_[0].Clear();
  plans_[1].Clear();
  passes_.Clear();
  pieces_.Clear();
}

const SubstitutionPlan* Substitution::PlanFor(const std::string& text, bool valueMode,
                                              std::shared_ptr<const SubstitutionPlan>& kept) {
  if (!kept) {
    if (!cut_ || text.size() >= limits::kLineLength) return nullptr;
    TextCache<SubstitutionPlan>& cache = plans_[valueMode ? 1 : 0];
    kept = cache.Find(text);
    if (!kept) kept = cache.Insert(text, Plan(text, valueMode, cut_));
  }
  return kept.get();
}

// SubstituteText's cut into pieces: the pieces depend on the text alone, so
// they are kept by text; the cut's message place stays. Null where the text
// is cut for real (no cutter, or a line the tokenizer refuses).
std::shared_ptr<const std::vector<std::string>> Substitution::KeptPieces(const std::string& text) {
  if (!cut_ || text.size() >= limits::kLineLength) return nullptr;
  std::shared_ptr<const std::vector<std::string>> pieces = pieces_.Find(text);
  if (!pieces) {
    tokens toks;
    cut_(text, toks);
    pieces = pieces_.Insert(text, Pieces(toks));
  }
  MakePlaces();
  return pieces;
}

std::shared_ptr<const Substitution::PassSearch> Substitution::FindPassGroups(
    const std::string& text) {
  // Down through the first group of each level to a content without groups;
  // the groups of the last level that had any are the ones replaced. Each
  // level is a range of the tokens at hand; a content is cut into tokens
  // anew only where that could come out differently. Stands for
  // PassGroupsPlain, with the same groups and cuts.
  assert(cut_);
  if (text.find('#') == std::string::npos && text.size() < limits::kLineLength) {
    // No "#" token can come out of it: only the messages of the cut remain.
    MakePlaces();
    return no_groups_;
  }
  auto uncut = [this](const std::string& t) {
    auto search = std::make_shared<PassSearch>();
    search->groups = PassGroupsCut(t, [this](std::string_view piece) { return Tokenize(piece); });
    return std::shared_ptr<const PassSearch>(std::move(search));
  };
  if (text.size() >= limits::kLineLength) return uncut(text);
  // The search depends on nothing but the text: kept with the number of cuts
  // it makes, whose messages are processed again each time.
  std::shared_ptr<const PassSearch> known = passes_.Find(text);
  if (!known) {
    PassSearch search;
    try {
      search.groups = PassGroupsCut(text, [&](std::string_view t) {
        ++search.cuts;
        tokens toks;
        cut_(t, toks);
        return toks;
      });
    } catch (const QuestError&) {
      // A content the tokenizer refuses: cut for real, to the error.
      return uncut(text);
    }
    search.group_slots.resize(search.groups.size());
    known = passes_.Insert(text, std::move(search));
  }
  MakePlaces(known->cuts);
  return known;
}

std::vector<std::string> Substitution::PassGroupsCut(
    const std::string& text, const std::function<tokens(std::string_view)>& cut) {
  tokens toks = cut(text);
  if (std::find(toks.begin(), toks.end(), "#") == toks.end()) return {};
  std::vector<CutText> cuts;
  cuts.emplace_back(std::move(toks));
  std::size_t lo = 0, hi = cuts.back().Size();
  std::size_t parent = 0, parent_lo = 0, parent_hi = 0;
  bool found = false;
  for (;;) {
    const CutText& level_cut = cuts.back();
    const std::size_t first = level_cut.FirstGroup(lo, hi);
    if (first == hi) break;
    found = true;
    parent = cuts.size() - 1;
    parent_lo = lo;
    parent_hi = hi;
    lo = first + 1;
    hi = level_cut.Close(first);
    if (level_cut.Bytes(lo, hi) >= limits::kLineLength || level_cut.Changes(lo, hi)) {
      // Too long for the tokenizer (a text with line breaks, which the
      // content lost), or holding quoted text that comes apart.
      tokens again = cut(level_cut.Join(lo, hi));
      cuts.emplace_back(std::move(again));
      lo = 0;
      hi = cuts.back().Size();
    } else {
      // The same tokens again: the window still takes its messages where
      // the tokenizer would have run.
      cut("");
    }
  }
  std::vector<std::string> groups;
  if (!found) return groups;
  const CutText& level = cuts[parent];
  for (std::size_t i = parent_lo; i < parent_hi; i = level.Next(i))
    if (level.GroupAt(i)) groups.push_back(level.Join(i + 1, level.Close(i)));
  return groups;
}

// ExpandText(text, true) for a text whose arithmetic kind is known: no pass
// and no cut where none could find a group.
void Substitution::ExpandValueInPlace(std::string& text, ArithmeticKind kind) {
  assert(kind == ClassifyArithmetic(text));
  // Arithmetic text holds no "#"; a NUL in it ends the cut's text.
  if (text.empty() || !cut_ || text.size() >= limits::kLineLength ||
      (kind == ArithmeticKind::kNone && text.find('#') != std::string::npos) ||
      (kind != ArithmeticKind::kNone && text.find('\0') != std::string::npos)) {
    text = ExpandText(text, true).Text();
    return;
  }
  // As ExpandText and ComputeValue go, with the same messages.
  MakePlaces();  // the group search's cut
  if (kind == ArithmeticKind::kNone) {
    text = ComputeValue(text).Text();
    return;
  }
  MakePlaces();  // the cut of the arithmetic text
  if (kind == ArithmeticKind::kWithOperator && !IsOperatorChar(text.front()))
    text = EvalArithmetic(text, 15, variables_.number_path());
}

// ComputeValue of arithmetic text: every token of it is arithmetic, and
// together they are the text, so the cut would only take its messages. False
// where the words are to be read (or the text cut for real).
bool Substitution::ComputeArithmetic(const std::string& text, Value& value) {
  // A NUL is a number character to the arithmetic but ends the cut's text.
  if (!cut_ || text.size() >= limits::kLineLength || text.find('\0') != std::string::npos)
    return false;
  const ArithmeticKind kind = ClassifyArithmetic(text);
  if (kind == ArithmeticKind::kNone) return false;
  const bool computed = kind == ArithmeticKind::kWithOperator && !IsOperatorChar(text.front());
  MakePlaces();
  value = Value::String(computed ? EvalArithmetic(text, 15, variables_.number_path()) : text);
  return true;
}

}  // namespace beresta
