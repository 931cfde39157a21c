#include "base/exact_number.h"

#include <array>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace beresta {

#if defined(__SIZEOF_INT128__)

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kLow15 = 100'000'000'000'000;  // 10^14
constexpr std::uint64_t kHigh15 = 10 * kLow15;         // 10^15

// 5^0 .. 5^55, the largest power below 2^128.
constexpr int kMaxPow5 = 55;
constexpr std::array<u128, kMaxPow5 + 1> kPow5 = [] {
  std::array<u128, kMaxPow5 + 1> table{};
  table[0] = 1;
  for (int i = 1; i <= kMaxPow5; ++i) table[static_cast<std::size_t>(i)] = table[i - 1] * 5;
  return table;
}();

// 10^0 .. 10^27, every one exact in an Extended.
constexpr int kMaxPow10 = 27;
constexpr std::array<Extended, kMaxPow10 + 1> kPow10 = [] {
  std::array<Extended, kMaxPow10 + 1> table{};
  table[0] = 1;
  for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
  return table;
}();

int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high) return 128 - __builtin_clzll(high);
  const auto low = static_cast<std::uint64_t>(x);
  return low ? 64 - __builtin_clzll(low) : 0;
}

// How the discarded part of a quotient compares with a half unit.
enum class Rest { kNone, kBelowHalf, kHalf, kAboveHalf };

// A number of 192 bits, least significant word first.
struct Wide {
  std::uint64_t w[3];

  // The 64 bits from bit `from` on.
  std::uint64_t Bits(int from) const {
    const int limb = from / 64, offset = from % 64;
    const std::uint64_t low = limb < 3 ? w[limb] : 0;
    const std::uint64_t high = limb + 1 < 3 ? w[limb + 1] : 0;
    return offset ? (low >> offset) | (high << (64 - offset)) : low;
  }
  bool Bit(int at) const { return (w[at / 64] >> (at % 64)) & 1; }
  // Whether any of the bits below `count` is set.
  bool AnyBelow(int count) const {
    for (int i = 0; i < 3 && count > 0; ++i, count -= 64) {
      const std::uint64_t mask = count >= 64 ? ~0ull : (1ull << count) - 1;
      if (w[i] & mask) return true;
    }
    return false;
  }
};

Wide Multiply(std::uint64_t m, u128 f) {
  const u128 low = static_cast<u128>(m) * static_cast<std::uint64_t>(f);
  const u128 high = static_cast<u128>(m) * static_cast<std::uint64_t>(f >> 64);
  const u128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
  return {{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
           static_cast<std::uint64_t>((high >> 64) + (middle >> 64))}};
}

enum class Reach { kOk, kTooLarge, kOutOfReach };

// floor(m * 2^q / 10^(e - 14)) in `whole` with the rest's class, for
// -41 <= e <= 38; kTooLarge when the quotient does not fit 64 bits.
Reach Quotient(std::uint64_t m, int q, int e, std::uint64_t& whole, Rest& rest) {
  const int k = 14 - e;  // m * 2^q * 10^k
  if (k >= 0) {
    assert(k <= kMaxPow5);
    const Wide p = Multiply(m, kPow5[static_cast<std::size_t>(k)]);  // times 2^(q + k)
    const int shift = q + k;
    if (shift >= 0) {
      if (shift >= 64 || p.w[1] || p.w[2] || (shift && (p.w[0] >> (64 - shift))))
        return Reach::kTooLarge;
      whole = p.w[0] << shift;
      rest = Rest::kNone;
      return Reach::kOk;
    }
    const int s = -shift;
    if (s > 192) {  // all of p lies below the unit
      whole = 0;
      rest = Rest::kBelowHalf;
      return Reach::kOk;
    }
    if (p.Bits(s + 64) || p.Bits(s + 128)) return Reach::kTooLarge;
    whole = p.Bits(s);
    const bool half = p.Bit(s - 1);
    const bool below = p.AnyBelow(s - 1);
    rest =
        half ? (below ? Rest::kAboveHalf : Rest::kHalf) : (below ? Rest::kBelowHalf : Rest::kNone);
    return Reach::kOk;
  }
  // Divided by 10^j: the value is an integer of up to 128 bits, or has a
  // few fractional bits that go into the divisor.
  const int j = -k;
  if (q > 64) return Reach::kOutOfReach;
  const u128 numerator = q >= 0 ? static_cast<u128>(m) << q : static_cast<u128>(m);
  u128 divisor = kPow5[static_cast<std::size_t>(j)] << j;
  if (q < 0) {
    if (BitLength(divisor) - q > 127) return Reach::kOutOfReach;
    divisor <<= -q;
  }
  const u128 quotient = numerator / divisor;
  if (quotient >> 64) return Reach::kTooLarge;
  whole = static_cast<std::uint64_t>(quotient);
  const u128 remainder = numerator % divisor;
  const u128 other = divisor - remainder;  // remainder against half the divisor, without overflow
  rest = remainder == 0       ? Rest::kNone
         : remainder < other  ? Rest::kBelowHalf
         : remainder == other ? Rest::kHalf
                              : Rest::kAboveHalf;
  return Reach::kOk;
}

// The mantissa and exponent of a positive finite Extended.
void Decompose(Extended magnitude, std::uint64_t& m, int& q) {
#if BERESTA_SOFT_EXTENDED
  // The significand and its weight, as the type holds them.
  const int shift = __builtin_clzll(magnitude.Mantissa());
  m = magnitude.Mantissa() << shift;
  q = magnitude.Exp2() - shift;
#elif defined(__x86_64__) || defined(__i386__)
  // The x87 extended format: 64 bits of mantissa with its integer bit, then
  // 15 bits of biased exponent (0 for denormals, which count as 1).
  std::uint64_t mantissa;
  std::uint16_t exponent;
  std::memcpy(&mantissa, &magnitude, sizeof mantissa);
  std::memcpy(&exponent, reinterpret_cast<const char*>(&magnitude) + 8, sizeof exponent);
  const int biased = exponent & 0x7fff;
  assert(mantissa != 0);
  const int shift = __builtin_clzll(mantissa);
  m = mantissa << shift;
  q = (biased ? biased : 1) - 16383 - 63 - shift;
#else
  int e2;
  const Extended fraction = std::frexp(magnitude, &e2);  // in [0.5, 1)
  m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  q = e2 - 64;
#endif
}

}  // namespace

bool ExactFifteenDigits(Extended magnitude, std::uint64_t& digits, int& exponent) {
  assert(magnitude > 0 && std::isfinite(magnitude));
  std::uint64_t m;
  int q;  // magnitude = m * 2^q, the top bit of m set
  Decompose(magnitude, m, q);
  const int e2 = q + 64;  // magnitude in [2^(e2 - 1), 2^e2)
  // floor(log10(2^(e2 - 1))), which is the decimal exponent or one below it
  // (1262611 / 2^22 is log10(2) to within 3e-8).
  int e = static_cast<int>((static_cast<std::int64_t>(e2 - 1) * 1262611) >> 22);
  for (int tries = 0; tries < 3; ++tries) {
    if (e < -41 || e > 38) return false;
    std::uint64_t whole = 0;
    Rest rest = Rest::kNone;
    const Reach reach = Quotient(m, q, e, whole, rest);
    if (reach == Reach::kOutOfReach) return false;
    if (reach == Reach::kTooLarge || whole >= kHigh15) {
      ++e;
      continue;
    }
    if (whole < kLow15) {
      --e;
      continue;
    }
    if (rest == Rest::kAboveHalf || (rest == Rest::kHalf && (whole & 1))) ++whole;
    if (whole == kHigh15) {
      whole = kLow15;
      ++e;
    }
    digits = whole;
    exponent = e;
    return true;
  }
  return false;
}

bool ExactScaled(std::uint64_t digits, int power, Extended& value) {
  assert(digits != 0);
  // Both factors are exact in the type (digits below 2^64, 10^27 = 5^27 *
  // 2^27 with 5^27 below 2^64), and one multiplication or division rounds
  // correctly: the Extended operations round to the full 64 bits, which
  // is the precision the x87 unit is left in by the C runtimes we build for
  // (and Float80's).
  if (power < -kMaxPow10 || power > kMaxPow10) return false;
  const Extended scale = kPow10[static_cast<std::size_t>(power < 0 ? -power : power)];
  const auto exact = static_cast<Extended>(digits);
  value = power < 0 ? exact / scale : exact * scale;
  return true;
}

#else

bool ExactFifteenDigits(Extended, std::uint64_t&, int&) {
  return false;
}

bool ExactScaled(std::uint64_t, int, Extended&) {
  return false;
}

#endif

}  // namespace beresta
