// Number <-> text conversions of the math expression evaluator, also used for
// the text form of real-valued variables. The decimal mark is always the comma
// on output; nothing here depends on the process locale.
//
// Each conversion has a fast form (exact integer arithmetic where the value
// allows it, else the plain form) and a plain form through the C++ library's
// general conversions; both give the same text and the same value for every
// input. NumberPath picks one, so that the engine's switch of fast paths
// reaches the numbers too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/extended.h"

namespace beresta {

enum class NumberPath : std::uint8_t { kFast, kPlain };

// Reads a number: optional sign, digits with at most one "," or "." as the
// decimal mark (at least one digit in all), optional exponent ("E" or "e",
// optional sign, digits). Leading and trailing bytes 0..32 are ignored.
// Returns false when the text is not such a number or its value lies beyond
// the extended range (then *overflow, when given, is set); values too small
// for it quietly become 0 or denormal.
bool ReadNumber(std::string_view text, Extended& value, bool* overflow = nullptr,
                NumberPath path = NumberPath::kFast);

// ReadNumber that throws QuestError "Floating point overflow" for a number
// beyond the extended range, and "'<text>' is not a valid floating point
// value" for a text that is no number.
Extended ToFloat(std::string_view text, NumberPath path = NumberPath::kFast);

// ToFloat into a double: a number beyond the double range also raises
// "Floating point overflow" instead of becoming infinite.
double ToDouble(std::string_view text);

// General form with 15 significant digits and "," as the decimal mark:
// fixed for magnitudes from 0,0001 up to below 10^15, scientific ("1,5E16",
// "1E-5") otherwise; trailing zeros removed, 0 written "0".
std::string WriteNumber(Extended value, NumberPath path = NumberPath::kFast);
// The same into `out`, which keeps its room.
void WriteNumberTo(std::string& out, Extended value, NumberPath path = NumberPath::kFast);
// Room for any text that WriteNumber makes.
inline constexpr std::size_t kNumberTextRoom = 32;
// The same into `buffer`, which has kNumberTextRoom bytes; returns the length.
std::size_t WriteNumberInto(char* buffer, Extended value, NumberPath path = NumberPath::kFast);

}  // namespace beresta
