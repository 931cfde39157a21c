// The software extended type against the x87's own long double, where the
// build has one: every operation, conversion and decimal text on seeded
// random operands and on the edges (denormals, overflow, ties, cancellation,
// signed zeros, NaNs), bit for bit. The web build computes in this type, so
// its numbers are the desktop's.
#include <cfloat>

#if LDBL_MANT_DIG == 64 && defined(__SIZEOF_FLOAT128__) && defined(__GLIBC__)

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/float80.h"
#include "support/random_cases.h"

namespace beresta {
namespace {

constexpr int kRandomCases = testing_support::RandomCases(1'000'000);

using u128 = unsigned __int128;

long double Hard(Float80 x) {
  return static_cast<long double>(x);
}

std::string Hex(Float80 x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.SignExponent(),
                static_cast<unsigned long long>(x.Mantissa()));
  return text;
}

bool SameBits(Float80 soft, long double hard) {
  const Float80 h(hard);
  return soft.SignExponent() == h.SignExponent() && soft.Mantissa() == h.Mantissa();
}

// Operands from every region of the format: near 1, near the denormals and
// the overflow, denormals, zeros, infinities and NaNs (quiet and
// signalling), with significands of many bits or of a few (which make exact
// results and ties).
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits() { return random_(); }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Float80 Next() {
    const int kind = Int(0, 99);
    const bool negative = Int(0, 1) != 0;
    int field;
    if (kind < 45) {
      field = Float80::kBias + Int(-70, 70);
    } else if (kind < 55) {
      field = Int(1, 70);
    } else if (kind < 62) {
      field = Int(0x7fff - 70, 0x7ffe);
    } else if (kind < 68) {
      field = 0;  // denormal
    } else if (kind < 72) {
      return Special(negative);
    } else {
      field = Int(1, 0x7ffe);
    }
    std::uint64_t mantissa = Mantissa();
    if (field == 0) {
      mantissa &= ~Float80::kTop;
      mantissa >>= Int(0, 63);
      if (mantissa == 0) mantissa = 1;
    } else {
      mantissa |= Float80::kTop;
    }
    return Float80::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), mantissa);
  }

  // An operand near `a`: the same or a neighbouring exponent and a
  // significand that differs in its last bits, for cancellation.
  Float80 Near(Float80 a) {
    if (!a.IsFinite() || a.IsZero()) return Next();
    int field = a.ExponentField() + Int(-2, 2);
    if (field < 1 || field > 0x7ffe) field = a.ExponentField();
    std::uint64_t mantissa = a.Mantissa() ^ (Bits() >> Int(1, 63));
    if (field == 0) {
      mantissa &= ~Float80::kTop;
    } else {
      mantissa |= Float80::kTop;
    }
    const bool negative = Int(0, 1) != 0;
    return Float80::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), mantissa);
  }

  Float80 Special(bool negative) {
    switch (Int(0, 3)) {
      case 0:
        return Float80::Zero(negative);
      case 1:
        return Float80::Infinity(negative);
      case 2:  // quiet NaN
        return Float80::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff),
                                 Float80::kTop | (1ull << 62) | (Bits() >> 2));
      default: {  // signalling NaN
        const std::uint64_t payload = (Bits() >> 2) | 1;
        return Float80::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff),
                                 Float80::kTop | payload);
      }
    }
  }

 private:
  std::uint64_t Mantissa() {
    const std::uint64_t bits = Bits();
    switch (Int(0, 3)) {
      case 0:  // a few bits at the top
        return bits & ~(~0ull >> Int(1, 20));
      case 1:  // a few bits set anywhere
        return (1ull << Int(0, 63)) | (1ull << Int(0, 63)) | (1ull << Int(0, 63));
      default:
        return bits;
    }
  }

  std::mt19937_64 random_;
};

// Collects the first mismatches of one operation, so that a failure shows
// a few operands rather than thousands of lines.
class Mismatches {
 public:
  explicit Mismatches(std::string name) : name_(std::move(name)) {}
  ~Mismatches() { EXPECT_EQ(count_, 0) << name_ << ":\n" << shown_; }
  void Add(const std::string& what) {
    if (++count_ <= 8) shown_ += "  " + what + "\n";
  }

 private:
  std::string name_;
  std::string shown_;
  int count_ = 0;
};

struct BinaryOp {
  const char* name;
  Float80 (*soft)(Float80, Float80);
  long double (*hard)(long double, long double);
};

const BinaryOp kBinaryOps[] = {
    {"+", [](Float80 a, Float80 b) { return a + b; },
     [](long double a, long double b) { return a + b; }},
    {"-", [](Float80 a, Float80 b) { return a - b; },
     [](long double a, long double b) { return a - b; }},
    {"*", [](Float80 a, Float80 b) { return a * b; },
     [](long double a, long double b) { return a * b; }},
    {"/", [](Float80 a, Float80 b) { return a / b; },
     [](long double a, long double b) { return a / b; }},
    {"fmin", [](Float80 a, Float80 b) { return std::fmin(a, b); },
     [](long double a, long double b) { return std::fmin(a, b); }},
};

// Edge operands every binary operation meets with every other.
std::vector<Float80> EdgeOperands() {
  std::vector<Float80> edges;
  for (bool negative : {false, true}) {
    const std::uint16_t sign = negative ? 0x8000 : 0;
    edges.push_back(Float80::Zero(negative));
    edges.push_back(Float80::Infinity(negative));
    edges.push_back(Float80::FromBits(sign | 0x7fff, 0xc000000000000000));  // quiet NaN
    edges.push_back(Float80::FromBits(sign | 0x7fff, 0x8000000000000001));  // signalling NaN
    edges.push_back(Float80::FromBits(sign, 1));                            // least denormal
    edges.push_back(Float80::FromBits(sign, 0x7fffffffffffffff));           // largest denormal
    edges.push_back(Float80::FromBits(sign | 1, Float80::kTop));            // least normal
    edges.push_back(Float80::FromBits(sign | 0x7ffe, ~0ull));               // largest finite
    edges.push_back(Float80::FromBits(sign | 0x3fff, Float80::kTop));       // 1
    edges.push_back(Float80::FromBits(sign | 0x3fff, Float80::kTop | 1));   // 1 and a unit
    edges.push_back(Float80::FromBits(sign | 0x3ffe, ~0ull));               // 1 less half a unit
    edges.push_back(Float80::FromBits(sign | 0x4000, 0xc000000000000000));  // 3
    edges.push_back(Float80::FromBits(sign | 0x3fbf, Float80::kTop));       // 2^-64: a tie beside 1
    edges.push_back(Float80::FromBits(sign | 0x3fc0, Float80::kTop));       // 2^-63
  }
  return edges;
}

TEST(Float80Test, ArithmeticEqualsTheX87) {
  const std::vector<Float80> edges = EdgeOperands();
  for (const BinaryOp& op : kBinaryOps) {
    Mismatches mismatches(std::string("operation ") + op.name);
    const auto check = [&](Float80 a, Float80 b) {
      const Float80 soft = op.soft(a, b);
      const long double hard = op.hard(Hard(a), Hard(b));
      if (!SameBits(soft, hard))
        mismatches.Add(Hex(a) + " " + op.name + " " + Hex(b) + " = " + Hex(soft) + ", the x87 " +
                       Hex(Float80(hard)));
    };
    for (Float80 a : edges) {
      for (Float80 b : edges) check(a, b);
    }
    Operands operands(42);
    for (int i = 0; i < kRandomCases; ++i) {
      const Float80 a = operands.Next();
      check(a, i % 3 == 0 ? operands.Near(a) : operands.Next());
    }
  }
}

TEST(Float80Test, ComparisonsEqualTheX87) {
  std::vector<Float80> values = EdgeOperands();
  Operands operands(7);
  for (int i = 0; i < 2000; ++i)
    values.push_back(i % 2 ? operands.Near(values.back()) : operands.Next());
  Mismatches mismatches("comparisons");
  for (Float80 a : values) {
    for (std::size_t j = 0; j < values.size(); j += 7) {
      const Float80 b = values[j];
      const long double x = Hard(a), y = Hard(b);
      const bool soft[] = {a == b, a != b, a<b, a> b, a <= b, a >= b};
      const bool hard[] = {x == y, x != y, x<y, x> y, x <= y, x >= y};
      if (std::memcmp(soft, hard, sizeof soft) != 0) mismatches.Add(Hex(a) + " against " + Hex(b));
    }
  }
}

TEST(Float80Test, UnaryFunctionsEqualTheX87) {
  struct UnaryOp {
    const char* name;
    Float80 (*soft)(Float80);
    long double (*hard)(long double);
  };
  const UnaryOp ops[] = {
      {"sqrt", [](Float80 x) { return std::sqrt(x); }, [](long double x) { return std::sqrt(x); }},
      {"trunc", [](Float80 x) { return std::trunc(x); },
       [](long double x) { return std::trunc(x); }},
      {"floor", [](Float80 x) { return std::floor(x); },
       [](long double x) { return std::floor(x); }},
      {"ceil", [](Float80 x) { return std::ceil(x); }, [](long double x) { return std::ceil(x); }},
      {"nearbyint", [](Float80 x) { return std::nearbyint(x); },
       [](long double x) { return std::nearbyint(x); }},
      {"fabs", [](Float80 x) { return std::fabs(x); }, [](long double x) { return std::fabs(x); }},
      {"negation", [](Float80 x) { return -x; }, [](long double x) { return -x; }},
      {"frexp",
       [](Float80 x) {
         int e;
         const Float80 f = std::frexp(x, &e);
         return f.IsFinite() ? std::ldexp(f, 0) + Float80(e) * Float80(4) : f;
       },
       [](long double x) {
         int e;
         const long double f = std::frexp(x, &e);
         return std::isfinite(f) ? f + static_cast<long double>(e) * 4 : f;
       }},
  };
  const std::vector<Float80> edges = EdgeOperands();
  for (const UnaryOp& op : ops) {
    Mismatches mismatches(op.name);
    const auto check = [&](Float80 x) {
      const Float80 soft = op.soft(x);
      const long double hard = op.hard(Hard(x));
      if (!SameBits(soft, hard))
        mismatches.Add(std::string(op.name) + " " + Hex(x) + " = " + Hex(soft) + ", the x87 " +
                       Hex(Float80(hard)));
    };
    for (Float80 x : edges) check(x);
    // Halves and values beside them, which the roundings to whole numbers
    // decide by their last bits.
    for (long double x = -4; x <= 4; x += 0.5L) {
      check(Float80(x));
      check(Float80(std::nextafter(x, 10.0L)));
      check(Float80(std::nextafter(x, -10.0L)));
    }
    Operands operands(11);
    for (int i = 0; i < kRandomCases; ++i) check(operands.Next());
  }
  Mismatches mismatches("ldexp");
  Operands operands(12);
  for (int i = 0; i < kRandomCases; ++i) {
    const Float80 x = operands.Next();
    const int n = i % 10 == 0 ? operands.Int(-40000, 40000) : operands.Int(-80, 80);
    const Float80 soft = std::ldexp(x, n);
    const long double hard = std::ldexp(Hard(x), n);
    if (!SameBits(soft, hard)) mismatches.Add("ldexp " + Hex(x) + " by " + std::to_string(n));
  }
}

TEST(Float80Test, ConversionsEqualTheX87) {
  Operands operands(13);
  {
    Mismatches mismatches("from and to double");
    for (int i = 0; i < kRandomCases; ++i) {
      double d;
      const std::uint64_t bits = operands.Bits();
      std::memcpy(&d, &bits, sizeof d);
      if (!SameBits(Float80(d), static_cast<long double>(d)))
        mismatches.Add("from " + std::to_string(d));
      const Float80 x = i % 2 ? operands.Next() : Float80(d) * Float80(1.0000001);
      const double soft = static_cast<double>(x);
      const auto hard = static_cast<double>(Hard(x));
      std::uint64_t a, b;
      std::memcpy(&a, &soft, sizeof a);
      std::memcpy(&b, &hard, sizeof b);
      if (a != b && !(std::isnan(soft) && std::isnan(hard))) mismatches.Add("to double " + Hex(x));
    }
    // The double's edges: its largest value and half a unit past it, its
    // denormals and half its least one.
    for (long double x : {static_cast<long double>(DBL_MAX), DBL_MAX + std::ldexp(1.0L, 970),
                          std::nextafter(DBL_MAX + std::ldexp(1.0L, 970), 0.0L),
                          static_cast<long double>(DBL_TRUE_MIN), std::ldexp(1.0L, -1075),
                          std::nextafter(std::ldexp(1.0L, -1075), 1.0L), std::ldexp(3.0L, -1076),
                          static_cast<long double>(DBL_MIN) * 0.75L}) {
      for (long double signed_x : {x, -x}) {
        const double soft = static_cast<double>(Float80(signed_x));
        if (soft != static_cast<double>(signed_x)) mismatches.Add("to double " + Hex(signed_x));
      }
    }
  }
  {
    Mismatches mismatches("integers");
    for (int i = 0; i < kRandomCases; ++i) {
      const std::uint64_t bits = operands.Bits() >> operands.Int(0, 63);
      const auto s = static_cast<std::int64_t>(operands.Bits()) >> operands.Int(0, 63);
      if (!SameBits(Float80(bits), static_cast<long double>(bits))) mismatches.Add("from u64");
      if (!SameBits(Float80(s), static_cast<long double>(s))) mismatches.Add("from i64");
      const Float80 x = operands.Next();
      const long double h = Hard(x);
      if (std::fabs(h) < 9223372036854775808.0L &&
          static_cast<std::int64_t>(x) != static_cast<std::int64_t>(h))
        mismatches.Add("to i64 " + Hex(x));
      if (h >= 0 && h < 18446744073709551616.0L &&
          static_cast<std::uint64_t>(x) != static_cast<std::uint64_t>(h))
        mismatches.Add("to u64 " + Hex(x));
      if (std::fabs(h) < 2147483648.0L && static_cast<int>(x) != static_cast<int>(h))
        mismatches.Add("to int " + Hex(x));
    }
  }
  {
    // binary128, which is WebAssembly's long double: widened exactly and
    // narrowed with one rounding, as the compiler's own conversions do.
    Mismatches mismatches("binary128");
    for (int i = 0; i < kRandomCases; ++i) {
      const Float80 x = operands.Next();
      const __float128 wide = static_cast<__float128>(Hard(x));
      u128 bits;
      std::memcpy(&bits, &wide, sizeof bits);
      if (x.ToBinary128() != bits && !x.IsNan()) mismatches.Add("widening " + Hex(x));
      // A binary128 value of any exponent, many of them near ties.
      u128 random = (static_cast<u128>(operands.Bits()) << 64) | operands.Bits();
      if (i % 4 == 0) random &= ~((static_cast<u128>(1) << operands.Int(40, 50)) - 1);
      if (i % 8 == 0) random |= static_cast<u128>(1) << 48;
      const int field = i % 2 ? Float80::kBias + operands.Int(-100, 100) : operands.Int(0, 0x7ffe);
      random = (random & ~(static_cast<u128>(0x7fff) << 112)) | (static_cast<u128>(field) << 112);
      __float128 q;
      std::memcpy(&q, &random, sizeof q);
      if (!SameBits(Float80::FromBinary128(random), static_cast<long double>(q)))
        mismatches.Add("narrowing " + Hex(Float80::FromBinary128(random)));
    }
  }
}

// A whole number in base 10^9 for the exact decimal texts of binary
// values, built apart from the type's own.
class DecimalDigits {
 public:
  explicit DecimalDigits(u128 value) {
    while (value) {
      chunks_.push_back(static_cast<std::uint32_t>(value % 1000000000));
      value /= 1000000000;
    }
  }
  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& chunk : chunks_) {
      const std::uint64_t product = static_cast<std::uint64_t>(chunk) * factor + carry;
      chunk = static_cast<std::uint32_t>(product % 1000000000);
      carry = product / 1000000000;
    }
    while (carry) {
      chunks_.push_back(static_cast<std::uint32_t>(carry % 1000000000));
      carry /= 1000000000;
    }
  }
  std::string Text() const {
    std::string text = chunks_.empty() ? "0" : std::to_string(chunks_.back());
    for (std::size_t i = chunks_.size() - 1; i-- > 0;) {
      const std::string chunk = std::to_string(chunks_[i]);
      text += std::string(9 - chunk.size(), '0') + chunk;
    }
    return text;
  }

 private:
  std::vector<std::uint32_t> chunks_;
};

// The exact decimal text of n * 2^e, as "DIGITSeK".
std::string ExactText(u128 n, int e, const std::string& tail = "") {
  DecimalDigits digits(n);
  int shift = 0;
  for (; e > 0; e -= std::min(e, 29)) digits.Multiply(1u << std::min(e, 29));
  for (; e < 0; e += std::min(-e, 13)) {
    std::uint32_t five = 1;
    for (int i = 0; i < std::min(-e, 13); ++i) five *= 5;
    digits.Multiply(five);
    shift -= std::min(-e, 13);
  }
  const std::string text = digits.Text() + tail;
  return text + "e" + std::to_string(shift - static_cast<int>(tail.size()));
}

TEST(Float80Test, DecimalReadingEqualsTheDesktop) {
  Mismatches mismatches("reading");
  const auto check = [&](const std::string& text) {
    Float80 soft = Float80(12345);
    long double hard = 12345;
    const char* end = text.data() + text.size();
    const auto s = std::from_chars(text.data(), end, soft);
    const auto h = std::from_chars(text.data(), end, hard);
    if (s.ec != h.ec || s.ptr != h.ptr || !SameBits(soft, hard))
      mismatches.Add("\"" + text.substr(0, 60) + "\" read " + Hex(soft) + " (" +
                     std::to_string(static_cast<int>(s.ec)) + "), the desktop " +
                     Hex(Float80(hard)) + " (" + std::to_string(static_cast<int>(h.ec)) + ")");
  };
  for (const char* text : {"0",
                           "-0",
                           "0.0",
                           "1",
                           "-1",
                           "0.1",
                           "1e-64",
                           "0.0001",
                           "5.",
                           ".5",
                           "1e",
                           "1e+",
                           "1e5x",
                           "0.999",
                           "3,5",
                           "-",
                           "",
                           ".",
                           "e5",
                           "1e-4951",
                           "1e-4950",
                           "3.6451995318824746e-4951",
                           "3.6451995318824747e-4951",
                           "1.8225997659412373e-4951",
                           "1.8225997659412374e-4951",
                           "1.18973149535723176502e+4932",
                           "1.18973149535723176508e+4932",
                           "1.2e4932",
                           "1e-99999999999",
                           "1e99999999999",
                           "inf",
                           "-infinity",
                           "nan",
                           "3.3621031431120935062e-4932",
                           "3.3621031431120935063e-4932"})
    check(text);
  // Midpoints between neighbouring values, written exactly, and texts just
  // above and below them: reading through 113 bits lands on the midpoint,
  // which the exact value must decide.
  Operands operands(21);
  for (int i = 0; i < kRandomCases / 10; ++i) {
    const std::uint64_t m = operands.Bits() | Float80::kTop;
    const u128 midpoint = (static_cast<u128>(m) << 1) | 1;
    const int e = i % 500 == 0 ? operands.Int(-16446, 16318) : operands.Int(-90, 60);
    check(ExactText(midpoint, e));
    check(ExactText(midpoint, e, "00000000000000000001"));
    check(ExactText(midpoint - 1, e, "99999999999999999999"));
  }
  // The midpoints at the ends of the range: below the least denormal,
  // between the denormals and the normals, past the largest value.
  for (u128 n : {static_cast<u128>(1), static_cast<u128>(3), (static_cast<u128>(1) << 64) - 1,
                 (static_cast<u128>(1) << 65) - 1, (static_cast<u128>(1) << 65) - 3}) {
    for (int e : {-16446, -16447, -16448, 16319}) {
      check(ExactText(n, e));
      check(ExactText(n, e, "00000000000000000001"));
      if (n > 1) check(ExactText(n - 1, e, "99999999999999999999"));
    }
  }
  // The denormals, whose top binade the C library rounds in its own way:
  // values on and beside their midpoints, and of every binade near them.
  for (int i = 0; i < 60; ++i) {
    const u128 n = operands.Bits() | (i % 2 ? Float80::kTop : 1);
    const int e = -16446 - operands.Int(0, 3) - (i % 3 == 0 ? operands.Int(0, 60) : 0);
    check(ExactText(n, e));
    check(ExactText(n, e, "00000000000000000001"));
    check(ExactText(n - 1, e, "99999999999999999999"));
  }
  for (int i = 0; i < kRandomCases / 100; ++i) {
    std::string text = "0.";
    const int count = operands.Int(1, 40);
    for (int d = 0; d < count; ++d)
      text += static_cast<char>('0' + operands.Int(d == 0 ? 1 : 0, 9));
    check(text + "e" + std::to_string(operands.Int(-4952, -4930)));
  }
  // Texts such as the number code builds, "0.DIGITSeN", of any length and
  // exponent.
  for (int i = 0; i < kRandomCases; ++i) {
    std::string text = operands.Int(0, 9) == 0 ? "-0." : "0.";
    const int count = operands.Int(0, 9) == 0 ? operands.Int(20, 60) : operands.Int(1, 20);
    for (int d = 0; d < count; ++d)
      text += static_cast<char>('0' + operands.Int(d == 0 ? 1 : 0, 9));
    const int exponent = i % 100 == 0 ? operands.Int(-4960, 4940) : operands.Int(-40, 40);
    check(text + "e" + std::to_string(exponent));
  }
}

TEST(Float80Test, DecimalWritingEqualsTheDesktop) {
  Mismatches mismatches("writing");
  const auto check = [&](Float80 x, int precision) {
    char soft[160], hard[160];
    const auto s =
        std::to_chars(soft, soft + sizeof soft, x, std::chars_format::scientific, precision);
    const auto h =
        std::to_chars(hard, hard + sizeof hard, Hard(x), std::chars_format::scientific, precision);
    const std::string a(soft, s.ptr), b(hard, h.ptr);
    if (a != b)
      mismatches.Add(Hex(x) + " at " + std::to_string(precision) + ": " + a + ", the desktop " + b);
  };
  // Exact ties at the 15th digit and beside them.
  for (long double x : {1000000000000005.0L, 1000000000000015.0L, 9999999999999995.0L,
                        100000000000000.5L, 0.1000000000000005L, 999999999999999.5L, 0.5L, 2.5L,
                        1e-4950L, 1e4930L, 0.0L, -0.0L, 1.0L / 3}) {
    for (long double y : {x, std::nextafter(x, 0.0L), std::nextafter(x, 1e4932L), -x}) {
      check(Float80(y), 14);
      check(Float80(y), 0);
      check(Float80(y), 30);
    }
  }
  for (const Float80 x : EdgeOperands()) check(x, 14);
  Operands operands(31);
  for (int i = 0; i < kRandomCases; ++i) {
    Float80 x = operands.Next();
    // The full range now and then: its exact texts run to thousands of digits.
    if (i % 20 != 0 && x.IsFinite() && !x.IsZero())
      x = Float80::FromBits(static_cast<std::uint16_t>((x.SignExponent() & 0x8000) |
                                                       (Float80::kBias + operands.Int(-200, 200))),
                            x.Mantissa() | Float80::kTop);
    // Beyond 37 digits the whole exact text is made; not on the full range,
    // whose texts run to thousands of digits.
    const bool long_text = i % 101 == 0 && x.ExponentField() > Float80::kBias - 300 &&
                           x.ExponentField() < Float80::kBias + 300;
    check(x, long_text ? operands.Int(38, 60) : i % 4 == 0 ? operands.Int(0, 25) : 14);
  }
}

// The constants the number code writes as long double literals: in
// WebAssembly they are read to 113 bits by the compiler and then narrowed,
// which must round as the desktop's single reading does.
TEST(Float80Test, LiteralsNarrowedFromBinary128AreTheDesktops) {
  const struct {
    const char* text;
    long double value;
  } cases[] = {{"0.0001", 0.0001L},
               {"1e-64", 1e-64L},
               {"9223372036854775808", 9223372036854775808.0L},
               {"0.3010299956639812", 0.3010299956639812L},
               {"0.1", 0.1L}};
  for (const auto& c : cases) {
    const __float128 wide = strtof128(c.text, nullptr);
    u128 bits;
    std::memcpy(&bits, &wide, sizeof bits);
    EXPECT_TRUE(SameBits(Float80::FromBinary128(bits), c.value)) << c.text;
  }
}

}  // namespace
}  // namespace beresta

#endif
