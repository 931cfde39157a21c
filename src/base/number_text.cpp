#include "base/number_text.h"

#include <array>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/exact_number.h"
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

// The rule as written: the digits gathered and read by the library.
bool ReadNumberPlain(std::string_view text, long double& value, bool* overflow) {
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

// A number of up to 19 significant digits, with a decimal mark but no
// exponent, whose value the exact arithmetic reaches; false for any other
// text (which the plain reader then decides, errors included).
bool ReadNumberFast(std::string_view text, long double& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
  const char* const first = p;
  std::uint64_t digits = 0;
  while (p < end && digit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::size_t count = static_cast<std::size_t>(p - first);
  std::size_t fraction = 0;
  if (p < end && (*p == ',' || *p == '.')) {
    const char* const mark = ++p;
    while (p < end && digit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    fraction = static_cast<std::size_t>(p - mark);
    count += fraction;
  }
  if (p != end || count == 0 || fraction > 27) return false;
  if (count > 19) {
    // Leading zeros do not count; more significant digits would not fit.
    std::size_t zeros = 0;
    for (const char* c = first; c < end && (*c == '0' || *c == ',' || *c == '.'); ++c)
      zeros += *c == '0';
    if (count - zeros > 19) return false;
  }
  if (digits == 0) {
    value = negative ? -0.0L : 0.0L;
    return true;
  }
  long double magnitude;
  if (!ExactScaled(digits, -static_cast<int>(fraction), magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool ReadNumber(std::string_view text, long double& value, bool* overflow, NumberPath path) {
  if (path == NumberPath::kFast && ReadNumberFast(text, value)) {
    if (overflow) *overflow = false;
    return true;
  }
  return ReadNumberPlain(text, value, overflow);
}

long double ToFloat(std::string_view text, NumberPath path) {
  long double value;
  bool overflow;
  if (!ReadNumber(text, value, &overflow, path)) {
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

namespace {

// The 15 significant digits of a finite non-zero value, trailing zeros
// dropped, and the power of ten of the first digit.
struct Significant {
  char digits[16];
  std::size_t size = 0;
  int exponent = 0;
};

// The rule as written: the library's scientific form, taken apart.
void SignificantPlain(long double magnitude, Significant& out) {
  constexpr int kDigits = 15;
  char buffer[64];
  const auto conversion = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                        std::chars_format::scientific, kDigits - 1);
  const std::string_view sci(buffer,
                             static_cast<std::size_t>(conversion.ptr - buffer));  // "d.dddde-XX"
  const std::size_t e = sci.find('e');
  out.size = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (sci[i] != '.') out.digits[out.size++] = sci[i];
  }
  out.exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
}

// "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> table{};
  for (int i = 0; i < 100; ++i) {
    table[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    table[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return table;
}();

bool SignificantFast(long double magnitude, Significant& out) {
  std::uint64_t n;
  if (!ExactFifteenDigits(magnitude, n, out.exponent)) return false;
  // Two digits at a time, from the last.
  char* at = out.digits + 15;
  for (int pair = 0; pair < 7; ++pair, n /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[static_cast<std::size_t>(2 * (n % 100))], 2);
  }
  *--at = static_cast<char>('0' + n);
  out.size = 15;
  return true;
}

}  // namespace

namespace {

char* WriteFinite(char* out, long double value, NumberPath path) {
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  const auto zeros = [&out](std::size_t count) {
    std::memset(out, '0', count);
    out += count;
  };
  if (std::signbit(value)) *out++ = '-';
  Significant sig;
  const long double magnitude = std::fabs(value);
  if (path != NumberPath::kFast || !SignificantFast(magnitude, sig))
    SignificantPlain(magnitude, sig);
  std::size_t size = sig.size;
  while (size > 1 && sig.digits[size - 1] == '0') --size;
  const std::string_view digits(sig.digits, size);

  constexpr int kDigits = 15;
  const int k = sig.exponent + 1;  // digits before the decimal mark
  if (k >= -3 && k <= kDigits) {
    if (k > 0) {
      const std::size_t whole = static_cast<std::size_t>(k);
      if (digits.size() <= whole) {
        put(digits);
        zeros(whole - digits.size());
      } else {
        put(digits.substr(0, whole));
        *out++ = ',';
        put(digits.substr(whole));
      }
    } else {
      put("0,");
      zeros(static_cast<std::size_t>(-k));
      put(digits);
    }
  } else {
    *out++ = digits[0];
    if (digits.size() > 1) {
      *out++ = ',';
      put(digits.substr(1));
    }
    *out++ = 'E';
    char exponent[8];
    const auto written = std::to_chars(exponent, exponent + sizeof exponent, k - 1);
    put(std::string_view(exponent, static_cast<std::size_t>(written.ptr - exponent)));
  }
  return out;
}

}  // namespace

std::size_t WriteNumberInto(char* buffer, long double value, NumberPath path) {
  char* out = buffer;
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  if (std::isnan(value)) {
    put("NAN");
  } else if (std::isinf(value)) {
    put(value < 0 ? "-INF" : "INF");
  } else if (value == 0) {
    put("0");
  } else {
    out = WriteFinite(out, value, path);
  }
  assert(out <= buffer + kNumberTextRoom);
  return static_cast<std::size_t>(out - buffer);
}

void WriteNumberTo(std::string& out, long double value, NumberPath path) {
  char buffer[kNumberTextRoom];
  out.assign(buffer, WriteNumberInto(buffer, value, path));
}

std::string WriteNumber(long double value, NumberPath path) {
  std::string out;
  WriteNumberTo(out, value, path);
  return out;
}

}  // namespace beresta
