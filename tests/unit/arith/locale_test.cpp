// Conversions follow fixed decimal marks ("." for the inline evaluator, ","
// for the other) whatever the process locale says.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"

namespace beresta {
namespace {

// Runs each test under an LC_NUMERIC locale with a decimal comma and puts the old one back
// afterwards, since the locale belongs to the whole process and would leak into later tests.
class CommaLocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* const current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer this one
    // returned.
    saved_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "de_DE.utf8", "ru_RU.utf8",
                             "fr_FR.UTF-8", "ru_RU.CP1251"}) {
      // A null answer means the name is not installed and leaves the locale as it was, so the next
      // name is tried.
      if (std::setlocale(LC_NUMERIC, name)) return;
    }
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(CommaLocaleTest, NumberTextIgnoresLcNumeric) {
  Extended value = 0;
  EXPECT_TRUE(ReadNumber("2.5", value));
  EXPECT_EQ(value, 2.5L);
  EXPECT_TRUE(ReadNumber("2,5", value));
  EXPECT_EQ(value, 2.5L);
  EXPECT_EQ(WriteNumber(1.5L), "1,5");
  EXPECT_EQ(WriteNumber(1.5e16L), "1,5E16");
}

TEST_F(CommaLocaleTest, EvaluatorsIgnoreLcNumeric) {
  EXPECT_EQ(EvalArithmetic("7/2"), "3.5");
  EXPECT_EQ(EvalArithmetic("1000.1+0"), "1000.100000000000023");
  // The comma is no decimal mark for this evaluator: the answer is 3, not 4.5.
  EXPECT_EQ(EvalArithmetic("3,5+1"), "3");
  std::string result;
  EXPECT_EQ(Calculate("7/2", result), 0);
  EXPECT_EQ(result, "3,5");
  EXPECT_EQ(Calculate("2.5+1", result), 0);
  EXPECT_EQ(result, "3,5");
  EXPECT_EQ(Calculate("2*pi", result), 0);
  EXPECT_EQ(result, "6,28318530717958");
}

}  // namespace
}  // namespace beresta
