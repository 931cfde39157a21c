// Conversions between Extended and decimal digits by exact arithmetic:
// integer products of 64 x 128 bits for writing, one correctly rounded
// operation on exact operands for reading. The fast forms of the number
// texts' writer and reader. Each answers only where it
// is certain of the correctly rounded result (to nearest, ties to even, as
// the C++ library's conversions round) and otherwise says no, leaving the
// value to the library.
#pragma once

#include <cstdint>

#include "base/extended.h"

namespace beresta {

// The positive finite `magnitude` rounded to 15 significant digits:
// digits in [10^14, 10^15) and exponent such that the rounded value is
// digits * 10^(exponent - 14). False where the arithmetic does not reach
// (magnitudes below about 1e-41 or from 2^128 on).
bool ExactFifteenDigits(Extended magnitude, std::uint64_t& digits, int& exponent);

// digits * 10^power, digits non-zero, rounded to the nearest Extended.
// False where the arithmetic does not reach (power outside -27..27).
bool ExactScaled(std::uint64_t digits, int power, Extended& value);

}  // namespace beresta
