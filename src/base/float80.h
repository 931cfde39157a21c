// The x87's 80-bit extended type in integers, for builds whose long double
// is another type (WebAssembly's is IEEE binary128): a sign, a 15-bit
// exponent and a 64-bit significand with its integer bit, denormals,
// infinities and NaNs as the x87 makes them, and every operation rounded
// to nearest even at 64 bits, as the desktop's long double is computed
// (Linux and Windows leave the x87 at its full precision). Held in the
// x87's own layout, so that its bits compare with the hardware's.
//
// Only the canonical encodings are made; the x87's pseudo-denormals,
// unnormals and pseudo-NaNs, which no operation yields, are not handled.
#pragma once

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace beresta {

class Float80 {
 public:
  using u128 = unsigned __int128;

  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxExponent = 0x7fff;
  static constexpr std::uint64_t kTop = 1ull << 63;

  constexpr Float80() = default;
  template <typename I>
  requires std::is_integral_v<I>
  constexpr Float80(I value) {  // NOLINT: numbers convert as the built-in ones do
    if constexpr (std::is_signed_v<I>) {
      const bool negative = value < 0;
      const auto magnitude =
          negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
      *this = magnitude ? Round(negative, 0, magnitude, false) : Zero(false);
    } else {
      const auto magnitude = static_cast<std::uint64_t>(value);
      *this = magnitude ? Round(false, 0, magnitude, false) : Zero(false);
    }
  }
  constexpr Float80(double value) : Float80(FromDouble(value)) {}          // NOLINT: exact
  constexpr Float80(float value) : Float80(static_cast<double>(value)) {}  // NOLINT: exact
#if LDBL_MANT_DIG == 113
  // Rounded to nearest even; a literal such as 0.0001L is read to 113 bits
  // first, so its rounding twice must be checked where it matters.
  constexpr Float80(long double value)  // NOLINT: numbers convert as the built-in ones do
      : Float80(FromBinary128(__builtin_bit_cast(u128, value))) {}
#elif LDBL_MANT_DIG == 64
  Float80(long double value) {  // NOLINT: the same type, bit for bit
    std::memcpy(&mantissa_, &value, sizeof mantissa_);
    std::memcpy(&sign_exponent_, reinterpret_cast<const char*>(&value) + 8, sizeof sign_exponent_);
  }
#endif

  static constexpr Float80 FromBits(std::uint16_t sign_exponent, std::uint64_t mantissa) {
    Float80 x;
    x.sign_exponent_ = sign_exponent;
    x.mantissa_ = mantissa;
    return x;
  }
  constexpr std::uint16_t SignExponent() const {
    return sign_exponent_;
  }
  constexpr std::uint64_t Mantissa() const {
    return mantissa_;
  }

  // IEEE binary128 (long double in WebAssembly, __float128 elsewhere):
  // widening is exact, narrowing rounds to nearest even.
  static constexpr Float80 FromBinary128(u128 bits) {
    const bool negative = (bits >> 127) != 0;
    const auto exponent = static_cast<int>((bits >> 112) & 0x7fff);
    const u128 fraction = bits & ((static_cast<u128>(1) << 112) - 1);
    if (exponent == kMaxExponent) {
      if (fraction == 0) return Infinity(negative);
      // The payload's top bits, quiet.
      return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxExponent),
                      kTop | (1ull << 62) | static_cast<std::uint64_t>(fraction >> 49));
    }
    if (exponent == 0 && fraction == 0) return Zero(negative);
    const u128 significand = exponent ? fraction | (static_cast<u128>(1) << 112) : fraction;
    return Round(negative, (exponent ? exponent : 1) - kBias - 112, significand, false);
  }
  constexpr u128 ToBinary128() const {
    const u128 sign = static_cast<u128>(sign_exponent_ >> 15) << 127;
    const auto exponent = static_cast<u128>(sign_exponent_ & kMaxExponent);
    // The integer bit is implied there; a denormal's exponent field is 0 in
    // both, and both denormals have the same scale.
    const u128 fraction = static_cast<u128>(mantissa_ & ~kTop) << 49;
    return sign | (exponent << 112) | fraction;
  }

  explicit constexpr operator double() const {
    return ToDouble();
  }
  explicit constexpr operator float() const {
    return static_cast<float>(ToDouble());  // a double holds 53 bits: no second rounding at 24
  }
#if LDBL_MANT_DIG == 113
  explicit constexpr operator long double() const {
    return __builtin_bit_cast(long double, ToBinary128());
  }
#elif LDBL_MANT_DIG == 64
  explicit operator long double() const {
    long double value = 0;
    std::memcpy(&value, &mantissa_, sizeof mantissa_);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent_, sizeof sign_exponent_);
    return value;
  }
#endif
  // Toward zero, as a cast of the built-in type; a value out of the
  // target's range gives what the x87 gives for 64 bits (the integer
  // indefinite), cut to the target.
  template <typename I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) explicit constexpr operator I()
      const {
    if constexpr (std::is_signed_v<I>) {
      return static_cast<I>(TruncToInt64());
    } else {
      return static_cast<I>(TruncToUint64());
    }
  }

  constexpr bool Negative() const {
    return (sign_exponent_ & 0x8000) != 0;
  }
  constexpr int ExponentField() const {
    return sign_exponent_ & kMaxExponent;
  }
  constexpr bool IsNan() const {
    return ExponentField() == kMaxExponent && (mantissa_ << 1) != 0;
  }
  constexpr bool IsInf() const {
    return ExponentField() == kMaxExponent && (mantissa_ << 1) == 0;
  }
  constexpr bool IsFinite() const {
    return ExponentField() != kMaxExponent;
  }
  constexpr bool IsZero() const {
    return ExponentField() == 0 && mantissa_ == 0;
  }

  static constexpr Float80 Zero(bool negative) {
    return FromBits(negative ? 0x8000 : 0, 0);
  }
  static constexpr Float80 Infinity(bool negative) {
    return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxExponent), kTop);
  }
  static constexpr Float80 QuietNan(Float80 x) {
    x.mantissa_ |= 1ull << 62;
    return x;
  }
  static constexpr bool IsSignalling(Float80 x) {
    return x.IsNan() && !((x.mantissa_ >> 62) & 1);
  }
  // The x87's default NaN ("real indefinite"): negative and quiet.
  static constexpr Float80 Indefinite() {
    return FromBits(0xffff, kTop | (1ull << 62));
  }

  // sig * 2^exp2, plus a non-zero amount below sig's last bit when sticky,
  // rounded to nearest even at 64 bits (fewer for a denormal); past the
  // range it is infinite. sig is not 0.
  static constexpr Float80 Round(bool negative, int exp2, u128 sig, bool sticky) {
    const int length = BitLength(sig);
    const int top = exp2 + length - 1;  // the value is in [2^top, 2^(top + 1))
    int biased = top + kBias;
    const bool denormal = biased < 1;
    const int lsb = denormal ? 1 - kBias - 63 : top - 63;  // the weight of the result's last bit
    const int shift = lsb - exp2;
    u128 m;
    if (shift <= 0) {
      m = sig << -shift;  // exact; what sticky stands for is below half a unit
    } else {
      const bool half = shift <= 128 && ((sig >> (shift - 1)) & 1) != 0;
      const bool rest =
          sticky ||
          (shift > 128 ? sig != 0 : (sig & ((static_cast<u128>(1) << (shift - 1)) - 1)) != 0);
      m = shift >= 128 ? 0 : sig >> shift;
      if (half && (rest || (m & 1))) ++m;
    }
    if (denormal) {
      biased = m >> 63 ? 1 : 0;  // rounded up into the normal range
    } else if (m >> 64) {
      m >>= 1;
      ++biased;
    }
    if (biased >= kMaxExponent) return Infinity(negative);
    if (m == 0) return Zero(negative);
    return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased),
                    static_cast<std::uint64_t>(m));
  }

  // The significand and the weight of its last bit of a finite value
  // (value = sig * 2^exp2).
  constexpr int Exp2() const {
    return (ExponentField() ? ExponentField() : 1) - kBias - 63;
  }

  friend constexpr Float80 operator-(Float80 x) {
    x.sign_exponent_ ^= 0x8000;
    return x;
  }
  friend constexpr Float80 operator+(Float80 x) {
    return x;
  }
  friend constexpr Float80 operator+(Float80 a, Float80 b) {
    return Add(a, b, false);
  }
  friend constexpr Float80 operator-(Float80 a, Float80 b) {
    return Add(a, b, true);
  }
  friend constexpr Float80 operator*(Float80 a, Float80 b) {
    return Multiply(a, b);
  }
  friend constexpr Float80 operator/(Float80 a, Float80 b) {
    return Divide(a, b);
  }
  constexpr Float80& operator+=(Float80 b) {
    return *this = *this + b;
  }
  constexpr Float80& operator-=(Float80 b) {
    return *this = *this - b;
  }
  constexpr Float80& operator*=(Float80 b) {
    return *this = *this * b;
  }
  constexpr Float80& operator/=(Float80 b) {
    return *this = *this / b;
  }

  friend constexpr bool operator==(Float80 a, Float80 b) {
    return Order(a, b) == 0;
  }
  friend constexpr bool operator!=(Float80 a, Float80 b) {
    return Order(a, b) != 0;
  }
  friend constexpr bool operator<(Float80 a, Float80 b) {
    return Order(a, b) == -1;
  }
  friend constexpr bool operator>(Float80 a, Float80 b) {
    return Order(a, b) == 1;
  }
  friend constexpr bool operator<=(Float80 a, Float80 b) {
    const int o = Order(a, b);
    return o == -1 || o == 0;
  }
  friend constexpr bool operator>=(Float80 a, Float80 b) {
    const int o = Order(a, b);
    return o == 1 || o == 0;
  }

  static constexpr int BitLength(u128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high) return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(x);
    return low ? 64 - __builtin_clzll(low) : 0;
  }

  // How a value is made whole: toward zero, down, up, to nearest even.
  enum class Whole { kTrunc, kFloor, kCeil, kNearest };
  constexpr Float80 ToWhole(Whole mode) const {
    if (IsNan()) return QuietNan(*this);
    if (IsInf() || IsZero()) return *this;
    const int exponent = ExponentField() - kBias;  // of the integer bit
    if (exponent >= 63) return *this;              // whole already
    const int s = 63 - exponent;                   // the fraction's bits
    std::uint64_t whole = 0;
    bool half = false, rest = true;
    if (s < 64) {
      whole = mantissa_ >> s;
      half = ((mantissa_ >> (s - 1)) & 1) != 0;
      rest = (mantissa_ & ((1ull << (s - 1)) - 1)) != 0;
    } else if (s == 64) {
      half = (mantissa_ >> 63) != 0;
      rest = (mantissa_ & ~kTop) != 0;
    }
    const bool fraction = half || rest;
    bool up = false;
    switch (mode) {
      case Whole::kTrunc:
        break;
      case Whole::kFloor:
        up = Negative() && fraction;
        break;
      case Whole::kCeil:
        up = !Negative() && fraction;
        break;
      case Whole::kNearest:
        up = half && (rest || (whole & 1));
        break;
    }
    const u128 magnitude = static_cast<u128>(whole) + (up ? 1 : 0);
    return magnitude ? Round(Negative(), 0, magnitude, false) : Zero(Negative());
  }

  // frexp's parts: a fraction in [0.5, 1) and the power of two.
  constexpr Float80 Fraction(int& exponent) const {
    exponent = 0;
    if (IsNan()) return QuietNan(*this);
    if (IsInf() || IsZero()) return *this;
    const int shift = __builtin_clzll(mantissa_);  // a denormal's leading zeros
    exponent = Exp2() + 64 - shift;
    return FromBits(static_cast<std::uint16_t>((Negative() ? 0x8000 : 0) | (kBias - 1)),
                    mantissa_ << shift);
  }
  constexpr Float80 Scaled(int n) const {
    if (IsNan()) return QuietNan(*this);
    if (IsInf() || IsZero()) return *this;
    constexpr int kFar = 40000;  // beyond it every result is 0 or infinite alike
    const int by = n > kFar ? kFar : n < -kFar ? -kFar : n;
    return Round(Negative(), Exp2() + by, mantissa_, false);
  }

 private:
  static constexpr Float80 FromDouble(double value) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((1ull << 52) - 1);
    if (exponent == 0x7ff) {
      if (fraction == 0) return Infinity(negative);
      return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxExponent),
                      kTop | (1ull << 62) | (fraction << 11));
    }
    if (exponent == 0 && fraction == 0) return Zero(negative);
    const std::uint64_t significand = exponent ? fraction | (1ull << 52) : fraction;
    return Round(negative, (exponent ? exponent : 1) - 1023 - 52, significand, false);
  }

  constexpr double ToDouble() const {
    const std::uint64_t sign = static_cast<std::uint64_t>(Negative()) << 63;
    if (IsNan()) {
      return __builtin_bit_cast(double, sign | (0x7ffull << 52) | (1ull << 51) |
                                            ((mantissa_ >> 11) & ((1ull << 52) - 1)));
    }
    if (IsInf()) return __builtin_bit_cast(double, sign | (0x7ffull << 52));
    if (IsZero()) return __builtin_bit_cast(double, sign);
    const int length = 64 - __builtin_clzll(mantissa_);
    const int top = Exp2() + length - 1;
    int biased = top + 1023;
    const bool denormal = biased < 1;
    const int lsb = denormal ? 1 - 1023 - 52 : top - 52;
    const int shift = lsb - Exp2();  // at least 11
    std::uint64_t m = 0;
    if (shift < 64) {
      m = mantissa_ >> shift;
      const bool half = ((mantissa_ >> (shift - 1)) & 1) != 0;
      const bool rest = (mantissa_ & ((1ull << (shift - 1)) - 1)) != 0;
      if (half && (rest || (m & 1))) ++m;
    } else if (shift == 64) {
      if ((mantissa_ >> 63) && (mantissa_ << 1)) m = 1;  // above half the smallest denormal
    }
    if (denormal) {
      biased = (m >> 52) ? 1 : 0;
    } else if (m >> 53) {
      m >>= 1;
      ++biased;
    }
    if (biased >= 0x7ff) return __builtin_bit_cast(double, sign | (0x7ffull << 52));
    return __builtin_bit_cast(
        double, sign | (static_cast<std::uint64_t>(biased) << 52) | (m & ((1ull << 52) - 1)));
  }

  constexpr std::int64_t TruncToInt64() const {
    constexpr auto kIndefinite = static_cast<std::int64_t>(kTop);
    if (!IsFinite()) return kIndefinite;
    const int exponent = ExponentField() - kBias;
    if (exponent < 0) return 0;
    if (exponent > 63) return kIndefinite;
    const std::uint64_t magnitude = mantissa_ >> (63 - exponent);
    if (Negative())
      return magnitude > kTop ? kIndefinite : static_cast<std::int64_t>(0 - magnitude);
    return magnitude >= kTop ? kIndefinite : static_cast<std::int64_t>(magnitude);
  }
  // As the compilers cast to 64 unsigned bits on the x87: values from 2^63
  // on through the value less 2^63.
  constexpr std::uint64_t TruncToUint64() const {
    if (!Negative() && IsFinite() && ExponentField() - kBias == 63) return mantissa_;
    return static_cast<std::uint64_t>(TruncToInt64());
  }

  // The x87's choice between NaN operands: a quiet one before a signalling
  // one, else the larger significand.
  static constexpr Float80 NanOf(Float80 a, Float80 b) {
    if (!b.IsNan()) return QuietNan(a);
    if (!a.IsNan()) return QuietNan(b);
    const bool quiet_a = (a.mantissa_ >> 62) & 1, quiet_b = (b.mantissa_ >> 62) & 1;
    if (quiet_a != quiet_b) return quiet_a ? a : b;
    if (a.mantissa_ != b.mantissa_) return QuietNan(a.mantissa_ > b.mantissa_ ? a : b);
    return QuietNan(a.Negative() ? b : a);
  }

  static constexpr Float80 Add(Float80 a, Float80 b, bool subtract) {
    if (a.IsNan() || b.IsNan()) return NanOf(a, b);
    if (subtract) b = -b;
    if (a.IsInf()) return b.IsInf() && b.Negative() != a.Negative() ? Indefinite() : a;
    if (b.IsInf()) return b;
    if (a.IsZero()) return b.IsZero() ? Zero(a.Negative() && b.Negative()) : b;
    if (b.IsZero()) return a;
    int ea = a.Exp2(), eb = b.Exp2();
    if (ea < eb || (ea == eb && a.mantissa_ < b.mantissa_)) {
      const Float80 t = a;
      a = b;
      b = t;
      const int te = ea;
      ea = eb;
      eb = te;
    }
    const int d = ea - eb;
    constexpr int kGuard = 62;  // bits below a's significand kept exact
    const u128 big = static_cast<u128>(a.mantissa_) << kGuard;
    const u128 small_full = static_cast<u128>(b.mantissa_) << kGuard;
    u128 small = 0;
    bool sticky = false;
    if (d >= 126) {
      sticky = true;
    } else {
      small = small_full >> d;
      sticky = d > 0 && (small_full & ((static_cast<u128>(1) << d) - 1)) != 0;
    }
    if (a.Negative() == b.Negative()) return Round(a.Negative(), ea - kGuard, big + small, sticky);
    // What sticky stands for lies below the last bit: the difference is one
    // less, with a remainder.
    const u128 difference = big - small - (sticky ? 1 : 0);
    if (difference == 0 && !sticky) return Zero(false);
    return Round(a.Negative(), ea - kGuard, difference, sticky);
  }

  static constexpr Float80 Multiply(Float80 a, Float80 b) {
    if (a.IsNan() || b.IsNan()) return NanOf(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf() || b.IsInf()) return a.IsZero() || b.IsZero() ? Indefinite() : Infinity(negative);
    if (a.IsZero() || b.IsZero()) return Zero(negative);
    return Round(negative, a.Exp2() + b.Exp2(),
                 static_cast<u128>(a.mantissa_) * static_cast<u128>(b.mantissa_), false);
  }

  static constexpr Float80 Divide(Float80 a, Float80 b) {
    if (a.IsNan() || b.IsNan()) return NanOf(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInf()) return b.IsInf() ? Indefinite() : Infinity(negative);
    if (b.IsInf()) return Zero(negative);
    if (b.IsZero()) return a.IsZero() ? Indefinite() : Infinity(negative);
    if (a.IsZero()) return Zero(negative);
    // Both significands with their top bit set: the quotient has 64 or 65
    // bits, and two more are taken for the rounding.
    const int sa = __builtin_clzll(a.mantissa_), sb = __builtin_clzll(b.mantissa_);
    const std::uint64_t ma = a.mantissa_ << sa, mb = b.mantissa_ << sb;
    const u128 numerator = static_cast<u128>(ma) << 64;
    const u128 q = numerator / mb, r = numerator % mb;
    const u128 more = r << 2;
    const u128 quotient = (q << 2) | (more / mb);
    const bool sticky = more % mb != 0;
    return Round(negative, (a.Exp2() - sa) - (b.Exp2() - sb) - 64 - 2, quotient, sticky);
  }

  // -1, 0, 1 by value, 2 when unordered.
  static constexpr int Order(Float80 a, Float80 b) {
    if (a.IsNan() || b.IsNan()) return 2;
    if (a.IsZero() && b.IsZero()) return 0;
    if (a.Negative() != b.Negative()) return a.Negative() ? -1 : 1;
    int o = 0;
    if (a.ExponentField() != b.ExponentField()) {
      o = a.ExponentField() < b.ExponentField() ? -1 : 1;
    } else if (a.mantissa_ != b.mantissa_) {
      o = a.mantissa_ < b.mantissa_ ? -1 : 1;
    }
    return a.Negative() ? -o : o;
  }

  std::uint64_t mantissa_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// Square root, correctly rounded, as the x87's fsqrt.
Float80 Sqrt(Float80 x);
// The exponential, logarithm, sine and cosine of the type the build's long
// double is (which rounds them to 64 bits where it is wider).
Float80 Exp(Float80 x);
Float80 Log(Float80 x);
Float80 Sin(Float80 x);
Float80 Cos(Float80 x);

// Decimal text, as std::to_chars and std::from_chars write and read the
// desktop's long double: the scientific form with `precision` digits after
// the point, rounded to nearest even from the exact value; and reading
// rounded to nearest even from the exact decimal value, out of range where
// the result overflows, or underflows (is below the normal range and not
// exact).
std::to_chars_result ToCharsScientific(char* first, char* last, Float80 value, int precision);
std::from_chars_result FromChars(const char* first, const char* last, Float80& value);

}  // namespace beresta

// The <cmath> and <charconv> functions the number code calls, so that it
// reads the same for both types.
namespace std {

constexpr bool isnan(beresta::Float80 x) {
  return x.IsNan();
}
constexpr bool isinf(beresta::Float80 x) {
  return x.IsInf();
}
constexpr bool isfinite(beresta::Float80 x) {
  return x.IsFinite();
}
constexpr bool signbit(beresta::Float80 x) {
  return x.Negative();
}
constexpr beresta::Float80 fabs(beresta::Float80 x) {
  return x.Negative() ? -x : x;
}
constexpr beresta::Float80 trunc(beresta::Float80 x) {
  return x.ToWhole(beresta::Float80::Whole::kTrunc);
}
constexpr beresta::Float80 floor(beresta::Float80 x) {
  return x.ToWhole(beresta::Float80::Whole::kFloor);
}
constexpr beresta::Float80 ceil(beresta::Float80 x) {
  return x.ToWhole(beresta::Float80::Whole::kCeil);
}
constexpr beresta::Float80 nearbyint(beresta::Float80 x) {
  return x.ToWhole(beresta::Float80::Whole::kNearest);
}
constexpr beresta::Float80 frexp(beresta::Float80 x, int* exponent) {
  return x.Fraction(*exponent);
}
constexpr beresta::Float80 ldexp(beresta::Float80 x, int exponent) {
  return x.Scaled(exponent);
}
// As the C library's fminl: the first unless the second is less; a quiet
// NaN gives way to a number, and two NaNs or a signalling one make a NaN as
// an addition does.
constexpr beresta::Float80 fmin(beresta::Float80 a, beresta::Float80 b) {
  if (a <= b) return a;
  if (a > b) return b;
  if ((a.IsNan() && b.IsNan()) || beresta::Float80::IsSignalling(a) ||
      beresta::Float80::IsSignalling(b))
    return a + b;
  return b.IsNan() ? a : b;
}
inline beresta::Float80 sqrt(beresta::Float80 x) {
  return beresta::Sqrt(x);
}
inline beresta::Float80 exp(beresta::Float80 x) {
  return beresta::Exp(x);
}
inline beresta::Float80 log(beresta::Float80 x) {
  return beresta::Log(x);
}
inline beresta::Float80 sin(beresta::Float80 x) {
  return beresta::Sin(x);
}
inline beresta::Float80 cos(beresta::Float80 x) {
  return beresta::Cos(x);
}
// The scientific form only, which is all the number code writes.
inline to_chars_result to_chars(char* first, char* last, beresta::Float80 value,
                                chars_format format, int precision) {
  if (format != chars_format::scientific) return {last, errc::invalid_argument};
  return beresta::ToCharsScientific(first, last, value, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, beresta::Float80& value,
                                    chars_format = chars_format::general) {
  return beresta::FromChars(first, last, value);
}

}  // namespace std
