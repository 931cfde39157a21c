#include "arith/power.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/quest_error.h"

namespace beresta {
namespace {

template <typename F>
class PowerTest : public testing::Test {};

using FloatTypes = testing::Types<double, Extended>;
TYPED_TEST_SUITE(PowerTest, FloatTypes);

TYPED_TEST(PowerTest, FollowsTheFourRules) {
  using F = TypeParam;
  struct Case {
    F base, exponent, expected;
  };
  const Case cases[] = {
      {F(5), F(0), F(1)},           // exponent 0, whatever the base
      {F(0), F(0), F(1)},           //
      {F(-7), F(0), F(1)},          //
      {F(0), F(3), F(0)},           // base 0, positive exponent
      {F(0), F(0.5), F(0)},         //
      {F(2), F(10), F(1024)},       // integral exponent: repeated squaring
      {F(-2), F(3), F(-8)},         // negative base allowed there
      {F(-2), F(4), F(16)},         //
      {F(2), F(-1), F(0.5)},        // negative exponent gives the reciprocal
      {F(-2), F(-3), F(-0.125)},    //
      {F(1), F(2147483647), F(1)},  // largest exponent still taken by squaring
      {F(-1), F(2147483647), F(-1)},
      {F(-1), F(-2147483647), F(-1)},
      {F(4), F(0.5), F(2)},  // otherwise exp(e ln b)
      {F(1), F(1e300), F(1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Power(c.base, c.exponent), c.expected)
        << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent);
  }
}

TYPED_TEST(PowerTest, NonIntegralExponentIsCloseToTheTrueValue) {
  using F = TypeParam;
  EXPECT_NEAR(static_cast<double>(Power(F(2), F(0.5))), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(Power(F(8), F(1) / F(3))), 2.0, 1e-15);
}

TYPED_TEST(PowerTest, TinyResultsUnderflowQuietly) {
  using F = TypeParam;
  // The positive power leaves the range but its reciprocal is merely tiny.
  EXPECT_EQ(Power(F(10), F(-100000)), F(0));
  EXPECT_EQ(Power(F(0.1), F(100000)), F(0));
  EXPECT_EQ(Power(F(2), F(-1e12)), F(0));  // not integral within range: the exp path
}

TYPED_TEST(PowerTest, RaisesTheFloatingPointErrors) {
  using F = TypeParam;
  struct Case {
    F base, exponent;
    const char* message;
  };
  const Case cases[] = {
      {F(-8), F(1) / F(3), "Invalid floating point operation"},
      {F(-8), F(1.5), "Invalid floating point operation"},
      {F(-2), F(2147483648.0), "Invalid floating point operation"},  // beyond squaring range
      {F(-1), F(-1e10), "Invalid floating point operation"},
      {F(0), F(-1), "Floating point division by zero"},
      {F(0), F(-0.5), "Floating point division by zero"},
      {F(0), F(-1e10), "Floating point division by zero"},
      {F(10), F(100000), "Floating point overflow"},
      {F(10), F(1e10), "Floating point overflow"},
      {F(0.1), F(-100000), "Floating point overflow"},  // reciprocal of an underflow
      {F(-10), F(99999), "Floating point overflow"},
  };
  for (const Case& c : cases) {
    try {
      Power(c.base, c.exponent);
      ADD_FAILURE() << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent)
                    << " did not raise";
    } catch (const QuestError& e) {
      EXPECT_EQ(std::string(e.what()), c.message)
          << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent);
    }
  }
}

}  // namespace
}  // namespace beresta
