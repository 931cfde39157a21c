#include "expressions/conditions.h"

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/text.h"

namespace beresta {
namespace {

bool IsComparisonChar(char c) {
  return c == '<' || c == '=' || c == '>';
}

bool BeginsComparison(const std::string& t) {
  return !t.empty() && IsComparisonChar(t.front());
}

bool IsConnective(std::string_view t) {
  return t == "and" || t == "or" || t == "not";
}

// Byte by byte by Windows-1251 code, so Cyrillic letters sort above Latin
// ones; a beginning of a longer text is the smaller.
int CompareTexts(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Any other operator text (=>, ><, <<, ...) holds for nothing.
bool OperatorHolds(const std::string& op, int order) {
  if (op.empty() || op == "=" || op == "==") return order == 0;
  if (op == "<>") return order != 0;
  if (op == "<") return order < 0;
  if (op == ">") return order > 0;
  if (op == "<=") return order <= 0;
  if (op == ">=") return order >= 0;
  return false;
}

// A text without control bytes and quotes is cut into tokens that cover it
// whole but for blanks in front, each comparison character a token of its
// own: its operator and operands are read straight from its characters, as
// the tokens would give them.
bool SplitPlainComparison(std::string_view text, std::string& op, std::string& left,
                          std::string& right) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == '"') return false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  while (i < text.size() && !IsComparisonChar(text[i])) ++i;
  left.assign(text.substr(start, i - start));
  while (i < text.size()) {
    start = i;
    while (i < text.size() && IsComparisonChar(text[i])) ++i;
    op.append(text.substr(start, i - start));
    start = i;
    while (i < text.size() && !IsComparisonChar(text[i])) ++i;
    right.append(text.substr(start, i - start));
  }
  return true;
}

}  // namespace

ConditionParts Conditions::Parts(const std::vector<std::string>& toks) {
  // Comparison characters and connective words are parts of their own; the
  // tokens between them make up one part each.
  ConditionParts parts(1);
  for (const std::string& t : toks) {
    if (BeginsComparison(t) || IsConnective(t)) {
      parts.push_back({t, {}});
      parts.emplace_back();
    } else {
      parts.back().text += t;
    }
  }
  return parts;
}

std::shared_ptr<const ConditionParts> Conditions::CutParts(
    const std::string& text, std::shared_ptr<const ConditionParts>& kept) {
  std::vector<std::string> toks;
  if (!messages_ || !cut_ || text.size() >= limits::kLineLength) {
    tokenize_(text, toks);
    return std::make_shared<const ConditionParts>(Parts(toks));
  }
  // Found or made before the messages: a click handled there may replace
  // what the text belongs to.
  if (!kept) {
    kept = parts_.Find(text);
    if (!kept) {
      cut_(text, toks);
      kept = parts_.Insert(text, Parts(toks));
    }
  }
  std::shared_ptr<const ConditionParts> parts = kept;
  messages_->Make();
  return parts;
}

const std::string* Conditions::ReadPart(const ConditionPart& cut, std::string& value) {
  const std::string& cut_part = cut.text;
  if (cut_part.empty() || BeginsComparison(cut_part)) return &cut_part;
  // Read in place: nothing changes the variables while the caller reads it.
  const std::string* known = variables_.TextIfExists(cut_part, cut.slot, value);
  return known ? known : &cut_part;
}

namespace {

// Whether a side's text could change how the joined comparison is cut: a
// comparison sign, a quote or a control byte in it.
bool SideIsPlain(std::string_view side) {
  for (char c : side)
    if (static_cast<unsigned char>(c) < 32 || c == '"' || IsComparisonChar(c)) return false;
  return true;
}

}  // namespace

std::optional<bool> Conditions::EvalSingleComparison(const ConditionParts& parts) {
  // One comparison of two plain sides: its operator and operands are the
  // parts themselves, so they are compared without being joined and cut
  // again. Anything else goes the general way (nothing read here has
  // changed anything).
  if (parts.size() != 3 || !messages_ || !cut_ || !BeginsComparison(parts[1].text)) return {};
  const std::string& op = parts[1].text;
  for (char c : op)
    if (!IsComparisonChar(c)) return {};
  std::string left_value, right_value;
  const std::string* left = ReadPart(parts[0], left_value);
  const std::string* right = ReadPart(parts[2], right_value);
  if (!SideIsPlain(*left) || !SideIsPlain(*right) || IsConnective(TrimView(*left)) ||
      IsConnective(TrimView(*right)))
    return {};
  // The joined text trimmed: blanks in front of the left side, behind the
  // right one.
  std::string_view l = *left, r = *right;
  while (!l.empty() && IsBlank(l.front())) l.remove_prefix(1);
  while (!r.empty() && IsBlank(r.back())) r.remove_suffix(1);
  const std::size_t total = left->size() + op.size() + right->size();
  if (total > limits::kBuiltTextBytes || l.size() + op.size() + r.size() >= limits::kLineLength)
    return {};
  // Copied first: a click handled in the messages may change the variables.
  std::string left_side(l), right_side(r);
  messages_->Make();  // where the comparison's cut takes them
  return CompareSides(op, left_side, right_side);
}

bool Conditions::EvalCondition(const std::string& text) {
  std::shared_ptr<const ConditionParts> kept;
  return EvalCondition(text, kept);
}

bool Conditions::EvalCondition(const std::string& text,
                               std::shared_ptr<const ConditionParts>& kept) {
  // Held while it is read: a click handled meanwhile may empty the cache.
  const std::shared_ptr<const ConditionParts> parts = CutParts(text, kept);

  // A part that names a variable becomes its value (a name with a blank
  // beside it stays, as ValueOf does not trim); then the parts are grouped
  // into conditions and connectives.
  // The condition before the first connective, then each connective with the
  // condition after it (none for the common single comparison).
  std::optional<bool> single = EvalSingleComparison(*parts);
  if (single) return *single;
  std::string first;
  std::vector<std::string> segments;
  std::size_t total = 0;
  std::string value;
  for (const ConditionPart& cut : *parts) {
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

bool Conditions::EvalComparison(const std::string& text) {
  // Every comparison character belongs to the operator, wherever it stands;
  // the rest goes to the left operand before the first of them, to the right
  // one after it.
  std::string op, left, right;
  const std::string_view comparison = TrimView(text);
  const bool cut_here = messages_ && cut_ && comparison.size() < limits::kLineLength;
  if (cut_here) messages_->Make();  // where the comparison's cut takes them
  if (!cut_here || !SplitPlainComparison(comparison, op, left, right)) {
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
