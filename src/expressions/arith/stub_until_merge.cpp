// Temporary stand-ins until the evaluators land.
#include <cstdio>
#include <cstdlib>
#include "expressions/arith/inline_arithmetic.h"
#include "expressions/arith/math_expression.h"
#include "expressions/arith/quest_error.h"
namespace beresta {
bool IsOperatorChar(char c) { return std::string_view("+()-*^/=").find(c) != std::string_view::npos; }
// A zero byte counts as a number character too.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-' || c == 0; }
bool IsArithmeticText(std::string_view text, bool requireOperator) {
  if (text.empty()) return false;
  int ops = 0;
  for (char c : text) {
    // The minus sign is in both sets and is tested as an operator first, so "-5" passes with
    // requireOperator while "12" does not.
    if (IsOperatorChar(c)) ++ops;
    else if (!IsNumberChar(c)) return false;
  }
  return ops > 0 || !requireOperator;
}
std::string EvalArithmetic(std::string_view text, std::uint8_t) { return std::string(text); }
std::uint16_t Calculate(std::string_view text, std::string& result) { result = text; return 0; }
std::string WriteNumber(long double value) {
  char b[64]; std::snprintf(b, sizeof b, "%.15Lg", value);
  // Numbers are written with a decimal comma: 0.5 becomes "0,5".
  std::string s(b); for (char& c : s) if (c == '.') c = ',';
  return s;
}
bool ReadNumber(std::string_view text, long double& value) {
  std::string s(text); for (char& c : s) if (c == ',') c = '.';
  char* end = nullptr; value = std::strtold(s.c_str(), &end);
  // The whole text must be used up: "1,5" reads as 1.5, while "5x" and an empty text fail. The
  // value is overwritten even on failure, so callers must test the result first.
  return !s.empty() && end && *end == 0;
}
long double ToFloat(std::string_view text) {
  long double v;
  if (!ReadNumber(text, v)) throw QuestError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}
}  // namespace beresta
