// How many random cases a test draws: the sanitizer and debug builds,
// several times slower, draw a tenth.
#pragma once

namespace beresta::testing_support {

constexpr int RandomCases(int full) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  return full;
#else
  return full / 10;
#endif
}

}  // namespace beresta::testing_support
