// Floating-point std::to_chars and std::from_chars for the web build, whose
// C++ library (that of Emscripten 3.1.6) has only the integer ones. Built on
// the C library's printf and strtod, which always use "." as the decimal
// mark there; forced into every web translation unit by the web CMakeLists.
// Only the forms the core uses are given. Reading is exact; that printf
// writes a long double through double, which gives the same 15 significant
// digits unless the value lies within a double's rounding of a tie.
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
  const char* spec = format == chars_format::fixed ? "%.*Lf" : "%.*Le";
  return beresta::web::compat::Print(first, last, spec, precision, value);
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
