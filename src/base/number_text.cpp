#include "base/number_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/float_errors.h"
#include "base/platform.h"
#include "base/text.h"

namespace beresta {
namespace {

// Exponents past this magnitude are settled without conversion: no value
// with fewer than this many digits can bring them back into range.
constexpr std::int64_t kExponentLimit = 100000000;

// Converts 0.<digits> times 10^exponent; digits has no leading zero.
bool ConvertScaled(const std::string& digits, std::int64_t exponent, long double& value) {
  return platform::ReadLongDouble("0." + digits + "e" + std::to_string(exponent), value);
}

}  // namespace

bool ReadNumber(std::string_view text, long double& value, bool* overflow) {
  if (overflow) *overflow = false;
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view s = text.substr(begin, end - begin);

  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // Significant digits (leading zeros dropped) and the count of digits that
  // stand before the decimal mark among them.
  std::string digits;
  std::int64_t pointShift = 0;
  bool anyDigit = false;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    anyDigit = true;
    if (digits.empty() && s[i] == '0') continue;
    digits += s[i];
    ++pointShift;
  }
  if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      anyDigit = true;
      if (digits.empty() && s[i] == '0') {
        --pointShift;
        continue;
      }
      digits += s[i];
    }
  }
  if (!anyDigit) return false;

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != s.size()) return false;

  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    value = negative ? -0.0L : 0.0L;
    return true;
  }
  // The value is 0.<digits> times 10^scale, so its magnitude is below 10^scale.
  const std::int64_t scale = pointShift + exponent;
  long double magnitude = 0;
  const auto too_large = [overflow] {
    if (overflow) *overflow = true;
    return false;
  };
  if (scale > kExponentLimit) return too_large();
  if (scale < -kExponentLimit) {
    magnitude = 0;
  } else if (!ConvertScaled(digits, scale, magnitude)) {
    if (scale > 0) return too_large();  // no value above 1 is out of range otherwise
    // Too small for a normal number: convert it a fixed factor larger and
    // scale it down, so that it underflows quietly to a denormal or 0.
    constexpr int kShift = 64;
    if (!ConvertScaled(digits, scale + kShift, magnitude)) magnitude = 0;
    magnitude *= 1e-64L;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

long double ToFloat(std::string_view text) {
  long double value;
  bool overflow;
  if (!ReadNumber(text, value, &overflow)) {
    if (overflow) RaiseOverflow();
    RaiseConversionError(text);
  }
  return value;
}

double ToDouble(std::string_view text) {
  const long double value = ToFloat(text);
  if (std::fabs(value) > DBL_MAX) {
    // Up to half a unit in the last place above DBL_MAX still rounds down;
    // the cast of anything beyond would be undefined.
    const long double limit = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 970);
    if (std::fabs(value) >= limit) RaiseOverflow();
    return value < 0 ? -DBL_MAX : DBL_MAX;
  }
  return static_cast<double>(value);
}

std::string WriteNumber(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  constexpr int kDigits = 15;
  char buffer[64];
  const auto conversion = std::to_chars(buffer, buffer + sizeof buffer, value,
                                        std::chars_format::scientific, kDigits - 1);
  const std::string_view sci(buffer,
                             static_cast<std::size_t>(conversion.ptr - buffer));  // "-d.dddde-XX"

  std::string out;
  std::size_t i = 0;
  if (sci[i] == '-') {
    out += '-';
    ++i;
  }
  std::string digits;
  std::size_t e = sci.find('e');
  for (; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int k = exponent + 1;  // digits before the decimal mark
  if (k >= -3 && k <= kDigits) {
    if (k > 0) {
      const std::size_t whole = static_cast<std::size_t>(k);
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
      } else {
        out.append(digits, 0, whole);
        out += ',';
        out.append(digits, whole);
      }
    } else {
      out += "0,";
      out.append(static_cast<std::size_t>(-k), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += ',';
    out.append(digits, 1);
  }
  out += 'E';
  out += std::to_string(k - 1);
  return out;
}

}  // namespace beresta
