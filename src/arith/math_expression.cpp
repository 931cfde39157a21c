#include "arith/math_expression.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "arith/power.h"
#include "base/float_errors.h"
#include "base/text.h"

namespace beresta {
namespace {

// The constants as 15-digit texts, the way every value lives between
// operations.
constexpr std::string_view kPiText = "3,14159265358979";
constexpr std::string_view kEulerText = "2,71828182845905";

Extended Checked(Extended value) {
  if (std::isinf(value)) RaiseOverflow();
  return value;
}

enum class Pass {
  kFunction,
  kFactorial,
  kPower,
  kDivision,
  kMultiplication,
  kSubtraction,
  kAddition
};

constexpr Pass kPasses[] = {Pass::kFunction, Pass::kFactorial,      Pass::kPower,
                            Pass::kDivision, Pass::kMultiplication, Pass::kSubtraction,
                            Pass::kAddition};

// The list of TokenNode records as the passes walk it: nodes by pointer,
// null at the end.
class LinkedTokens {
 public:
  using Node = TokenNode*;
  static constexpr Node kEnd = nullptr;
  explicit LinkedTokens(TokenNode* first) : first_(first) {}
  Node First() const { return first_; }
  static Node Next(Node node) { return node->next.get(); }
  static std::string_view Text(Node node) { return node->text; }
  static void RemoveNext(Node node) { node->next = std::move(node->next->next); }
  static void SetText(Node node, std::string_view text) { node->text.assign(text); }

 private:
  TokenNode* first_;
};

static_assert(TokenArray::kOwnRoom >= kNumberTextRoom);

// A result written back into the list as its text.
template <typename List>
void SetNumber(List& list, typename List::Node node, Extended value, NumberPath path) {
  char buffer[kNumberTextRoom];
  list.SetText(node, std::string_view(buffer, WriteNumberInto(buffer, value, path)));
}

template <typename List>
bool RuleApplies(Pass pass, const List& list, typename List::Node current) {
  const std::string_view text = list.Text(current);
  switch (pass) {
    case Pass::kFunction:
      return IsLetterToken(text);
    case Pass::kFactorial:
      return list.Text(list.Next(current)) == "!";
    case Pass::kPower:
      return text == "^";
    case Pass::kDivision:
      return text == "/" || text == ":";
    case Pass::kMultiplication:
      return text == "*";
    case Pass::kSubtraction:
      return text == "-";
    case Pass::kAddition:
      return text == "+";
  }
  return false;
}

template <typename List>
void ApplyFunctionRule(List& list, typename List::Node current, std::uint16_t& code,
                       NumberPath path) {
  const Extended arg = ToFloat(list.Text(list.Next(current)), path);
  Extended value;
  code = ApplyFunction(list.Text(current), arg, value);
  list.RemoveNext(current);
  SetNumber(list, current, value, path);
}

template <typename List>
void ApplyFactorialRule(List& list, typename List::Node current, std::uint16_t& code,
                        NumberPath path) {
  const std::string_view text = list.Text(current);
  if (!IsNumberToken(text)) {
    code = kCalcNotANumber;
    return;
  }
  if (ToFloat(text, path) < 0) {
    code = kCalcNegativeOperand;
    return;
  }
  list.RemoveNext(current);
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, Factorial(text, path));
  list.SetText(current, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// previous, operator (current), next become one token holding the result;
// current then points at it.
template <typename List>
void ApplyOperatorRule(List& list, Pass pass, typename List::Node& previous,
                       typename List::Node& current, std::uint16_t& code, NumberPath path) {
  const std::string_view left = list.Text(previous);
  const std::string_view right = list.Text(list.Next(current));
  // An operator that is the first token is its own previous token.
  if (!AllNumbers({left, right}, code) || previous == current) {
    code = kCalcNotANumber;
    return;
  }
  Extended result = 0;
  switch (pass) {
    case Pass::kPower: {
      const Extended exponent = ToFloat(right, path);
      const Extended base = ToFloat(left, path);
      if (exponent > 0 && exponent < 1 && base < 0) {
        code = kCalcNegativeOperand;
        return;
      }
      result = Power(base, exponent);
      break;
    }
    case Pass::kDivision: {
      const Extended divisor = ToFloat(right, path);
      if (divisor == 0) {
        code = kCalcDivisionByZero;
        return;
      }
      result = Checked(ToFloat(left, path) / divisor);
      break;
    }
    case Pass::kMultiplication: {
      const Extended a = ToFloat(left, path);
      result = Checked(a * ToFloat(right, path));
      break;
    }
    case Pass::kSubtraction: {
      const Extended a = ToFloat(left, path);
      result = Checked(a - ToFloat(right, path));
      break;
    }
    default: {
      const Extended a = ToFloat(left, path);
      result = Checked(a + ToFloat(right, path));
      break;
    }
  }
  SetNumber(list, previous, result, path);
  list.RemoveNext(current);   // the next operand
  list.RemoveNext(previous);  // the operator
  current = previous;
}

// Reduces the list in place; result is the text of its first token.
template <typename List>
std::uint16_t Reduce(List& list, std::string& result, NumberPath path) {
  result.clear();
  const auto first = list.First();
  if (first == List::kEnd) return kCalcOk;
  std::uint16_t code = kCalcOk;
  for (Pass pass : kPasses) {
    bool changed;
    do {
      if (list.Next(first) == List::kEnd) break;
      changed = false;
      auto current = first;
      auto previous = first;
      while (list.Next(current) != List::kEnd) {
        if (RuleApplies(pass, list, current)) {
          switch (pass) {
            case Pass::kFunction:
              ApplyFunctionRule(list, current, code, path);
              break;
            case Pass::kFactorial:
              ApplyFactorialRule(list, current, code, path);
              break;
            default:
              ApplyOperatorRule(list, pass, previous, current, code, path);
              break;
          }
          changed = true;
        }
        previous = current;
        if (code != kCalcOk) {
          result = list.Text(first);
          return code;
        }
        if (list.Next(current) != List::kEnd) current = list.Next(current);
      }
    } while (changed);
  }
  result = list.Text(first);
  return code;
}

}  // namespace

bool IsNumberToken(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '+' || first == '-') return text.size() > 1;
  return first == ',' || first == '.' || IsDigit(first);
}

bool IsLetterToken(std::string_view text) {
  return !text.empty() && text.front() >= 'a' && text.front() <= 'z';
}

bool AllNumbers(std::initializer_list<std::string_view> operands, std::uint16_t& code) {
  for (std::string_view operand : operands) {
    if (!IsNumberToken(operand)) {
      code = kCalcNotANumber;
      return false;
    }
  }
  return true;
}

std::uint16_t ApplyFunction(std::string_view name, Extended arg, Extended& value) {
  value = 0;
  std::uint16_t code = kCalcOk;
  if (name == "ln") {
    if (arg <= 0) return kCalcDomain;
    value = std::log(arg);
  } else if (name == "sin") {
    value = std::sin(arg);
  } else if (name == "cos") {
    value = std::cos(arg);
  } else if (name == "tan") {
    const Extended c = std::cos(arg);
    if (c == 0) return kCalcDomain;
    value = std::sin(arg) / c;
  } else if (name == "ctg") {
    const Extended s = std::sin(arg);
    if (s == 0) return kCalcDomain;
    value = std::cos(arg) / s;
  } else if (name == "abs") {
    value = std::fabs(arg);
  } else if (name == "sqrt") {
    if (arg < 0) return kCalcDomain;
    value = std::sqrt(arg);
  } else {
    code = kCalcUnknownFunction;
  }
  value = Checked(value);
  return code;
}

std::uint32_t Factorial(std::string_view operand, NumberPath path) {
  const Extended whole = std::trunc(ToFloat(operand.empty() ? "0" : operand, path));
  if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L)) {
    RaiseInvalidOperation();
  }
  // The low 32 bits of the 64-bit integer part.
  const auto n =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));
  if (n == 0) return 0;
  std::uint32_t product = 1;
  for (std::uint32_t i = 2; i <= n && i != 0; ++i) {
    product *= i;
    // 34! holds the factor 2 thirty-two times, so from there on the wrapped
    // product is 0 and stays 0: stopping here changes no result.
    if (product == 0) break;
  }
  return product;
}

std::uint16_t EvaluateTokens(TokenNode* first, std::string& result, NumberPath path) {
  LinkedTokens list(first);
  return Reduce(list, result, path);
}

std::uint16_t EvaluateText(std::string_view text, std::string& result, NumberPath path) {
  if (path == NumberPath::kPlain) {
    // Normalised first: text may refer to result, which is cleared next.
    const std::string normal = NormaliseText(text);
    result.clear();
    std::unique_ptr<TokenNode> tokens = MakeTokens(normal);
    if (!tokens) return kCalcOk;
    return EvaluateTokens(tokens.get(), result, path);
  }
  // Normalising never lengthens a text; a short one is normalised and cut
  // on the stack.
  constexpr std::size_t kShort = 256;
  char shortText[kShort];
  std::string longText;
  char* normal = shortText;
  if (text.size() > kShort) {
    longText.resize(text.size());
    normal = longText.data();
  }
  const std::string_view normalised(normal, NormaliseInOnePass(text, normal));
  result.clear();
  TokenArray array;
  if (CutIntoArray(normalised, array)) return Reduce(array, result, path);
  std::unique_ptr<TokenNode> tokens = MakeTokens(normalised);
  if (!tokens) return kCalcOk;
  return EvaluateTokens(tokens.get(), result, path);
}

bool BracketsBalanced(std::string_view text) {
  // Deleting "()" pairs until none is left empties exactly the properly
  // nested sequences, which a running count recognises in one pass.
  long long open = 0;
  for (char c : text) {
    if (c == '(') {
      ++open;
    } else if (c == ')') {
      if (--open < 0) return false;
    }
  }
  return open == 0;
}

void ExpandBrackets(std::string_view text, std::size_t& position, int& depth, std::string& output,
                    std::uint16_t& code, NumberPath path) {
  output.clear();
  if (code != kCalcOk) return;
  // The walk descends one level per "(". The levels are kept on a stack of
  // their own rather than the call stack so that deep nesting is safe; level
  // 0 is this call's and builds output.
  std::vector<std::string> nested;
  ++depth;
  auto level = [&]() -> std::string& { return nested.empty() ? output : nested.back(); };
  // Ends the innermost group: its contents are evaluated and appended to the
  // enclosing level. False when that failed, which stops every level.
  auto closeGroup = [&]() {
    const std::string contents = std::move(nested.back());
    nested.pop_back();
    std::string value;
    code = EvaluateText(contents, value, path);
    std::string& into = level();
    into += '[';
    into += value;
    into += ']';
    return code == kCalcOk;
  };
  while (position < text.size()) {
    const char c = text[position++];
    if (c == '(') {
      nested.emplace_back();
      ++depth;
    } else if (c == ')') {
      --depth;
      if (nested.empty()) return;  // this call's level is closed
      if (!closeGroup()) return;
    } else {
      level() += c;
    }
  }
  // The text ended inside groups: each of them ends with it.
  while (!nested.empty()) {
    if (!closeGroup()) return;
  }
}

namespace {

// ExpandBrackets over the whole text in one buffer: an open group's
// contents are the end of `output` from where the group opened, replaced
// by "[value]" when it closes.
void ExpandGroups(std::string_view text, std::string& output, std::uint16_t& code,
                  NumberPath path) {
  output.clear();
  // Where each open group starts; the first few without the heap.
  constexpr std::size_t kInline = 16;
  std::size_t inlineStarts[kInline];
  std::vector<std::size_t> moreStarts;
  std::size_t open = 0;
  const auto start = [&](std::size_t level) -> std::size_t& {
    return level < kInline ? inlineStarts[level] : moreStarts[level - kInline];
  };
  std::string value;
  const auto closeGroup = [&] {
    const std::size_t from = start(--open);
    code = EvaluateText(std::string_view(output).substr(from), value, path);
    output.resize(from);
    output += '[';
    output += value;
    output += ']';
    if (code == kCalcOk) return true;
    // What the enclosing levels held is not the output.
    if (open) output.resize(start(0));
    return false;
  };
  for (const char c : text) {
    if (c == '(') {
      if (open >= kInline) moreStarts.resize(open + 1 - kInline);
      start(open++) = output.size();
    } else if (c == ')') {
      if (open == 0) return;  // the top level is closed
      if (!closeGroup()) return;
    } else {
      output += c;
    }
  }
  // The text ended inside groups: each of them ends with it.
  while (open) {
    if (!closeGroup()) return;
  }
}

// Sums and differences of whole numbers, the arithmetic of counters, within
// kIntegerSumDigits and kIntegerSumBound: the result is the exact sum in
// decimal. False leaves the text to the passes.
bool IntegerSum(std::string_view text, std::string& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t sum = 0, magnitudes = 0;
  bool any_operator = i > 0;
  for (;;) {
    const std::size_t start = i;
    std::int64_t operand = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (i - start == kIntegerSumDigits) return false;
      operand = operand * 10 + (text[i++] - '0');
    }
    if (i == start) return false;
    magnitudes += operand;
    if (magnitudes >= kIntegerSumBound) return false;
    sum += negative ? -operand : operand;
    if (i == text.size()) break;
    if (text[i] != '+' && text[i] != '-') return false;
    negative = text[i++] == '-';
    any_operator = true;
  }
  // A lone number is handed back as written, which the passes do.
  if (!any_operator) return false;
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, sum);
  result.assign(digits, written.ptr);
  return true;
}

// Whether the text is free of what Calculate's first steps change: spaces,
// and the letters of names and of the constants.
bool NeedsNoPreparing(std::string_view text) {
  for (char c : text) {
    if (c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

}  // namespace

std::uint16_t Calculate(std::string_view text, std::string& result, NumberPath path) {
  result.clear();
  if (IntegerSum(text, result)) return kCalcOk;
  if (text.empty()) return kCalcEmpty;
  if (!BracketsBalanced(text)) return kCalcUnbalanced;

  std::uint16_t code = kCalcOk;
  if (path == NumberPath::kFast && NeedsNoPreparing(text)) {
    // Expanded beside result, whose room the caller may keep from call to
    // call.
    std::string expanded;
    ExpandGroups(text, expanded, code, path);
    if (code != kCalcOk) {
      result = expanded;
      return code;
    }
    return EvaluateText(expanded, result, path);
  }

  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != ' ') s += c;
  }
  // Before lower-casing, so "PI" and "E" stay names.
  ReplaceAll(s, "pi", kPiText);
  ReplaceAll(s, "e", kEulerText);
  if (s.empty()) return kCalcEmpty;
  s = LowerAscii(s);

  std::size_t position = 0;
  int depth = 0;
  ExpandBrackets(s, position, depth, result, code, path);
  if (code != kCalcOk) return code;
  const std::string expanded = std::move(result);
  return EvaluateText(expanded, result, path);
}

}  // namespace beresta
