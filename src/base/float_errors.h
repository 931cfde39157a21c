// The floating-point and conversion errors both evaluators raise. They are
// detected explicitly rather than by FPU traps, so their messages are the
// same on every machine.
#pragma once

#include <string_view>

namespace beresta {

[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseOverflow();
// The text that failed to convert is quoted as given.
[[noreturn]] void RaiseConversionError(std::string_view text);

}  // namespace beresta
