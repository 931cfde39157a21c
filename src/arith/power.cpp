#include "arith/power.h"

#include <cmath>
#include <cstdint>

#include "base/float_errors.h"

namespace beresta {
namespace {

constexpr double kMaxIntExponent = 2147483647.0;

// x to the power n by right-to-left binary squaring. Returns false when a
// partial result leaves the range of F.
template <typename F>
bool IntPower(F x, std::uint32_t n, F& result) {
  result = 1;
  for (;;) {
    if (n & 1u) {
      result *= x;
      if (std::isinf(result)) return false;
    }
    n >>= 1;
    if (n == 0) return true;
    x *= x;
    if (std::isinf(x)) return false;
  }
}

}  // namespace

template <typename F>
F Power(F base, F exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= kMaxIntExponent) {
    const auto n = static_cast<std::uint32_t>(std::fabs(exponent));
    F result;
    if (exponent > 0) {
      if (!IntPower(base, n, result)) RaiseOverflow();
      return result;
    }
    if (base == 0) RaiseDivisionByZero();
    if (!IntPower(base, n, result)) {
      // |base| > 1 here, so the true value is below the smallest normal number:
      // going through the reciprocal base lets it underflow quietly instead.
      IntPower(F(1) / base, n, result);
      return result;
    }
    // A power that underflowed to 0, or a tiny one, has a reciprocal beyond range.
    if (result == 0) RaiseOverflow();
    result = F(1) / result;
    if (std::isinf(result)) RaiseOverflow();
    return result;
  }
  if (base < 0) RaiseInvalidOperation();
  if (base == 0) RaiseDivisionByZero();  // the exponent is negative here
  const F result = std::exp(exponent * std::log(base));
  if (std::isinf(result)) RaiseOverflow();
  return result;
}

template double Power<double>(double, double);
template Extended Power<Extended>(Extended, Extended);

}  // namespace beresta
