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

long double Checked(long double value) {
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

bool RuleApplies(Pass pass, const TokenNode& current) {
  const std::string& text = current.text;
  switch (pass) {
    case Pass::kFunction:
      return IsLetterToken(text);
    case Pass::kFactorial:
      return current.next->text == "!";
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

void RemoveNext(TokenNode& node) {
  node.next = std::move(node.next->next);
}

void ApplyFunctionRule(TokenNode& current, std::uint16_t& code, NumberPath path) {
  const long double arg = ToFloat(current.next->text, path);
  long double value;
  code = ApplyFunction(current.text, arg, value);
  RemoveNext(current);
  WriteNumberTo(current.text, value, path);
}

void ApplyFactorialRule(TokenNode& current, std::uint16_t& code, NumberPath path) {
  if (!IsNumberToken(current.text)) {
    code = kCalcNotANumber;
    return;
  }
  if (ToFloat(current.text, path) < 0) {
    code = kCalcNegativeOperand;
    return;
  }
  RemoveNext(current);
  current.text = std::to_string(Factorial(current.text, path));
}

// previous, operator (current), next become one token holding the result;
// current then points at it.
void ApplyOperatorRule(Pass pass, TokenNode*& previous, TokenNode*& current, std::uint16_t& code,
                       NumberPath path) {
  TokenNode* next = current->next.get();
  // An operator that is the first token is its own previous token.
  if (!AllNumbers({previous->text, next->text}, code) || previous == current) {
    code = kCalcNotANumber;
    return;
  }
  long double result = 0;
  switch (pass) {
    case Pass::kPower: {
      const long double exponent = ToFloat(next->text, path);
      const long double base = ToFloat(previous->text, path);
      if (exponent > 0 && exponent < 1 && base < 0) {
        code = kCalcNegativeOperand;
        return;
      }
      result = Power(base, exponent);
      break;
    }
    case Pass::kDivision: {
      const long double divisor = ToFloat(next->text, path);
      if (divisor == 0) {
        code = kCalcDivisionByZero;
        return;
      }
      result = Checked(ToFloat(previous->text, path) / divisor);
      break;
    }
    case Pass::kMultiplication: {
      const long double left = ToFloat(previous->text, path);
      result = Checked(left * ToFloat(next->text, path));
      break;
    }
    case Pass::kSubtraction: {
      const long double left = ToFloat(previous->text, path);
      result = Checked(left - ToFloat(next->text, path));
      break;
    }
    default: {
      const long double left = ToFloat(previous->text, path);
      result = Checked(left + ToFloat(next->text, path));
      break;
    }
  }
  WriteNumberTo(previous->text, result, path);
  previous->next = std::move(next->next);  // releases the operator and next
  current = previous;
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

std::uint16_t ApplyFunction(std::string_view name, long double arg, long double& value) {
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
    const long double c = std::cos(arg);
    if (c == 0) return kCalcDomain;
    value = std::sin(arg) / c;
  } else if (name == "ctg") {
    const long double s = std::sin(arg);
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
  const long double whole = std::trunc(ToFloat(operand.empty() ? "0" : operand, path));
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
  result.clear();
  if (!first) return kCalcOk;
  std::uint16_t code = kCalcOk;
  for (Pass pass : kPasses) {
    bool changed;
    do {
      if (!first->next) break;
      changed = false;
      TokenNode* current = first;
      TokenNode* previous = first;
      while (current->next) {
        if (RuleApplies(pass, *current)) {
          switch (pass) {
            case Pass::kFunction:
              ApplyFunctionRule(*current, code, path);
              break;
            case Pass::kFactorial:
              ApplyFactorialRule(*current, code, path);
              break;
            default:
              ApplyOperatorRule(pass, previous, current, code, path);
              break;
          }
          changed = true;
        }
        previous = current;
        if (code != kCalcOk) {
          result = first->text;
          return code;
        }
        if (current->next) current = current->next.get();
      }
    } while (changed);
  }
  result = first->text;
  return code;
}

std::uint16_t EvaluateText(std::string_view text, std::string& result, NumberPath path) {
  // Normalised first: text may refer to result, which is cleared next.
  std::string normal;
  if (path == NumberPath::kFast)
    NormaliseInOnePass(text, normal);
  else
    normal = NormaliseText(text);
  result.clear();
  std::unique_ptr<TokenNode> tokens = MakeTokens(normal);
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

  std::string s;
  if (path == NumberPath::kFast && NeedsNoPreparing(text)) {
    s.assign(text);
  } else {
    s.reserve(text.size());
    for (char c : text) {
      if (c != ' ') s += c;
    }
    // Before lower-casing, so "PI" and "E" stay names.
    ReplaceAll(s, "pi", kPiText);
    ReplaceAll(s, "e", kEulerText);
    if (s.empty()) return kCalcEmpty;
    s = LowerAscii(s);
  }

  std::uint16_t code = kCalcOk;
  std::size_t position = 0;
  int depth = 0;
  ExpandBrackets(s, position, depth, result, code, path);
  if (code != kCalcOk) return code;
  const std::string expanded = std::move(result);
  return EvaluateText(expanded, result, path);
}

}  // namespace beresta
