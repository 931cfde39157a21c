// The power routine shared by both evaluators.
#pragma once

#include "base/extended.h"

namespace beresta {

// base raised to exponent:
//   exponent 0 gives 1; base 0 with a positive exponent gives 0;
//   an integral exponent up to 2147483647 in magnitude is taken by repeated
//   squaring (a negative one gives the reciprocal, a negative base is fine);
//   anything else is exp(exponent * ln base).
// Throws QuestError: invalid operation for a negative base on the last path,
// division by zero for base 0 with a negative exponent, overflow when the
// result leaves the range of F.
// Instantiated for double and Extended.
template <typename F>
F Power(F base, F exponent);

}  // namespace beresta
