// The number texts' fast writer and reader against their plain twins, which
// go through the C++ library's general conversions: the same text for every
// value written and the same value (to the bit) for every text read.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/number_text.h"
#include "support/random_cases.h"

namespace beresta {
namespace {

constexpr int kRandomCases = testing_support::RandomCases(1'000'000);

std::string Fast(long double v) {
  return WriteNumber(v, NumberPath::kFast);
}
std::string Plain(long double v) {
  return WriteNumber(v, NumberPath::kPlain);
}

// Bit for bit, so that 0 and -0 differ (the padding bytes of the type are
// not compared).
bool SameValue(Extended a, Extended b) {
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

TEST(NumberPathsTest, WriterAgreesOnHardValues) {
  const long double cases[] = {
      0.0L,
      -0.0L,
      1.0L,
      -1.0L,
      0.1L,
      0.5L,
      2.5L,
      // Exact ties at the 15th digit, rounded to the even digit.
      1000000000000005.0L,
      1000000000000015.0L,
      1000000000000025.0L,
      9999999999999995.0L,
      100000000000000.5L,
      100000000000001.5L,
      0.1000000000000005L,
      // Just beside the ties.
      std::nextafter(1000000000000005.0L, 0.0L),
      std::nextafter(1000000000000005.0L, 2e15L),
      // Rounding that carries into a new digit.
      999999999999999.5L,
      999999999999999.4L,
      9.999999999999995e-5L,
      0.00009999999999999995L,
      // Powers of ten and their neighbours.
      1e-41L,
      1e-40L,
      1e-20L,
      1e-5L,
      1e-4L,
      1e-3L,
      1e14L,
      1e15L,
      1e16L,
      1e19L,
      1e20L,
      1e38L,
      std::nextafter(1e15L, 0.0L),
      std::nextafter(1e-4L, 0.0L),
      std::nextafter(1e-4L, 1.0L),
      // The ends of the exact reach and beyond it.
      3.4e38L,
      std::ldexp(1.0L, 127),
      std::ldexp(1.0L, 128),
      std::nextafter(std::ldexp(1.0L, 128), 0.0L),
      1.0e-42L,
      9.9e-42L,
      1e300L,
      1e-300L,
      1e4000L,
      1e-4000L,
      // Denormals, the extremes and the double range's.
      LDBL_MIN,
      LDBL_TRUE_MIN,
      LDBL_MAX,
      -LDBL_MAX,
      LDBL_EPSILON,
      DBL_MAX,
      DBL_MIN,
      DBL_TRUE_MIN,
      // Values of 15 to 19 significant digits.
      123456789012345.0L,
      1234567890123456.0L,
      12345678901234567.0L,
      123456789012345678.0L,
      1234567890123456789.0L,
      0.333333333333333333L,
      2.0L / 3,
      999.999999999999501L,
      18446744073709551615.0L,
      9223372036854775808.0L,
      4294967295.0L,
      // Specials.
      HUGE_VALL,
      -HUGE_VALL,
      std::nanl(""),
      -std::nanl(""),
  };
  for (long double v : cases) {
    EXPECT_EQ(Fast(v), Plain(v)) << static_cast<double>(v);
    EXPECT_EQ(Fast(-v), Plain(-v)) << static_cast<double>(v);
  }
  // The rounding rule itself: ties go to the even digit.
  EXPECT_EQ(Fast(1000000000000005.0L), "1E15");
  EXPECT_EQ(Fast(1000000000000015.0L), "1,00000000000002E15");
  EXPECT_EQ(Fast(999999999999999.5L), "1E15");
}

TEST(NumberPathsTest, WriterAgreesOnRandomValues) {
  std::mt19937_64 random(27);
  for (int i = 0; i < kRandomCases; ++i) {
    long double v;
    switch (i % 4) {
      case 0: {  // any 64-bit mantissa over the exact reach and beside it
        const std::uint64_t m = random() | (1ull << 63);
        const int e = static_cast<int>(random() % 360) - 220;
        v = std::ldexp(static_cast<long double>(m), e);
        break;
      }
      case 1: {  // over the whole range, denormals included
        const std::uint64_t m = random() | (1ull << 63);
        const int e = static_cast<int>(random() % 32800) - 16445 - 63;
        v = std::ldexp(static_cast<long double>(m), e);
        break;
      }
      case 2: {  // near a tie: 16 digits ending in 5, then a few units away
        const std::uint64_t d = 1'000'000'000'000'000ull + random() % 9'000'000'000'000'000ull;
        const long double tie = static_cast<long double>(d - d % 10 + 5);
        const int power = static_cast<int>(random() % 40) - 30;
        v = tie * std::pow(10.0L, static_cast<long double>(power));
        for (int step = static_cast<int>(random() % 5) - 2; step != 0; step += step > 0 ? -1 : 1)
          v = std::nextafter(v, step > 0 ? LDBL_MAX : 0.0L);
        break;
      }
      default: {  // doubles, as the inline arithmetic and rnd make them
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) d = 1.5;
        v = d;
        break;
      }
    }
    if (random() & 1) v = -v;
    const std::string fast = Fast(v), plain = Plain(v);
    if (fast != plain) {
      ADD_FAILURE() << "case " << i << ": " << fast << " against " << plain;
      return;
    }
  }
}

// A random number text of the reader's grammar, now and then with a fault.
std::string RandomNumberText(std::mt19937_64& random) {
  static constexpr char kNoise[] = " \t+-,.eE0x";
  std::string text;
  if (random() % 8 == 0) text += ' ';
  if (random() % 3 == 0) text += random() & 1 ? '-' : '+';
  const int digits = static_cast<int>(random() % 24);
  const int mark = static_cast<int>(random() % (digits + 2));
  const int zeros = random() % 4 == 0 ? static_cast<int>(random() % 12) : 0;
  for (int i = 0; i < digits; ++i) {
    if (i == mark) text += random() & 1 ? ',' : '.';
    text += i < zeros ? '0' : static_cast<char>('0' + random() % 10);
  }
  if (mark == digits) text += random() & 1 ? ',' : '.';
  if (random() % 10 == 0) text += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
  if (random() % 20 == 0) text.insert(random() % (text.size() + 1), 1, kNoise[random() % 10]);
  if (random() % 8 == 0) text += '\n';
  return text;
}

TEST(NumberPathsTest, ReaderAgreesOnHardTexts) {
  const char* const cases[] = {
      "0",
      "-0",
      "+0",
      "0,0",
      ",0",
      "0,",
      "-,0",
      "007",
      "1",
      "-1",
      ",5",
      "5,",
      "9223372036854775807",
      "9223372036854775808",
      "18446744073709551615",
      "18446744073709551616",
      "9999999999999999999",
      "99999999999999999999",
      "1234567890123456789",
      "0,1234567890123456789",
      "12345678901234567,89",
      "0,00000000000000000000000001",
      "0,000000000000000000000000001",
      "1000000000000000000000000000",
      "10000000000000000000000000000",
      "0,1",
      "0,2",
      "0,3",
      "999,999999999999501",
      "2,71828182845905",
      "3,14159265358979",
      // Halfway between two long doubles: 2^64 + 1 and 2^64 + 3 need a 65th bit.
      "18446744073709551617",
      "18446744073709551619",
      "36893488147419103233",
      "1E20",
      "1e-5",
      "1,5E16",
      "1E-5000",
      "1E5000",
      " 7 ",
      "\t7\n",
      "",
      " ",
      "-",
      "+",
      ",",
      ".",
      "2,5,5",
      "2.5.5",
      "1e",
      "e5",
      "1 2",
      "--1",
      "+-1",
      "0x10",
      "inf",
      "nan",
  };
  for (const char* text : cases) {
    Extended fast = -12345, plain = -12345;
    bool fastOverflow = true, plainOverflow = true;
    const bool fastRead = ReadNumber(text, fast, &fastOverflow, NumberPath::kFast);
    const bool plainRead = ReadNumber(text, plain, &plainOverflow, NumberPath::kPlain);
    EXPECT_EQ(fastRead, plainRead) << text;
    EXPECT_EQ(fastOverflow, plainOverflow) << text;
    if (fastRead && plainRead) {
      EXPECT_TRUE(SameValue(fast, plain)) << text;
    }
  }
}

TEST(NumberPathsTest, ReaderAgreesOnRandomTexts) {
  std::mt19937_64 random(2027);
  for (int i = 0; i < kRandomCases; ++i) {
    const std::string text = RandomNumberText(random);
    Extended fast = 0, plain = 0;
    bool fastOverflow = false, plainOverflow = false;
    const bool fastRead = ReadNumber(text, fast, &fastOverflow, NumberPath::kFast);
    const bool plainRead = ReadNumber(text, plain, &plainOverflow, NumberPath::kPlain);
    if (fastRead != plainRead || fastOverflow != plainOverflow ||
        (fastRead && !SameValue(fast, plain))) {
      ADD_FAILURE() << "case " << i << ": '" << text << "'";
      return;
    }
  }
}

// What the evaluators do with every number: written, then read back.
TEST(NumberPathsTest, RoundTripsAgree) {
  std::mt19937_64 random(15);
  for (int i = 0; i < kRandomCases / 4; ++i) {
    const std::uint64_t m = random() | (1ull << 63);
    const long double v =
        std::ldexp(static_cast<long double>(m), static_cast<int>(random() % 200) - 130);
    const std::string text = Fast(v);
    Extended fast = 0, plain = 0;
    ASSERT_TRUE(ReadNumber(text, fast, nullptr, NumberPath::kFast)) << text;
    ASSERT_TRUE(ReadNumber(text, plain, nullptr, NumberPath::kPlain)) << text;
    ASSERT_TRUE(SameValue(fast, plain)) << text;
  }
}

}  // namespace
}  // namespace beresta
