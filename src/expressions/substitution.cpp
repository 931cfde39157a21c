#include "expressions/substitution.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "base/token_scan.h"

namespace beresta {
namespace {

using tokens = std::vector<std::string>;

// For every "#" token the index of the "$" that closes it, counting nesting;
// -1 for a "#" that nothing closes and for every other token. The closing
// "$" of a "#" depends only on the tokens after it, so one stack pass finds
// them all.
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

// Each top-level group, written back with "#" and "$", and each token outside
// groups.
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

void AppendBounded(std::string& out, std::string_view piece) {
  beresta::AppendBounded(out, piece, limits::kBuiltTextBytes);
}

// 1 to kIntegerSumDigits digits, read as a number: an operand of the
// store's integer sum.
bool ReadCount(std::string_view text, std::int64_t& count) {
  if (text.empty() || text.size() > kIntegerSumDigits) return false;
  count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  return true;
}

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

std::vector<std::string> Substitution::Tokenize(std::string_view text) {
  tokens toks;
  tokenize_(text, toks);
  return toks;
}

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
      try {
        groups = PassGroupsCut(text, [&](std::string_view t) {
          ++cuts;
          tokens piece_toks;
          cut(t, piece_toks);
          return piece_toks;
        });
      } catch (const QuestError&) {
        groups.clear();
      }
      // One group read by its name, written as the whole piece: the first
      // pass's result is the value itself.
      if (groups.size() == 1 && text.size() == groups[0].size() + 2 &&
          text.compare(1, groups[0].size(), groups[0]) == 0) {
        piece.kind = Piece::Kind::kGroup;
        piece.name = std::move(groups[0]);
        piece.messages = cuts;
      }
    }
    piece.text = std::move(text);
  }
  plan.kind = SubstitutionPlan::Kind::kGroups;
  return plan;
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
    // The rest as ExpandText goes on after its first pass.
    if (value.size() > limits::kBuiltTextBytes) RaiseTextTooLong(limits::kBuiltTextBytes);
    std::string current = piece.text;
    std::vector<std::string> seen;
    if (NextPass(current, std::move(value), seen))
      current = ExpandPasses(std::move(current), seen, 1);
    value = std::move(current);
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
  MakePlaces();  // the text's own cut
  std::string out;
  for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
    // The group search cuts the token, then ComputeValue cuts it again.
    MakePlaces(2);
    const SubstitutionPlan::Joined& joined = plan.joined[i];
    if (!joined.fixed)
      AppendBounded(out, ComputeWords(plan.pieces[i]));
    else if (joined.computed)
      AppendBounded(out, EvalArithmetic(joined.text, 15));
    else
      AppendBounded(out, joined.text);
  }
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
      case Piece::Kind::kGeneral:
        AppendBounded(out, ExpandText(piece.text, plan.value_mode).Text());
        break;
    }
  }
  return out;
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

void Substitution::ClearCache() {
  plans_[0].Clear();
  plans_[1].Clear();
  passes_.Clear();
  pieces_.Clear();
}

std::string Substitution::Substitute(const std::string& text, bool valueMode) {
  std::shared_ptr<const SubstitutionPlan> plan;
  return Substitute(text, valueMode, plan);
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

bool Substitution::SubstituteCount(const SubstitutionPlan& plan, std::string& value) {
  // What CountStep found the step in: a name, a sign, digits.
  assert(plan.count_step != 0 && plan.pieces.size() == 3 && plan.joined.size() == 3 &&
         plan.pieces[0].size() == 1 && plan.joined[1].fixed && plan.joined[2].fixed);
  // SubstituteValues's messages and reads, in its order: the text's cut,
  // then two for each of the three pieces, the name read after its own.
  MakePlaces(3);
  const SubstitutionPlan::Word& word = plan.pieces[0][0];
  std::string scratch;
  const std::string* known = variables_.TextIfExists(word.text, word.slot, scratch);
  // A count of plain digits is summed here as the store's integer sum would
  // sum it; anything else is joined for the store to compute.
  std::int64_t count = 0;
  const bool summed =
      known && ReadCount(*known, count) &&
      count + (plan.count_step < 0 ? -plan.count_step : plan.count_step) < kIntegerSumBound;
  std::string first;
  if (!summed) first = ComputeWords(plan.pieces[0]);
  MakePlaces(4);
  if (summed) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, count + plan.count_step);
    value.assign(digits, written.ptr);
    return true;
  }
  value.clear();
  AppendBounded(value, first);
  AppendBounded(value, plan.joined[1].text);
  AppendBounded(value, plan.joined[2].text);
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
  std::shared_ptr<const std::vector<std::string>> pieces;
  if (cut_ && text.size() < limits::kLineLength) {
    // The pieces depend on the text alone; the cut's messages stay.
    pieces = pieces_.Find(text);
    if (!pieces) {
      tokens toks;
      cut_(text, toks);
      pieces = pieces_.Insert(text, Pieces(toks));
    }
    MakePlaces();
  } else {
    pieces = std::make_shared<const std::vector<std::string>>(Pieces(Tokenize(text)));
  }
  std::string out;
  for (const std::string& piece : *pieces) AppendBounded(out, ExpandText(piece, valueMode).Text());
  return out;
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

std::shared_ptr<const Substitution::PassSearch> Substitution::FindPassGroups(
    const std::string& text) {
  // Down through the first group of each level to a content without groups;
  // the groups of the last level that had any are the ones replaced. Each
  // level is a range of the tokens at hand; a content is cut into tokens
  // anew only where that could come out differently.
  if (cut_ && text.find('#') == std::string::npos && text.size() < limits::kLineLength) {
    // No "#" token can come out of it: only the messages of the cut remain.
    MakePlaces();
    return no_groups_;
  }
  auto uncut = [this](const std::string& t) {
    auto search = std::make_shared<PassSearch>();
    if (cut_)
      search->groups = PassGroupsCut(t, [this](std::string_view piece) { return Tokenize(piece); });
    else
      search->groups = PassGroupsPlain(t);
    return std::shared_ptr<const PassSearch>(std::move(search));
  };
  if (!cut_ || text.size() >= limits::kLineLength) return uncut(text);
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
    text = EvalArithmetic(text, 15);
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
    // Held while it is read: a click handled meanwhile may empty the cache.
    const std::shared_ptr<const PassSearch> search = FindPassGroups(current);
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
  std::vector<SubstitutionPlan::Word> words;
  // A NUL is a number character to the arithmetic but ends the cut's text.
  const ArithmeticKind kind =
      cut_ && text.size() < limits::kLineLength && text.find('\0') == std::string::npos
          ? ClassifyArithmetic(text)
          : ArithmeticKind::kNone;
  if (kind != ArithmeticKind::kNone) {
    // Every token of arithmetic text is arithmetic, and together they are
    // the text: the cut would only take its messages.
    const bool computed = kind == ArithmeticKind::kWithOperator && !IsOperatorChar(text.front());
    std::string joined = text;
    MakePlaces();
    if (computed) return Value::String(EvalArithmetic(joined, 15));
    return Value::String(std::move(joined));
  }
  for (std::string& t : Tokenize(text)) {
    const bool arithmetic = IsArithmeticText(t, false);
    words.push_back({std::move(t), arithmetic, {}});
  }
  return Value::String(ComputeWords(words));
}

}  // namespace beresta
