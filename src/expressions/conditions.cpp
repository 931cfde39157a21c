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

// The sides and parts of a comparison stay in their own buffers up to this.
constexpr std::size_t kShort = 64;
using Short = ShortText<kShort>;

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

void Put(std::string& out, std::string_view piece) {
  out.append(piece);
}
void Put(Short& out, std::string_view piece) {
  out.Append(piece, limits::kBuiltTextBytes);
}

// A text that cuts plainly is cut into tokens that cover it whole but for
// blanks in front, and comparison characters stand alone: its operator and
// operands are read straight from its characters, as the tokens would give
// them. The outputs start empty.
template <typename Text>
void SplitComparison(std::string_view text, Text& op, Text& left, Text& right) {
  assert(scan::CutsPlainly(text));
  assert(scan::StandsAlone('<') && scan::StandsAlone('=') && scan::StandsAlone('>'));
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  while (i < text.size() && !IsComparisonChar(text[i])) ++i;
  Put(left, text.substr(start, i - start));
  while (i < text.size()) {
    start = i;
    while (i < text.size() && IsComparisonChar(text[i])) ++i;
    Put(op, text.substr(start, i - start));
    start = i;
    while (i < text.size() && !IsComparisonChar(text[i])) ++i;
    Put(right, text.substr(start, i - start));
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
  std::size_t segments = 1;
  for (ConditionPart& part : parts) {
    part.fixed = part.text.empty() || part.kind == ConditionPart::Kind::kComparison;
    part.joins = IsConnective(TrimView(part.text));
    if (part.joins) ++segments;
    if (part.kind == ConditionPart::Kind::kComparison)
      form.plain = form.plain && part.text.size() == 1;
    else
      form.plain = form.plain && KeepsFormPlain(part.text, part.joins);
  }
  if (form.plain) form.side_slots.resize(segments * 2 * ConditionForm::kSideWords);
  return form;
}

std::shared_ptr<const ConditionForm> Conditions::CutForm(
    const std::string& text, std::shared_ptr<const ConditionForm>& kept) {
  std::vector<std::string> toks;
  if (!messages_ || !cut_ || text.size() >= limits::kLineLength) {
    tokenize_(text, toks);
    return std::make_shared<const ConditionForm>(Form(toks));
  }
  // Found or made before the messages: a click handled there may replace
  // what the text belongs to.
  if (!kept) {
    kept = forms_.Find(text);
    if (!kept) {
      cut_(text, toks);
      kept = forms_.Insert(text, Form(toks));
    }
  }
  std::shared_ptr<const ConditionForm> form = kept;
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
  // Held while it is read: a click handled meanwhile may empty the cache.
  const std::shared_ptr<const ConditionForm> form = CutForm(text, kept);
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

std::optional<bool> Conditions::EvalPlainForm(const ConditionForm& form) {
  // The parts as the variables make them, one after another in one buffer
  // (copied: a click handled at the comparisons' messages may change the
  // variables), each connective ending a segment.
  struct Segment {
    std::size_t begin = 0, end = 0;
    std::string_view word;  // the connective before it; none for the first
  };
  constexpr std::size_t kSegments = 16;
  const std::size_t count = form.side_slots.size() / (2 * ConditionForm::kSideWords);
  if (count > kSegments) return {};
  ShortText<4 * kShort> joined;
  Segment segments[kSegments];
  std::size_t n = 0, total = 0;
  std::string value;
  for (const ConditionPart& part : form.parts) {
    std::string_view text = part.text;
    // A name with a blank at an edge reads as itself (ValueOf does not
    // trim) unless an entry has that very name.
    const bool edged = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
    if (!part.fixed && (!edged || variables_.HasEntry(text, part.slot))) {
      const std::string* known = variables_.TextIfExists(part.text, part.slot, value);
      if (known) {
        if (!KeepsFormPlain(*known, part.joins)) return {};
        text = *known;
      }
    }
    // The general way's bound, over the connectives too.
    if (text.size() > limits::kBuiltTextBytes - total) RaiseTextTooLong(limits::kBuiltTextBytes);
    total += text.size();
    if (part.joins) {
      segments[n].end = joined.size();
      const std::string_view word = TrimView(text);
      ++n;
      // The word itself is one of three constants: it outlives the buffer.
      segments[n].word = word == "and" ? "and" : word == "or" ? "or" : "not";
      segments[n].begin = segments[n].end = joined.size();
      continue;
    }
    joined.Append(text, limits::kBuiltTextBytes);
  }
  segments[n].end = joined.size();
  assert(n + 1 == count);
  const std::string_view all = joined.View();
  auto condition = [&](std::size_t i) {
    return all.substr(segments[i].begin, segments[i].end - segments[i].begin);
  };
  auto holds = [&](std::size_t i) {
    return EvalPlainComparison(condition(i), &form.side_slots[i * 2 * ConditionForm::kSideWords]);
  };

  // As the general way below: left to right, "and not" and "or not" paired.
  bool result = holds(0);
  for (std::size_t i = 1; i <= n;) {
    const std::string_view word = segments[i].word;
    const bool pairs_with_not = (word == "and" || word == "or") && TrimView(condition(i)).empty() &&
                                i + 1 <= n && segments[i + 1].word == "not";
    if (pairs_with_not) {
      if (word == "and" ? result : !result) result = !holds(i + 1);
      i += 2;
      continue;
    }
    if (word == "and") {
      if (result) result = holds(i);
    } else if (word == "or") {
      if (!result) result = holds(i);
    } else {
      result = !holds(i);
    }
    ++i;
  }
  return result;
}

bool Conditions::EvalPlainComparison(std::string_view text, VariableSlot* slots) {
  const std::string_view comparison = TrimView(text);
  if (comparison.size() >= limits::kLineLength) return EvalComparison(std::string(text));
  Pump();  // where the comparison's cut takes them
  Short op, sides[2];
  SplitComparison(comparison, op, sides[0], sides[1]);

  // As CompareSides: each side computed where it is arithmetic, trimmed.
  ArithmeticKind kinds[2];
  for (int i = 0; i < 2; ++i) {
    Short& side = sides[i];
    ArithmeticKind kind = ClassifyArithmetic(side.View());
    if (kind == ArithmeticKind::kWithOperator) {
      std::string number;
      Calculate(side.View(), number);
      side.Assign(number);
      kind = ClassifyArithmetic(side.View());
    }
    const std::string_view trimmed = TrimView(side.View());
    if (trimmed.size() != side.size()) {
      side.Assign(trimmed);
      kind = ClassifyArithmetic(side.View());
    }
    kinds[i] = kind;
  }
  int order = 0;  // a held item makes both sides true, which are equal
  if (!inventory_.InventoryHolds(sides[0].View())) {
    for (int i = 0; i < 2; ++i) {
      Short& side = sides[i];
      const std::string_view t = side.View();
      const bool number = kinds[i] == ArithmeticKind::kNumbers && t.find('\0') == t.npos;
      const bool words = kinds[i] == ArithmeticKind::kNone && !t.empty() && t.find('#') == t.npos &&
                         scan::CutsPlainly(t);
      if ((!number && !words) || t.size() >= limits::kLineLength) {
        // Groups, computing, the empty side: substitution's own way.
        std::string own(t);
        substitution_.ExpandValueInPlace(own, kinds[i]);
        side.Assign(own);
        continue;
      }
      // ExpandValueInPlace's way for a number and for words without groups:
      // the group search's cut, then the value's.
      Pump();
      Pump();
      if (number) continue;
      // ComputeValue of words: each that is no arithmetic text becomes its
      // variable's value, a new numeric 0 where it names none.
      Short value;
      VariableSlot* slot = slots + i * ConditionForm::kSideWords;
      std::size_t w = 0;
      std::string scratch;
      scan::ForEachToken(t, [&](std::string_view token) {
        if (IsArithmeticText(token, false)) {
          value.Append(token, limits::kBuiltTextBytes);
          return;
        }
        VariableSlot none;
        VariableSlot& found = w < ConditionForm::kSideWords ? slot[w++] : none;
        if (const std::string* known = variables_.TextIfExists(token, found, scratch)) {
          value.Append(*known, limits::kBuiltTextBytes);
          return;
        }
        variables_.SetVariable(token, Value::Integer(0), false);
        value.Append(variables_.ValueOf(token).Text(), limits::kBuiltTextBytes);
      });
      if (IsArithmeticText(value.View(), true) && !IsOperatorChar(value.front()))
        side.Assign(EvalArithmetic(value.View(), 15));
      else
        side.Assign(value.View());
    }
    order = CompareTexts(sides[0].View(), sides[1].View());
  }
  return OperatorHolds(op.View(), order);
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
      Calculate(side, number);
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
