// The inline arithmetic evaluator: the four operations, powers, signs and
// brackets over decimal numbers written with a point, in double precision.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace beresta {

// "+", "(", ")", "-", "*", "^", "/", "=".
bool IsOperatorChar(char c);
// "0".."9", ",", ".", "-" and NUL.
bool IsNumberChar(char c);
// Non-empty and made only of operator and number characters; with
// requireOperator, at least one of them an operator character.
bool IsArithmeticText(std::string_view text, bool requireOperator);
// Both answers of IsArithmeticText from one look at the text.
enum class ArithmeticKind { kNone, kNumbers, kWithOperator };
ArithmeticKind ClassifyArithmetic(std::string_view text);

// Evaluates the text and returns its value written in fixed point with
// `decimals` digits after a "." and the trailing zeros removed ("-0" keeps its
// sign). "^", "*" and "/" share one precedence, left to right; division by
// zero leaves the dividend; an unexpected character ends the expression and a
// factor that starts with one is 0.
// Throws QuestError on invalid power operations and on overflow.
std::string EvalArithmetic(std::string_view text, std::uint8_t decimals = 15);

}  // namespace beresta
