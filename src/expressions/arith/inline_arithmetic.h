/*
 * Declares character and whole-text tests for arithmetic, and an evaluator that returns its result
 * as text.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
namespace beresta {
bool IsOperatorChar(char c);
bool IsNumberChar(char c);
bool IsArithmeticText(std::string_view text, bool requireOperator);
std::string EvalArithmetic(std::string_view text, std::uint8_t decimals = 15);
}  // namespace beresta
