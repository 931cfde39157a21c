#include "base/float80.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#if LDBL_MANT_DIG != 113 && defined(__GLIBC__) && defined(__SIZEOF_FLOAT128__) && !__HAVE_FLOAT128
// The C library has it whichever compiler builds this; its header declares it
// only to GCC.
extern "C" __float128 strtof128(const char* text, char** end) noexcept;
#endif

namespace beresta {
namespace {

using u128 = Float80::u128;

// A whole number of any size, least significant 32 bits first: the exact
// values of decimal texts and of binary fractions, for the rare decisions
// that need them whole.
class Big {
 public:
  explicit Big(u128 value = 0) {
    while (value) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  bool IsZero() const { return limbs_.empty(); }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }
  void MultiplyByPowerOfFive(int n) {
    for (; n >= 13; n -= 13) MultiplyAdd(1220703125);  // 5^13
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    if (rest > 1) MultiplyAdd(rest);
  }
  void ShiftLeft(int n) {
    if (IsZero() || n <= 0) return;
    const auto words = static_cast<std::size_t>(n / 32);
    const int bits = n % 32;
    if (bits) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - bits);
        limb = (limb << bits) | carry;
        carry = next;
      }
      if (carry) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), words, 0);
  }
  // Divides by divisor, returning the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      rest = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  friend int Compare(const Big& a, const Big& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other, which is not larger.
  void Subtract(const Big& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t take = (i < other.limbs_.size() ? other.limbs_[i] : 0) + borrow;
      borrow = limbs_[i] < take ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - take);
    }
    Trim();
  }
  void ShiftRightOne() {
    std::uint32_t carry = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint32_t next = limbs_[i] << 31;
      limbs_[i] = (limbs_[i] >> 1) | carry;
      carry = next;
    }
    Trim();
  }
  int BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * limbs_.size()) - __builtin_clz(limbs_.back());
  }

  // The decimal digits, most significant first ("" for 0).
  std::string Decimal() const {
    Big rest = *this;
    std::string reversed;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.Divide(1000000000);
      for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// digits * 10^k against sig * 2^exp2: -1, 0 or 1. digits holds no leading
// zero and is not empty.
int CompareDecimal(const std::string& digits, long k, u128 sig, long exp2) {
  Big left(0);
  for (std::size_t i = 0; i < digits.size(); i += 9) {
    const std::size_t n = std::min<std::size_t>(9, digits.size() - i);
    std::uint32_t chunk = 0, scale = 1;
    for (std::size_t j = 0; j < n; ++j, scale *= 10)
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + j] - '0');
    left.MultiplyAdd(scale, chunk);
  }
  Big right(sig);
  // 10^k = 5^k * 2^k: each power goes to the side where it multiplies.
  if (k >= 0) {
    left.MultiplyByPowerOfFive(static_cast<int>(k));
  } else {
    right.MultiplyByPowerOfFive(static_cast<int>(-k));
  }
  const long twos = exp2 - k;  // left * 2^k against right * 2^exp2
  if (twos >= 0) {
    right.ShiftLeft(static_cast<int>(twos));
  } else {
    left.ShiftLeft(static_cast<int>(-twos));
  }
  return Compare(left, right);
}

// isqrt of n < 2^128.
std::uint64_t SquareRoot(u128 n, u128& remainder) {
  auto r = static_cast<u128>(std::sqrt(static_cast<double>(n)));
  if (r >> 64) r = ~0ull;
  if (r) r = (r + n / r) / 2;
  if (r >> 64) r = ~0ull;
  while (r * r > n) --r;
  while (r < ~0ull && (r + 1) * (r + 1) <= n) ++r;
  remainder = n - r * r;
  return static_cast<std::uint64_t>(r);
}

// The text's value rounded to IEEE binary128, whose 113 bits decide the
// 64 of the result except at the midpoints between two results.
u128 ReadBinary128(const std::string& text) {
#if LDBL_MANT_DIG == 113
  return __builtin_bit_cast(u128, std::strtold(text.c_str(), nullptr));
#elif defined(__GLIBC__) && defined(__SIZEOF_FLOAT128__)
  const __float128 wide = strtof128(text.c_str(), nullptr);
  u128 bits;
  std::memcpy(&bits, &wide, sizeof bits);
  return bits;
#else
  // A long double that is the x87's own: read exactly rounded already.
  return Float80(std::strtold(text.c_str(), nullptr)).ToBinary128();
#endif
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

// floor(a / b) where it is below 2^127, bit by bit from the top; a is left
// as the remainder.
u128 DivideToSmall(Big& a, const Big& b) {
  int bit = a.BitLength() - b.BitLength();
  if (bit < 0) return 0;
  Big shifted = b;
  shifted.ShiftLeft(bit);
  u128 quotient = 0;
  for (; bit >= 0; --bit) {
    if (Compare(a, shifted) >= 0) {
      a.Subtract(shifted);
      quotient |= static_cast<u128>(1) << bit;
    }
    shifted.ShiftRightOne();
  }
  return quotient;
}

// The first `count` significant digits (up to 37) of m * 2^q, rounded to
// nearest even from the exact value, and the power of ten of the first:
// value / 10^t for t that leaves `count` digits, by one division whose
// quotient is small.
std::string LeadingDigits(std::uint64_t m, int q, int count, long& exponent10) {
  u128 limit = 1;
  for (int i = 0; i < count; ++i) limit *= 10;  // 10^count
  const int e2 = q + 64 - __builtin_clzll(m);   // the value is below 2^e2
  // floor(log10(2^(e2 - 1))), the exponent or one below it.
  long e10 = static_cast<long>((static_cast<std::int64_t>(e2 - 1) * 1262611) >> 22);
  for (;;) {
    const long t = e10 - (count - 1);  // the quotient's last digit has weight 10^t
    Big a(m), b(1);
    if (t < 0) {
      a.MultiplyByPowerOfFive(static_cast<int>(-t));
    } else {
      b.MultiplyByPowerOfFive(static_cast<int>(t));
    }
    const long twos = q - t;
    if (twos > 0) {
      a.ShiftLeft(static_cast<int>(twos));
    } else {
      b.ShiftLeft(static_cast<int>(-twos));
    }
    u128 quotient = DivideToSmall(a, b);
    if (quotient >= limit) {
      ++e10;
      continue;
    }
    if (quotient < limit / 10) {
      --e10;
      continue;
    }
    a.ShiftLeft(1);  // the remainder against half the divisor
    const int half = Compare(a, b);
    if (half > 0 || (half == 0 && (quotient & 1))) ++quotient;
    if (quotient == limit) {
      quotient = limit / 10;
      ++e10;
    }
    exponent10 = e10;
    std::string digits(static_cast<std::size_t>(count), '0');
    for (std::size_t i = digits.size(); i-- > 0; quotient /= 10)
      digits[i] = static_cast<char>('0' + static_cast<int>(quotient % 10));
    return digits;
  }
}

}  // namespace

Float80 Sqrt(Float80 x) {
  if (x.IsNan()) return Float80::FromBits(x.SignExponent(), x.Mantissa() | (1ull << 62));
  if (x.IsZero()) return x;
  if (x.Negative()) return Float80::Indefinite();
  if (x.IsInf()) return x;
  const int shift = __builtin_clzll(x.Mantissa());
  const std::uint64_t m = x.Mantissa() << shift;
  const int e = x.Exp2() - shift;  // x = m * 2^e
  // An even power of two outside the root, 127 or 128 bits inside it.
  const int inside = (e & 1) ? 63 : 64;
  u128 remainder;
  const std::uint64_t root = SquareRoot(static_cast<u128>(m) << inside, remainder);
  // The root's fraction is never exactly a half: above it when the
  // remainder exceeds the root.
  const u128 sig = (static_cast<u128>(root) << 1) | (remainder > root ? 1 : 0);
  return Float80::Round(false, (e - inside) / 2 - 1, sig, remainder != 0);
}

Float80 Exp(Float80 x) {
  return Float80(std::exp(static_cast<long double>(x)));
}
Float80 Log(Float80 x) {
  return Float80(std::log(static_cast<long double>(x)));
}
Float80 Sin(Float80 x) {
  return Float80(std::sin(static_cast<long double>(x)));
}
Float80 Cos(Float80 x) {
  return Float80(std::cos(static_cast<long double>(x)));
}

std::to_chars_result ToCharsScientific(char* first, char* last, Float80 value, int precision) {
  std::string text;
  if (value.Negative() && !value.IsNan()) text += '-';
  if (value.IsNan()) {
    text += value.Negative() ? "-nan" : "nan";
  } else if (value.IsInf()) {
    text += "inf";
  } else {
    const auto wanted = static_cast<std::size_t>(precision) + 1;
    std::string digits;
    long exponent10 = 0;
    if (value.IsZero()) {
      digits.assign(wanted, '0');
    } else if (wanted <= 37) {
      digits = LeadingDigits(value.Mantissa(), value.Exp2(), static_cast<int>(wanted), exponent10);
    } else {
      // The exact decimal value: m * 2^q is m * 5^-q * 10^q for q < 0.
      const int q = value.Exp2();
      Big n(value.Mantissa());
      long shift10 = 0;
      if (q >= 0) {
        n.ShiftLeft(q);
      } else {
        n.MultiplyByPowerOfFive(-q);
        shift10 = q;
      }
      const std::string all = n.Decimal();
      exponent10 = static_cast<long>(all.size()) - 1 + shift10;
      if (all.size() <= wanted) {
        digits = all + std::string(wanted - all.size(), '0');
      } else {
        digits = all.substr(0, wanted);
        const char next = all[wanted];
        const bool more = all.find_first_not_of('0', wanted + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (more || ((digits.back() - '0') & 1)))) {
          std::size_t i = digits.size();
          while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
          if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent10;
          } else {
            ++digits[i - 1];
          }
        }
      }
    }
    text += digits[0];
    if (precision > 0) {
      text += '.';
      text.append(digits, 1, std::string::npos);
    }
    text += 'e';
    text += exponent10 < 0 ? '-' : '+';
    const long magnitude = exponent10 < 0 ? -exponent10 : exponent10;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  }
  if (text.size() > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

std::from_chars_result FromChars(const char* first, const char* last, Float80& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  if (StartsWithWord(p, last, "inf")) {
    p += StartsWithWord(p, last, "infinity") ? 8 : 3;
    value = Float80::Infinity(negative);
    return {p, std::errc()};
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    value = Float80::FromBits(negative ? 0xffff : 0x7fff, Float80::kTop | (1ull << 62));
    return {p, std::errc()};
  }
  // value = digits * 10^k, digits without leading or trailing zeros.
  std::string digits;
  long k = 0;
  bool any = false;
  for (; p < last && IsDigit(*p); ++p) {
    any = true;
    if (!digits.empty() || *p != '0') digits += *p;
  }
  if (p < last && *p == '.') {
    for (++p; p < last && IsDigit(*p); ++p) {
      any = true;
      --k;
      if (!digits.empty() || *p != '0') digits += *p;
    }
  }
  if (!any) return {first, std::errc::invalid_argument};
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    const bool negative_exponent = e < last && *e == '-';
    if (e < last && (*e == '-' || *e == '+')) ++e;
    if (e < last && IsDigit(*e)) {
      constexpr long kFar = 1'000'000'000;  // far beyond every value's reach
      long exponent = 0;
      for (; e < last && IsDigit(*e); ++e) {
        if (exponent < kFar) exponent = exponent * 10 + (*e - '0');
      }
      k += negative_exponent ? -exponent : exponent;
      p = e;
    }
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++k;
  }
  if (digits.empty()) {
    value = Float80::Zero(negative);
    return {p, std::errc()};
  }

  const u128 wide = ReadBinary128(digits + "e" + std::to_string(k));
  const auto field = static_cast<int>((wide >> 112) & 0x7fff);
  const u128 fraction = wide & ((static_cast<u128>(1) << 112) - 1);
  if (field == 0x7fff || (field == 0 && fraction == 0)) return {p, std::errc::result_out_of_range};
  const u128 sig = field ? fraction | (static_cast<u128>(1) << 112) : fraction;
  const int exp2 = (field ? field : 1) - Float80::kBias - 112;
  // [2^-16383, 2^-16382), the denormals' top binade, is the C library's
  // own: it rounds to the denormal's 63 bits from the 64 it computed first,
  // as if the bit below those 64 were not there (it still counts to tell a
  // number that rounds up to the least normal one). The desktop reads so,
  // and so does this.
  if ((field == 0 && (fraction >> 111)) || (field == 1 && fraction == 0)) {
    const int order = CompareDecimal(digits, k, sig, exp2);
    // The exact value's bits down to 2^-16494 and whether any lie below.
    const u128 bits = order < 0 ? sig - 1 : sig;
    bool more = order != 0;
    if (bits >> 111 && !(bits >> 112)) {
      const auto m = static_cast<std::uint64_t>(bits >> 48);  // units of 2^-16446
      const bool below = ((bits >> 47) & 1) != 0;
      more = more || (bits & ((static_cast<u128>(1) << 47) - 1)) != 0;
      u128 denormal = m >> 1;
      const bool half = (m & 1) != 0;
      if (half && (more || (denormal & 1))) ++denormal;
      const bool tiny = !(m == ~0ull && below);
      if (tiny && (half || more)) return {p, std::errc::result_out_of_range};
      value = denormal >> 63
                  ? Float80::FromBits(negative ? 0x8001 : 1, Float80::kTop)
                  : Float80::FromBits(negative ? 0x8000 : 0, static_cast<std::uint64_t>(denormal));
      return {p, std::errc()};
    }
  }
  Float80 result = Float80::Round(negative, exp2, sig, false);
  // Where the 113 bits fall on a midpoint the decimal value itself decides.
  const int top = exp2 + Float80::BitLength(sig) - 1;
  const int lsb = top + Float80::kBias < 1 ? 1 - Float80::kBias - 63 : top - 63;
  const int shift = lsb - exp2;
  if (shift > 0 && ((sig >> (shift - 1)) & 1) &&
      (sig & ((static_cast<u128>(1) << (shift - 1)) - 1)) == 0) {
    const int order = CompareDecimal(digits, k, sig, exp2);
    if (order > 0) result = Float80::Round(negative, exp2, sig, true);
    if (order < 0) result = Float80::Round(negative, exp2 - 1, sig * 2 - 1, true);
  }
  if (result.IsInf()) return {p, std::errc::result_out_of_range};
  // An underflow: below the normal range after rounding to 64 bits as if
  // the exponent had no bound, and not exact.
  if (result.ExponentField() == 0) {
    if (result.IsZero() || CompareDecimal(digits, k, result.Mantissa(), result.Exp2()) != 0)
      return {p, std::errc::result_out_of_range};
  } else if (result.ExponentField() == 1 && result.Mantissa() == Float80::kTop) {
    // The smallest normal number, rounded up from below it.
    const u128 below = (static_cast<u128>(1) << 65) - 1;  // 2^-16382 less a quarter unit
    if (CompareDecimal(digits, k, below, 1 - Float80::kBias - 64 - 1) < 0)
      return {p, std::errc::result_out_of_range};
  }
  value = result;
  return {p, std::errc()};
}

}  // namespace beresta
