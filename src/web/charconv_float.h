// Floating-point std::to_chars and std::from_chars for the web build, whose
// C++ library (that of Emscripten 3.1.6) has only the integer ones. Built on
// the C library's printf and strtod, which always use "." as the decimal
// mark there; forced into every web translation unit by the web CMakeLists.
// Only the forms the core uses are given: the language's numbers are
// Float80 there, with conversions of their own, so these serve double and
// the tests' long double. Reading is exact. That printf
// writes a long double through double, so a long double is first scaled by
// a power of ten into the double's range (its exponent can reach 4932): the
// digits are then the same unless the value lies within a double's rounding
// of a tie.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace beresta::web::compat {

inline std::to_chars_result Print(char* first, char* last, const char* format, int precision,
                                  long double value) {
  const auto room = static_cast<std::size_t>(last - first);
  // snprintf needs a byte for its terminator, which to_chars does not write.
  std::string text(room + 1, '\0');
  const int n = std::snprintf(text.data(), text.size(), format, precision, value);
  if (n < 0 || static_cast<std::size_t>(n) > room) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}

// 10 to the power n (below 4933, where it stays finite) in long double.
inline long double PowerOfTen(unsigned n) {
  long double result = 1, base = 10;
  for (; n; n >>= 1) {
    if (n & 1u) result *= base;
    if (n > 1) base *= base;
  }
  return result;
}

// "d.ddd...e+XX" with `precision` digits after the point, as to_chars
// writes it.
inline std::to_chars_result Scientific(char* first, char* last, long double value, int precision) {
  if (!std::isfinite(value) || value == 0 ||
      (std::fabs(value) < 1e300L && std::fabs(value) > 1e-300L))
    return Print(first, last, "%.*Le", precision, value);
  // Bring the value near 1, print it, and put the scale back into the
  // exponent.
  const int scale = static_cast<int>(std::floor(std::ilogb(value) * 0.30102999566398119521L));
  long double scaled = value;
  if (scale > 0) {
    scaled /= PowerOfTen(static_cast<unsigned>(scale));
  } else {
    // In two steps: the power for the smallest subnormals is beyond range.
    const unsigned up = static_cast<unsigned>(-scale);
    scaled = scaled * PowerOfTen(up / 2) * PowerOfTen(up - up / 2);
  }
  char digits[64];
  const int n =
      std::snprintf(digits, sizeof digits, "%.*e", precision, static_cast<double>(scaled));
  if (n <= 0 || n >= static_cast<int>(sizeof digits)) return {last, std::errc::value_too_large};
  char* e = std::strchr(digits, 'e');
  const int exponent = std::atoi(e + 1) + scale;
  *e = '\0';
  char text[96];
  const int m = std::snprintf(text, sizeof text, "%se%c%02d", digits, exponent < 0 ? '-' : '+',
                              exponent < 0 ? -exponent : exponent);
  if (m < 0 || m > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(m));
  return {first + m, std::errc()};
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the number at the front of [first, last) as from_chars reads
// it in the format, or 0 when there is none.
inline std::size_t NumberLength(const char* first, const char* last, std::chars_format format) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  for (const char* word : {"infinity", "inf", "nan"}) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) >= n && strncasecmp(p, word, n) == 0)
      return static_cast<std::size_t>(p + n - first);
  }
  const char* digits = p;
  while (p < last && IsDigit(*p)) ++p;
  bool any = p > digits;
  if (p < last && *p == '.') {
    const char* after = ++p;
    while (p < last && IsDigit(*p)) ++p;
    any = any || p > after;
    if (!any) return 0;
  }
  if (!any) return 0;
  const bool may_exponent = format != std::chars_format::fixed;
  if (may_exponent && p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    const char* exp_digits = e;
    while (e < last && IsDigit(*e)) ++e;
    if (e > exp_digits) p = e;
  }
  return static_cast<std::size_t>(p - first);
}

template <class Float>
std::from_chars_result Parse(const char* first, const char* last, Float& value,
                             std::chars_format format) {
  const std::size_t n = NumberLength(first, last, format);
  if (n == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, n);
  errno = 0;
  char* end = nullptr;
  // Straight to the type: parsing wider and narrowing would round twice.
  const Float parsed = sizeof(Float) == sizeof(double) ? std::strtod(text.c_str(), &end)
                                                       : std::strtold(text.c_str(), &end);
  const bool range_error = errno == ERANGE;
  // Out of range: too large for the type, or so small that nothing of it is
  // left; a subnormal result is a value.
  if (range_error && (std::isinf(parsed) || parsed == 0))
    return {first + n, std::errc::result_out_of_range};
  value = parsed;
  return {first + n, std::errc()};
}

}  // namespace beresta::web::compat

namespace std {

inline to_chars_result to_chars(char* first, char* last, long double value, chars_format format,
                                int precision) {
  if (format == chars_format::fixed)
    return beresta::web::compat::Print(first, last, "%.*Lf", precision, value);
  return beresta::web::compat::Scientific(first, last, value, precision);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return to_chars(first, last, static_cast<long double>(value), format, precision);
}

inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format format = chars_format::general) {
  return beresta::web::compat::Parse(first, last, value, format);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return beresta::web::compat::Parse(first, last, value, format);
}

}  // namespace std
