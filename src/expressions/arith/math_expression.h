/*
 * Declares conversions between numbers and text; bad input makes ReadNumber return false and
 * ToFloat throw.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
namespace beresta {
std::uint16_t Calculate(std::string_view text, std::string& result);
std::string WriteNumber(long double value);
bool ReadNumber(std::string_view text, long double& value);
long double ToFloat(std::string_view text);
}  // namespace beresta
