#include "base/number_text.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/quest_error.h"

namespace beresta {
namespace {

TEST(WriteNumberTest, FifteenSignificantDigitsWithComma) {
  struct Case {
    Extended value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {5.0L, "5"},
      {100.0L, "100"},
      {-2.5L, "-2,5"},
      {123.456L, "123,456"},
      {1.0L / 3, "0,333333333333333"},
      {2.0L / 3, "0,666666666666667"},
      {12.718281828459055L, "12,7182818284591"},
      {999999999999999.0L, "999999999999999"},  // 15 integer digits: still fixed
      {999999999999999.9L, "1E15"},             // rounds up to 16 digits
      {1e15L, "1E15"},
      {1e20L, "1E20"},
      {1.5e16L, "1,5E16"},
      {-1.5e16L, "-1,5E16"},
      {0.0001L, "0,0001"},  // smallest fixed magnitude
      {0.00012345L, "0,00012345"},
      {0.00001L, "1E-5"},
      {-1e-10L, "-1E-10"},
      {1.23456789012345678e-7L, "1,23456789012346E-7"},
      {1e4000L, "1E4000"},
      {4294967295.0L, "4294967295"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteNumber(c.value), c.expected) << static_cast<double>(c.value);
  }
}

TEST(ReadNumberTest, ConvertsNumbers) {
  struct Case {
    const char* text;
    long double expected;
  };
  const Case cases[] = {
      {"2,5", 2.5L},
      {"2.5", 2.5L},
      {"-3", -3.0L},
      {"+3", 3.0L},
      {" 7 ", 7.0L},
      {"\t7\n", 7.0L},
      {"007", 7.0L},
      {",5", 0.5L},
      {"5,", 5.0L},
      {"1E20", 1e20L},
      {"1e-5", 1e-5L},
      {"1,5E16", 1.5e16L},
      {"1e+3", 1000.0L},
      {"0,0001", 0.0001L},
      {"-0", -0.0L},
      {"1E-5000", 0.0L},
      {"0E99999999999999999999", 0.0L},
      {"0,000", 0.0L},
  };
  for (const Case& c : cases) {
    Extended value = -12345;
    ASSERT_TRUE(ReadNumber(c.text, value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
  Extended negativeZero = 0;
  ASSERT_TRUE(ReadNumber("-0", negativeZero));
  EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(ReadNumberTest, KeepsExtendedPrecision) {
  Extended value = 0;
  ASSERT_TRUE(ReadNumber("0,333333333333333333", value));
  EXPECT_EQ(value, 0.333333333333333333L);
  EXPECT_NE(static_cast<long double>(static_cast<double>(value)), value);
}

TEST(ReadNumberTest, TinyValuesBecomeDenormalNotErrors) {
  Extended value = 0;
  ASSERT_TRUE(ReadNumber("1E-4940", value));
  EXPECT_GT(value, 0.0L);
  EXPECT_LT(value, 1e-4930L);
}

TEST(ReadNumberTest, RejectsNonNumbers) {
  const char* const cases[] = {
      "",       " ",
      "-",      "+",
      ",",      ".",
      "abc",    "2,5,5",
      "2.5.5",  "2,5.5",
      "1e",     "1e+",
      "e5",     "2=3",
      "1 2",    "--1",
      "+-1",    "0x10",
      "inf",    "nan",
      "1E5000", "1E99999999999999999999",
      "5!",     "1e5e5",
      "[3]",
  };
  for (const char* text : cases) {
    Extended value = 0;
    EXPECT_FALSE(ReadNumber(text, value)) << text;
  }
}

TEST(ToFloatTest, RaisesConversionErrorWithTheText) {
  EXPECT_EQ(ToFloat("2,5"), 2.5L);
  const char* const cases[] = {"2,5,5", "", "-", "2+3"};
  for (const char* text : cases) {
    try {
      ToFloat(text);
      ADD_FAILURE() << text;
    } catch (const QuestError& e) {
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

// Number texts beyond the range they are read into raise the evaluators'
// overflow instead of becoming infinite; the ends of the double range still
// convert.
TEST(ToDoubleTest, RaisesOverflowBeyondTheRange) {
  EXPECT_EQ(ToDouble("1e308"), 1e308);
  EXPECT_EQ(ToDouble("-1,7976931348623157e308"), -DBL_MAX);
  EXPECT_EQ(ToDouble("1e-400"), 0.0);
  EXPECT_EQ(ToFloat("1e400"), 1e400L);
  struct Case {
    const char* text;
    bool extended;  // read by ToFloat, else by ToDouble
  };
  // 1,8e308 lies just past the largest double, about 1.7977e308.
  const Case cases[] = {{"1e400", false}, {"-1e309", false}, {"1,8e308", false},
                        {"1E5000", true}, {"-1E5000", true}, {"1E99999999999999999999", true},
                        {"1E5000", false}};
  for (const Case& c : cases) {
    try {
      c.extended ? static_cast<void>(ToFloat(c.text)) : static_cast<void>(ToDouble(c.text));
      ADD_FAILURE() << c.text;
    } catch (const QuestError& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow") << c.text;
    }
  }
}

}  // namespace
}  // namespace beresta
