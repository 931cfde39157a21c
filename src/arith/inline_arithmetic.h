// The inline arithmetic evaluator: the four operations, powers, signs and
// brackets over decimal numbers written with a point, in double precision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/number_text.h"

namespace beresta {

// "+", "(", ")", "-", "*", "^", "/", "=".
bool IsOperatorChar(char c);
// "0".."9", ",", ".", "-" and NUL.
bool IsNumberChar(char c);

namespace arithmetic_detail {
// Each byte's class, 0 outside arithmetic text: every stored and compared
// text is asked this, so the look is inline.
enum : std::uint8_t { kOther, kNumber, kOperator };
inline constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> table{};
  // The sets of IsNumberChar and IsOperatorChar ("-" is an operator).
  for (char c : std::string_view("0123456789,.\0", 13))
    table[static_cast<unsigned char>(c)] = kNumber;
  for (char c : std::string_view("+()-*^/=")) table[static_cast<unsigned char>(c)] = kOperator;
  return table;
}();
}  // namespace arithmetic_detail

// Both answers of IsArithmeticText from one look at the text.
enum class ArithmeticKind { kNone, kNumbers, kWithOperator };
inline ArithmeticKind ClassifyArithmetic(std::string_view text) {
  using namespace arithmetic_detail;
  if (text.empty()) return ArithmeticKind::kNone;
  std::uint8_t seen = 0;
  for (char c : text) {
    const std::uint8_t cls = kClass[static_cast<unsigned char>(c)];
    if (cls == kOther) return ArithmeticKind::kNone;
    seen |= cls;
  }
  return (seen & kOperator) != 0 ? ArithmeticKind::kWithOperator : ArithmeticKind::kNumbers;
}

// Non-empty and made only of operator and number characters; with
// requireOperator, at least one of them an operator character.
inline bool IsArithmeticText(std::string_view text, bool requireOperator) {
  const ArithmeticKind kind = ClassifyArithmetic(text);
  return kind == ArithmeticKind::kWithOperator ||
         (kind == ArithmeticKind::kNumbers && !requireOperator);
}

// Evaluates the text and returns its value written in fixed point with
// `decimals` digits after a "." and the trailing zeros removed ("-0" keeps its
// sign). "^", "*" and "/" share one precedence, left to right; division by
// zero leaves the dividend; an unexpected character ends the expression and a
// factor that starts with one is 0.
// Throws QuestError on invalid power operations and on overflow.
// `path` picks the fast or the plain form of reading and writing the
// numbers, which give the same results.
std::string EvalArithmetic(std::string_view text, std::uint8_t decimals = 15,
                           NumberPath path = NumberPath::kFast);
// Room for any text EvalArithmetic writes: 309 integer digits, a sign, a
// point and 255 decimals.
inline constexpr std::size_t kArithmeticTextRoom = 600;
// The same into `buffer`, which has kArithmeticTextRoom bytes; returns the
// length.
std::size_t EvalArithmeticInto(char* buffer, std::string_view text, std::uint8_t decimals,
                               NumberPath path);

}  // namespace beresta
