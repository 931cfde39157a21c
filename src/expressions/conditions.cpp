#include "expressions/conditions.h"

#include <cassert>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/short_text.h"
#include "base/text.h"
#include "base/token_scan.h"

namespace beresta {
namespace {

using Short = ConditionText;

bool IsComparisonChar(char c) {
  return c == '<' || c == '=' || c == '>';
}

bool BeginsComparison(std::string_view t) {
  return !t.empty() && IsComparisonChar(t.front());
}

bool IsConnective(std::string_view t) {
  return t == "and" || t == "or" || t == "not";
}

// Byte by byte by Windows-1251 code, so Cyrillic letters sort above Latin
// ones; a beginning of a longer text is the smaller.
int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Any other operator text (=>, ><, <<, ...) holds for nothing.
bool OperatorHolds(std::string_view op, int order) {
  if (op.empty() || op == "=" || op == "==") return order == 0;
  if (op == "<>") return order != 0;
  if (op == "<") return order < 0;
  if (op == ">") return order > 0;
  if (op == "<=") return order <= 0;
  if (op == ">=") return order >= 0;
  return false;
}

// A text that cuts plainly is cut into tokens that cover it whole but for
// blanks in front, and comparison characters stand alone: its operator and
// operands are read straight from its characters, as the tokens would give
// them. The outputs start empty.
void SplitComparison(std::string_view text, std::string& op, std::string& left,
                     std::string& right) {
  assert(scan::CutsPlainly(text));
  assert(scan::StandsAlone('<') && scan::StandsAlone('=') && scan::StandsAlone('>'));
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  while (i < text.size() && !IsComparisonChar(text[i])) ++i;
  left.append(text.substr(start, i - start));
  while (i < text.size()) {
    start = i;
    while (i < text.size() && IsComparisonChar(text[i])) ++i;
    op.append(text.substr(start, i - start));
    start = i;
    while (i < text.size() && !IsComparisonChar(text[i])) ++i;
    right.append(text.substr(start, i - start));
  }
}

// Whether a variable's text read into a plain form keeps it plain: no
// comparison character, nothing that cuts otherwise, and a connective word
// exactly where the part it replaces was one.
bool KeepsFormPlain(std::string_view value, bool joins) {
  if (!scan::CutsPlainly(value)) return false;
  for (char c : value)
    if (IsComparisonChar(c)) return false;
  return IsConnective(TrimView(value)) == joins;
}

// The sides of a comparison whose parts before its signs make `left` and
// those after them `right`, as the comparison's text trimmed and split gives
// them: blanks go in front of the whole and behind it.
void TrimSides(std::string_view& left, std::string_view& right, bool has_op) {
  while (!left.empty() && IsBlank(left.front())) left.remove_prefix(1);
  std::string_view& last = has_op ? right : left;
  while (!last.empty() && IsBlank(last.back())) last.remove_suffix(1);
}

bool HasByte(std::string_view text, char c) {
  for (char b : text)
    if (b == c) return true;
  return false;
}

}  // namespace

ConditionForm Conditions::Form(const std::vector<std::string>& toks) {
  // Comparison characters and connective words are parts of their own; the
  // tokens between them make up one part each.
  ConditionForm form;
  ConditionParts& parts = form.parts;
  parts.emplace_back();
  for (const std::string& t : toks) {
    const bool sign = BeginsComparison(t);
    if (sign || IsConnective(t)) {
      ConditionPart& part = parts.emplace_back();
      part.text = t;
      part.kind = sign ? ConditionPart::Kind::kComparison : ConditionPart::Kind::kConnective;
      parts.emplace_back();
    } else {
      parts.back().text += t;
    }
  }
  form.plain = true;
  for (ConditionPart& part : parts) {
    part.fixed = part.text.empty() || part.kind == ConditionPart::Kind::kComparison;
    part.joins = IsConnective(TrimView(part.text));
    if (part.kind == ConditionPart::Kind::kComparison)
      form.plain = form.plain && part.text.size() == 1;
    else
      form.plain = form.plain && KeepsFormPlain(part.text, part.joins);
  }
  if (!form.plain) return form;
  for (std::size_t i = 0; i <= parts.size(); ++i) {
    if (i < parts.size() && !parts[i].joins) continue;
    ConditionForm::Segment& segment = form.segments.emplace_back();
    segment.first = form.segments.size() == 1 ? 0 : form.segments[form.segments.size() - 2].end + 1;
    segment.end = segment.op_first = segment.op_end = i;
    for (std::size_t p = segment.first; p < i; ++p) {
      if (parts[p].kind != ConditionPart::Kind::kComparison) continue;
      if (segment.op_first == i) segment.op_first = p;
      segment.op_end = p + 1;
    }
    std::string sides[2];
    for (std::size_t p = segment.first; p < i; ++p) {
      if (p >= segment.op_first && p < segment.op_end) {
        // Signs apart (a text between them) are cut the general way.
        if (parts[p].kind != ConditionPart::Kind::kComparison && !parts[p].text.empty()) {
          form.plain = false;
          form.segments.clear();
          return form;
        }
        segment.op += parts[p].text;
      } else {
        sides[p < segment.op_first ? 0 : 1] += parts[p].text;
      }
    }
    std::string_view left = sides[0], right = sides[1];
    TrimSides(left, right, !segment.op.empty());
    segment.raw[0] = left;
    segment.raw[1] = right;
    ShapeSegment(segment);
  }
  return form;
}

void Conditions::ShapeSegment(ConditionForm::Segment& segment) {
  using Side = ConditionForm::Side;
  if (segment.raw[0].size() + segment.op.size() + segment.raw[1].size() >= limits::kLineLength)
    return;
  for (int i = 0; i < 2; ++i) {
    Side& side = segment.sides[i];
    // A side computed first is computed at each run (its errors with it).
    if (ClassifyArithmetic(segment.raw[i]) == ArithmeticKind::kWithOperator) return;
    side.text = TrimView(segment.raw[i]);
    side.kind = ClassifyArithmetic(side.text);
    const std::string_view t = side.text;
    if (side.kind == ArithmeticKind::kNumbers && !HasByte(t, '\0')) {
      side.road = Side::Road::kNumber;
    } else if (side.kind == ArithmeticKind::kNone && !t.empty() && !HasByte(t, '#') &&
               scan::CutsPlainly(t)) {
      side.road = Side::Road::kWords;
      scan::ForEachToken(t, [&](std::string_view token) {
        side.words.push_back({std::string(token), IsArithmeticText(token, false), {}});
      });
    }
  }
  segment.shaped = true;
}

std::shared_ptr<const ConditionForm> Conditions::CutForm(
    const std::string& text, std::shared_ptr<const ConditionForm>& kept) {
  std::vector<std::string> toks;
  if (!messages_ || !cut_ || text.size() >= limits::kLineLength) {
    tokenize_(text, toks);
    return std::make_shared<const ConditionForm>(Form(toks));
  }
  // Found or made before the place, where the text may go (MessagePlaces).
  if (!kept) {
    kept = forms_.Find(text);
    if (!kept) {
      cut_(text, toks);
      kept = forms_.Insert(text, Form(toks));
    }
  }
  Pinned<ConditionForm> form = kept;
  Pump();
  return form;
}

const std::string* Conditions::ReadPart(const ConditionPart& cut, std::string& value) {
  const std::string& cut_part = cut.text;
  if (cut_part.empty() || BeginsComparison(cut_part)) return &cut_part;
  // Read in place: nothing changes the variables while the caller reads it.
  const std::string* known = variables_.TextIfExists(cut_part, cut.slot, value);
  return known ? known : &cut_part;
}

bool Conditions::EvalCondition(const std::string& text) {
  std::shared_ptr<const ConditionForm> kept;
  return EvalCondition(text, kept);
}

bool Conditions::EvalCondition(const std::string& text,
                               std::shared_ptr<const ConditionForm>& kept) {
  const Pinned<ConditionForm> form = CutForm(text, kept);
  if (form->plain && messages_ && cut_) {
    const std::optional<bool> result = EvalPlainForm(*form);
    if (result) return *result;
  }

  // A part that names a variable becomes its value (a name with a blank
  // beside it stays, as ValueOf does not trim); then the parts are grouped
  // into conditions and connectives.
  // The condition before the first connective, then each connective with the
  // condition after it.
  std::string first;
  std::vector<std::string> segments;
  std::size_t total = 0;
  std::string value;
  for (const ConditionPart& cut : form->parts) {
    const std::string* part = ReadPart(cut, value);
    if (part->size() > limits::kBuiltTextBytes - total) RaiseTextTooLong(limits::kBuiltTextBytes);
    total += part->size();
    const std::string_view word = TrimView(*part);
    if (IsConnective(word)) {
      segments.emplace_back(word);
      segments.emplace_back();
    } else {
      (segments.empty() ? first : segments.back()) += *part;
    }
  }

  // Left to right, no precedence; a condition that cannot change the result
  // is not evaluated, so it creates no variables.
  bool result = EvalComparison(first);
  for (std::size_t i = 0; i < segments.size();) {
    const std::string& word = segments[i];
    const std::string& condition = segments[i + 1];
    const bool pairs_with_not = (word == "and" || word == "or") && Trim(condition).empty() &&
                                i + 2 < segments.size() && segments[i + 2] == "not";
    if (pairs_with_not) {
      // "and not" / "or not": the blank condition between them is skipped.
      const std::string& negated = segments[i + 3];
      if (word == "and" ? result : !result) result = !EvalComparison(negated);
      i += 4;
      continue;
    }
    if (word == "and") {
      if (result) result = EvalComparison(condition);
    } else if (word == "or") {
      if (!result) result = EvalComparison(condition);
    } else {
      result = !EvalComparison(condition);
    }
    i += 2;
  }
  return result;
}

inline int Conditions::ReadPlainPart(const ConditionPart& part, std::string& scratch,
                                     std::string_view& text) {
  // A name with a blank at an edge reads as itself (ValueOf does not trim)
  // unless an entry has that very name.
  const bool edged = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
  if (part.fixed || (edged && !variables_.HasEntry(text, part.slot))) return 0;
  const std::string* known = variables_.TextIfExists(part.text, part.slot, scratch);
  if (!known) return 0;
  if (!KeepsFormPlain(*known, part.joins)) return -1;
  text = *known;
  return 1;
}

std::optional<bool> Conditions::EvalPlainForm(const ConditionForm& form) {
  const ConditionForm::Segment& only = form.segments.front();
  if (form.segments.size() == 1 && only.op_first == 1 && only.end == only.op_end + 1) {
    // One comparison of a part on each side of its signs ("i=100", "a = 7"),
    // read without the bookkeeping of segments.
    const ConditionPart& left = form.parts.front();
    const ConditionPart& right = form.parts[only.end - 1];
    std::string scratch[2];
    std::string_view sides[2] = {left.text, right.text};
    const int read_left = ReadPlainPart(left, scratch[0], sides[0]);
    const int read_right = read_left < 0 ? -1 : ReadPlainPart(right, scratch[1], sides[1]);
    if (read_right < 0) return {};
    if (sides[0].size() > limits::kBuiltTextBytes - only.op.size() ||
        sides[1].size() > limits::kBuiltTextBytes - only.op.size() - sides[0].size())
      RaiseTextTooLong(limits::kBuiltTextBytes);
    if (read_left + read_right == 0) return EvalPlainComparison(only, nullptr);
    ShortText<128> copied;
    copied.Append(sides[0], limits::kBuiltTextBytes);
    copied.Append(sides[1], limits::kBuiltTextBytes);
    sides[0] = copied.View().substr(0, sides[0].size());
    sides[1] = copied.View().substr(sides[0].size());
    TrimSides(sides[0], sides[1], true);
    return EvalPlainComparison(only, sides);
  }
  // The parts as the variables make them. A segment none of whose parts is
  // replaced is read from its shape; the sides of any other are copied into
  // one buffer, its left side then its right (a nested event at the
  // comparisons' places may change the variables).
  constexpr std::size_t kSegments = 16;
  enum Word : std::uint8_t { kAnd, kOr, kNot };
  const std::size_t count = form.segments.size();
  assert(count >= 1);
  if (count > kSegments) return {};
  Word words[kSegments];  // the connective before each segment but the first
  std::size_t begin[kSegments], middle[kSegments], end[kSegments];
  bool replaced[kSegments];
  ShortText<256> joined;
  std::size_t total = 0;
  std::string value;
  for (std::size_t s = 0; s < count; ++s) {
    const ConditionForm::Segment& segment = form.segments[s];
    replaced[s] = false;
    begin[s] = middle[s] = joined.size();
    auto copy = [&](std::size_t p, std::string_view text) {
      if (p >= segment.op_first && p < segment.op_end) return;  // the signs
      joined.Append(text, limits::kBuiltTextBytes);
      if (p < segment.op_first) middle[s] = joined.size();
    };
    // The connective part before the segment, read as any part.
    for (std::size_t p = s == 0 ? 0 : segment.first - 1; p < segment.end; ++p) {
      const ConditionPart& part = form.parts[p];
      std::string_view text = part.text;
      const int read = ReadPlainPart(part, value, text);
      if (read < 0) return {};
      // The general way's bound, over the connectives too.
      if (text.size() > limits::kBuiltTextBytes - total) RaiseTextTooLong(limits::kBuiltTextBytes);
      total += text.size();
      if (part.joins) {
        const std::string_view word = TrimView(text);
        words[s] = word == "and" ? kAnd : word == "or" ? kOr : kNot;
        continue;
      }
      if (read && !replaced[s]) {
        // Copied from the segment's first part on.
        replaced[s] = true;
        for (std::size_t q = segment.first; q < p; ++q) copy(q, form.parts[q].text);
      }
      if (replaced[s]) copy(p, text);
    }
    end[s] = joined.size();
  }
  const std::string_view all = joined.View();
  std::string_view sides[2];
  auto read_sides = [&](std::size_t i) {
    sides[0] = all.substr(begin[i], middle[i] - begin[i]);
    sides[1] = all.substr(middle[i], end[i] - middle[i]);
    TrimSides(sides[0], sides[1], !form.segments[i].op.empty());
  };
  auto blank = [&](std::size_t i) {
    if (!replaced[i]) return form.segments[i].raw[0].empty() && form.segments[i].op.empty();
    read_sides(i);
    return sides[0].empty() && form.segments[i].op.empty();
  };
  auto holds = [&](std::size_t i) {
    if (!replaced[i]) return EvalPlainComparison(form.segments[i], nullptr);
    read_sides(i);
    return EvalPlainComparison(form.segments[i], sides);
  };

  // As the general way below: left to right, "and not" and "or not" paired.
  bool result = holds(0);
  for (std::size_t i = 1; i < count;) {
    const Word word = words[i];
    const bool pairs_with_not = word != kNot && i + 1 < count && words[i + 1] == kNot && blank(i);
    if (pairs_with_not) {
      if (word == kAnd ? result : !result) result = !holds(i + 1);
      i += 2;
      continue;
    }
    if (word == kAnd) {
      if (result) result = holds(i);
    } else if (word == kOr) {
      if (!result) result = holds(i);
    } else {
      result = !holds(i);
    }
    ++i;
  }
  return result;
}

bool Conditions::EvalPlainComparison(const ConditionForm::Segment& segment,
                                     const std::string_view* raw) {
  using Side = ConditionForm::Side;
  const bool shaped = !raw && segment.shaped;
  std::string_view sides[2] = {raw ? raw[0] : std::string_view(segment.raw[0]),
                               raw ? raw[1] : std::string_view(segment.raw[1])};
  const std::string_view op = segment.op;
  if (sides[0].size() + op.size() + sides[1].size() >= limits::kLineLength) {
    std::string comparison(sides[0]);
    comparison.append(op).append(sides[1]);
    return EvalComparison(comparison);
  }
  Pump();  // where the comparison's cut takes them
  // Each side as a view of the form, of the parts as read, or of `own` where
  // it is made here; none is a view of a variable, which the messages below
  // may change.
  ArithmeticKind kinds[2];
  Short own[2];
  if (shaped) {
    for (int i = 0; i < 2; ++i) {
      sides[i] = segment.sides[i].text;
      kinds[i] = segment.sides[i].kind;
    }
  } else {
    // As CompareSides: each side computed where it is arithmetic, trimmed.
    for (int i = 0; i < 2; ++i) {
      ArithmeticKind kind = ClassifyArithmetic(sides[i]);
      if (kind == ArithmeticKind::kWithOperator) {
        std::string number;
        Calculate(sides[i], number);
        own[i].Assign(number);
        sides[i] = own[i].View();
        kind = ClassifyArithmetic(sides[i]);
      }
      const std::string_view trimmed = TrimView(sides[i]);
      if (trimmed.size() != sides[i].size()) {
        sides[i] = trimmed;
        kind = ClassifyArithmetic(trimmed);
      }
      kinds[i] = kind;
    }
  }
  int order = 0;  // a held item makes both sides true, which are equal
  if (!inventory_.InventoryHolds(sides[0])) {
    Short values[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const Side& shape = segment.sides[i];
      sides[i] = ExpandSide(sides[i], kinds[i],
                            shaped && shape.road == Side::Road::kWords ? &shape.words : nullptr,
                            segment.word_slots + i * ConditionForm::Segment::kSideWords, values[i]);
    }
    order = CompareTexts(sides[0], sides[1]);
  }
  return OperatorHolds(op, order);
}

std::string_view Conditions::ExpandSide(std::string_view side, ArithmeticKind kind,
                                        const std::vector<ConditionForm::Side::Word>* words,
                                        VariableSlot* found, Short& value) {
  const bool number = kind == ArithmeticKind::kNumbers && !HasByte(side, '\0');
  const bool plain_words = kind == ArithmeticKind::kNone && !side.empty() && !HasByte(side, '#') &&
                           scan::CutsPlainly(side);
  if ((!number && !plain_words) || side.size() >= limits::kLineLength) {
    // Groups, computing, the empty side: substitution's own way.
    std::string own(side);
    substitution_.ExpandValueInPlace(own, kind);
    value.Assign(own);
    return value.View();
  }
  // ExpandValueInPlace's way for a number and for words without groups: the
  // group search's cut, then the value's.
  Pump(2);
  if (number) return side;
  // ComputeValue of words: each that is no arithmetic text becomes its
  // variable's value.
  std::string scratch;
  if (words) {
    for (const ConditionForm::Side::Word& w : *words) {
      if (w.arithmetic)
        value.Append(w.text, limits::kBuiltTextBytes);
      else
        AppendWordValue(w.text, w.slot, value, scratch);
    }
  } else {
    std::size_t n = 0;
    scan::ForEachToken(side, [&](std::string_view token) {
      if (IsArithmeticText(token, false)) {
        value.Append(token, limits::kBuiltTextBytes);
        return;
      }
      VariableSlot none;
      AppendWordValue(token, n < ConditionForm::Segment::kSideWords ? found[n++] : none, value,
                      scratch);
    });
  }
  const std::string_view joined = value.View();
  if (IsArithmeticText(joined, true) && !IsOperatorChar(joined.front()))
    value.Assign(EvalArithmetic(joined, 15));
  return value.View();
}

void Conditions::AppendWordValue(std::string_view word, VariableSlot& slot, Short& out,
                                 std::string& scratch) {
  if (const std::string* known = variables_.TextIfExists(word, slot, scratch)) {
    out.Append(*known, limits::kBuiltTextBytes);
    return;
  }
  variables_.SetVariable(word, Value::Integer(0), false);
  out.Append(variables_.ValueOf(word).Text(), limits::kBuiltTextBytes);
}

bool Conditions::EvalComparison(const std::string& text) {
  // Every comparison character belongs to the operator, wherever it stands;
  // the rest goes to the left operand before the first of them, to the right
  // one after it.
  std::string op, left, right;
  const std::string_view comparison = TrimView(text);
  const bool cut_here = messages_ && cut_ && comparison.size() < limits::kLineLength;
  if (cut_here) Pump();  // where the comparison's cut takes them
  if (cut_here && scan::CutsPlainly(comparison)) {
    SplitComparison(comparison, op, left, right);
  } else {
    std::vector<std::string> toks;
    // The engine's tokenizer, without its copy: the text is this run's own.
    if (cut_here)
      cut_(comparison, toks);
    else
      tokenize_(comparison, toks);
    for (const std::string& t : toks) {
      if (BeginsComparison(t))
        op += t;
      else
        (op.empty() ? left : right) += t;
    }
  }

  return CompareSides(op, left, right);
}

bool Conditions::CompareSides(const std::string& op, std::string& left, std::string& right) {
  // Each side's arithmetic look, taken once for both of its uses.
  ArithmeticKind kinds[2];
  std::string* sides[2] = {&left, &right};
  for (int i = 0; i < 2; ++i) {
    std::string& side = *sides[i];
    ArithmeticKind kind = ClassifyArithmetic(side);
    if (kind == ArithmeticKind::kWithOperator) {
      std::string number;
      Calculate(side, number, variables_.number_path());
      side = std::move(number);
      kind = ClassifyArithmetic(side);
    }
    const std::string_view trimmed = TrimView(side);
    if (trimmed.size() != side.size()) {
      side = std::string(trimmed);
      kind = ClassifyArithmetic(side);
    }
    kinds[i] = kind;
  }

  int order = 0;  // a held item makes both sides true, which are equal
  if (!inventory_.InventoryHolds(left)) {
    substitution_.ExpandValueInPlace(left, kinds[0]);
    substitution_.ExpandValueInPlace(right, kinds[1]);
    order = CompareTexts(left, right);
  }
  return OperatorHolds(op, order);
}

}  // namespace beresta
