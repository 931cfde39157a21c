// The math expression evaluator: bracket groups are evaluated innermost first
// and written back as "[value]", the rest is cut into tokens and reduced one
// operator at a time in a fixed order. Arithmetic within one operation is in
// extended precision; between operations values live as 15-digit texts with
// "," as the decimal mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "arith/math_tokens.h"
#include "base/number_text.h"

namespace beresta {

// Status codes of Calculate and its parts.
inline constexpr std::uint16_t kCalcOk = 0;
inline constexpr std::uint16_t kCalcUnbalanced = 1;
inline constexpr std::uint16_t kCalcEmpty = 2;
inline constexpr std::uint16_t kCalcUnknownFunction = 3;
inline constexpr std::uint16_t kCalcDomain = 4;
inline constexpr std::uint16_t kCalcDivisionByZero = 5;
inline constexpr std::uint16_t kCalcNegativeOperand = 6;  // negative base of a root, or of "!"
inline constexpr std::uint16_t kCalcNotANumber = 7;

// Sums and differences of whole numbers are summed exactly, as integers,
// where every operand has at most this many digits and their magnitudes add
// up to less than the bound: every step of the operator passes would be
// exact and write a plain integer.
inline constexpr std::size_t kIntegerSumDigits = 15;
inline constexpr std::int64_t kIntegerSumBound = 1'000'000'000'000'000;  // 10^15

// Evaluates the text; writes the value (or, on a non-zero code, the partial
// result) into result. Throws QuestError for operands that do not convert,
// invalid powers and factorials, 0 to a negative power, and overflow.
// `path` picks the fast or the plain form of the number conversions and the
// normalisation, which give the same results.
std::uint16_t Calculate(std::string_view text, std::string& result,
                        NumberPath path = NumberPath::kFast);

// Whether the "(" and ")" of the text nest properly.
bool BracketsBalanced(std::string_view text);

// Walks the text from position (0 = before the first character), replacing
// each bracket group by "[value]"; stops at the ")" that closes the level it
// started in, or at the end. position and depth are advanced for the caller;
// on a failing group code is set and output holds the text built so far.
// text must not refer to output.
void ExpandBrackets(std::string_view text, std::size_t& position, int& depth, std::string& output,
                    std::uint16_t& code, NumberPath path = NumberPath::kFast);

// Evaluates text free of "(" and ")".
std::uint16_t EvaluateText(std::string_view text, std::string& result,
                           NumberPath path = NumberPath::kFast);

// Reduces the list in place; result is the text of its first token.
// A null list gives code 0 and the empty text.
std::uint16_t EvaluateTokens(TokenNode* first, std::string& result,
                             NumberPath path = NumberPath::kFast);

// ln, sin, cos, tan, ctg, abs, sqrt of arg (radians); value is 0 unless the
// code is 0.
std::uint16_t ApplyFunction(std::string_view name, Extended arg, Extended& value);

// 1 * 2 * ... * n for n the low 32 bits of the operand's integer part,
// wrapping modulo 2^32; 0 gives 0 and an empty operand counts as "0".
// Throws QuestError when the operand does not convert or its integer part
// lies beyond the 64-bit range.
std::uint32_t Factorial(std::string_view operand, NumberPath path = NumberPath::kFast);

bool IsNumberToken(std::string_view text);
bool IsLetterToken(std::string_view text);

// Whether every operand is a number token; sets code to 7 when one is not.
bool AllNumbers(std::initializer_list<std::string_view> operands, std::uint16_t& code);

}  // namespace beresta
