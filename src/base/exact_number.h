// Conversions between long double and decimal digits by exact arithmetic:
// integer products of 64 x 128 bits for writing, one correctly rounded
// operation on exact operands for reading. The fast forms of the number
// texts' writer and reader. Each answers only where it
// is certain of the correctly rounded result (to nearest, ties to even, as
// the C++ library's conversions round) and otherwise says no, leaving the
// value to the library.
#pragma once

#include <cstdint>

namespace beresta {

// The positive finite `magnitude` rounded to 15 significant digits:
// digits in [10^14, 10^15) and exponent such that the rounded value is
// digits * 10^(exponent - 14). False where the arithmetic does not reach
// (magnitudes below about 1e-41 or from 2^128 on, or a long double that is
// not the 64-bit-mantissa extended type).
bool ExactFifteenDigits(long double magnitude, std::uint64_t& digits, int& exponent);

// digits * 10^power, digits non-zero, rounded to the nearest long double.
// False where the arithmetic does not reach (power outside -27..27, or the
// long double type above).
bool ExactScaled(std::uint64_t digits, int power, long double& value);

}  // namespace beresta
