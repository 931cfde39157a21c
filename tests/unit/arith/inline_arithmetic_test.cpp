#include "arith/inline_arithmetic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/quest_error.h"

namespace beresta {
namespace {

TEST(CharClassTest, OperatorAndNumberCharactersAreExactlyTheListedOnes) {
  const std::string operators = "+()-*^/=";
  // NUL is appended apart, since the literal would end there. The minus stands in both sets.
  const std::string numbers = std::string("0123456789,.-") + '\0';
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(IsOperatorChar(c), operators.find(c) != std::string::npos) << code;
    EXPECT_EQ(IsNumberChar(c), numbers.find(c) != std::string::npos) << code;
  }
}

// The order of characters does not matter, so a lone = passes; an empty text fails even when no
// operator is required.
TEST(IsArithmeticTextTest, DecidesByCharactersAndOperators) {
  struct Case {
    std::string text;
    bool requireOperator;
    bool expected;
  };
  const Case cases[] = {
      {"15", true, false},  // no operator
      {"15", false, true},
      {"-5", true, true},      // the minus counts as an operator
      {"2 + 2", true, false},  // spaces disqualify
      {"3,5", true, false},
      {"3,5", false, true},
      {"(3,5)", true, true},
      {"=", true, true},
      {"", true, false},
      {"", false, false},
      {"2+x", true, false},
      {"2\t+2", true, false},
      {"5%", false, false},
      {"2*3^2/4", true, true},
      {std::string("1\0+1", 4), true, true},  // NUL is a number character
      {"\xC0+1", true, false},                // Cyrillic letters disqualify
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsArithmeticText(c.text, c.requireOperator), c.expected)
        << "'" << c.text << "' requireOperator=" << c.requireOperator;
  }
}

TEST(IsArithmeticTextTest, EveryByteIsClassedAsTheCharacterSetsSay) {
  for (int u = 0; u < 256; ++u) {
    const char c = static_cast<char>(u);
    const std::string one(1, c);
    EXPECT_EQ(IsArithmeticText(one, false), IsOperatorChar(c) || IsNumberChar(c)) << u;
    EXPECT_EQ(IsArithmeticText(one, true), IsOperatorChar(c)) << u;
    // Between two digits this byte is the sole possible operator, so the answer must follow its
    // class.
    EXPECT_EQ(IsArithmeticText("1" + one + "1", true), IsOperatorChar(c)) << u;
  }
}

struct EvalCase {
  std::string text;
  std::string expected;
};

// Takes a pointer pair so that tables of different lengths can share it.
void ExpectResults(const EvalCase* begin, const EvalCase* end) {
  for (const EvalCase* c = begin; c != end; ++c) {
    EXPECT_EQ(EvalArithmetic(c->text), c->expected) << "'" << c->text << "'";
  }
}

// Rounding at the fifteenth decimal hides binary noise: 0.1+0.2 is 0.30000000000000004 as a double
// and prints as 0.3.
TEST(EvalArithmeticTest, WorkedExamples) {
  const EvalCase cases[] = {
      {"2+3", "5"},
      {"7/2", "3.5"},
      {"1/3", "0.333333333333333"},
      {"2/3", "0.666666666666667"},
      {"0.1+0.2", "0.3"},
      {"2^10", "1024"},
      {"2^0.5", "1.414213562373095"},
      {"2+3*4", "14"},
      {"-(2+3)", "-5"},
      {"2--3", "5"},
      {"007+1", "8"},
  };
  ExpectResults(std::begin(cases), std::end(cases));
}

// The shared level holds *, / and ^; plus and minus sit below it, as 2+3*4 = 14 above shows. So
// 2*3^2 is 6^2 = 36. A sign belongs to its factor, which makes -2^2 the square of -2.
TEST(EvalArithmeticTest, OperatorsShareOnePrecedenceLeftToRight) {
  const EvalCase cases[] = {
      {"12-2-3", "7"},     {"2*3^2", "36"},    {"2^3^2", "64"},
      {"8/2*4", "16"},     {"-2^2", "4"},      {"2^-1", "0.5"},
      {"(0-2)^3", "-8"},   {"2*(3+4)", "14"},  {"((2))", "2"},
      {"+5", "5"},         {"--5", "5"},       {"-+-5", "5"},
      {"100", "100"},      {"10/4", "2.5"},    {"3-5", "-2"},
      {"0.5*0.5", "0.25"}, {"2*-(1+1)", "-4"}, {"1-(2-(3-(4)))", "-2"},
  };
  ExpectResults(std::begin(cases), std::end(cases));
}

// A missing factor counts as 0 and division by 0 keeps the dividend, so 5* gives 0 but 5/ gives 5.
// In the last case the group ends at the tab, which is consumed in place of the bracket, and +2
// then makes 3.
TEST(EvalArithmeticTest, MalformedInputIsResolvedByTheGrammar) {
  const EvalCase cases[] = {
      {"8/0", "8"},  // division by zero leaves the dividend
      {"8/0*2", "16"},
      {"0*-1", "-0"},
      {"-0", "-0"},
      {"3,5+1", "3"},  // the comma ends the expression
      {"1.2.3+1", "2.2"},
      {"5.+1", "6"},
      {"2+3)*4", "5"},  // ")" ends the outermost expression
      {"(2+3", "5"},
      {"2+3=4", "5"},
      {"1 2+1", "13"},  // spaces are skipped even inside numbers
      {" 2 + 3 ", "5"},
      {"2+", "2"},  // a factor that starts with nothing is 0
      {"5*", "0"},
      {"5/", "5"},
      {".5+1", "0"},  // "." starts no factor and ends the expression
      {"-", "-0"},
      {"", "0"},
      {"=", "0"},
      {"(2+3]*4", "20"},              // the character after a bracket group is consumed unseen
      {"-0.0000000000000001", "-0"},  // rounds to zero but keeps its sign
      {"(1\t+2", "3"},
  };
  ExpectResults(std::begin(cases), std::end(cases));
}

// Digits are counted from the point, not from the first figure, so a large value shows what the
// double really holds, as 10^35 does.
TEST(EvalArithmeticTest, WritesFixedDigitsWithoutExponent) {
  const EvalCase cases[] = {
      {"1000.1+0", "1000.100000000000023"},  // the exact value of the double
      {"99999999999999999999+0", "100000000000000000000"},
      {"2^100", "1267650600228229401496703205376"},
      {"10^35", "99999999999999996863366107917975552"},
      {"0.1^20", "0"},
      {"1/1024", "0.0009765625"},
      {"1.0000000000000004+0", "1"},  // digits past the 15th decimal are rounded away
  };
  ExpectResults(std::begin(cases), std::end(cases));
}

// The argument is an upper limit: trailing zeros go, so 10/4 with 3 decimals gives 2.5.
TEST(EvalArithmeticTest, DecimalsSetTheDigitsAfterThePoint) {
  struct Case {
    const char* text;
    std::uint8_t decimals;
    const char* expected;
  };
  const Case cases[] = {
      {"1/3", 2, "0.33"},
      {"2/3", 2, "0.67"},
      {"10/4", 1, "2.5"},
      {"100+0", 0, "100"},
      {"10/4", 3, "2.5"},
      {"0*-1", 0, "-0"},
      {"1/3", 20, "0.33333333333333331483"},
  };
  for (const Case& c : cases) {
    // Without the cast a std::uint8_t would be streamed as a character.
    EXPECT_EQ(EvalArithmetic(c.text, c.decimals), c.expected) << c.text << " " << int(c.decimals);
  }
}

// A negative base takes a whole exponent, as (0-2)^3 = -8 shows, but not a fraction, nor one as
// large as 3000000000. Zero to a negative power raises an error, unlike 8/0, which quietly gives
// 8. Doubles end just under 2^1024, about 1.8E308.
TEST(EvalArithmeticTest, RaisesFloatingPointErrors) {
  const std::string big(200, '9');
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"(0-8)^(1/3)", "Invalid floating point operation"},
      {"(0-8)^1.5", "Invalid floating point operation"},
      {"(0-2)^3000000000", "Invalid floating point operation"},
      {"0^(0-1)", "Floating point division by zero"},
      {"0^-1", "Floating point division by zero"},
      {"0^(0-0.5)", "Floating point division by zero"},
      {std::string(400, '9') + "+0", "Floating point overflow"},  // a number read
      {big + "*" + big, "Floating point overflow"},
      {big + "/0.0000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       "Floating point overflow"},
      {"10^400", "Floating point overflow"},
      {"2^1024", "Floating point overflow"},
      {"1" + std::string(308, '0') + "+" + "9" + std::string(308, '0'), "Floating point overflow"},
      {"0-1" + std::string(308, '0') + "-" + "9" + std::string(308, '0'),
       "Floating point overflow"},
  };
  for (const Case& c : cases) {
    try {
      const std::string result = EvalArithmetic(c.text);
      ADD_FAILURE() << c.text.substr(0, 40) << " gave " << result.substr(0, 40);
    } catch (const QuestError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text.substr(0, 40);
    }
  }
}

// Values too small for a double become 0, whereas overflow raises an error.
TEST(EvalArithmeticTest, UnderflowIsNotAnError) {
  const EvalCase cases[] = {
      {"0.1^400", "0"},
      {"10^-400", "0"},
      {"0." + std::string(400, '0') + "1+0", "0"},
      {"1/" + std::string(300, '9') + "/" + std::string(300, '9'), "0"},
  };
  ExpectResults(std::begin(cases), std::end(cases));
}

TEST(EvalArithmeticTest, DeepNestingAndLongTextsAreHandled) {
  const int depth = 200000;
  EXPECT_EQ(EvalArithmetic(std::string(depth, '(') + "1+1" + std::string(depth, ')')), "2");
  EXPECT_EQ(EvalArithmetic(std::string(depth, '-') + "1"), "1");
  EXPECT_EQ(EvalArithmetic(std::string(depth + 1, '-') + "1"), "-1");
  std::string sum = "0";
  for (int i = 0; i < 10000; ++i) sum += "+1";
  EXPECT_EQ(EvalArithmetic(sum), "10000");
  // Numbers longer than the room they are gathered in on the stack.
  EXPECT_EQ(EvalArithmetic(std::string(100, '0') + "7+1"), "8");
  EXPECT_EQ(EvalArithmetic("0." + std::string(100, '0') + "5+2.25"), "2.25");
  EXPECT_EQ(EvalArithmetic("2.5" + std::string(100, '0') + ".5*2"), "5");  // the second point cuts
}

// The result or the error raised.
std::string Evaluated(const std::string& text, NumberPath path) {
  try {
    return EvalArithmetic(text, 15, path);
  } catch (const QuestError& e) {
    return std::string("error: ") + e.what();
  }
}

// The numbers read and written by exact arithmetic against the library's
// conversions: ties at the fifteenth decimal, the edges of exact integers
// and of powers of ten, 19 digits, values near 2^64, tiny and negative ones,
// and random numbers of every length.
TEST(EvalArithmeticTest, FastAndPlainNumbersAgree) {
  const char* const cases[] = {
      "0.0000152587890625+0",
      "0.0000457763671875+0",
      "0.00003814697265625+0",
      "9007199254740992+0",
      "9007199254740993+0",
      "9007199254740993.5+0",
      "18446744073709551615+0",
      "18446744073709551616+0",
      "1844674407370955.1615*10000",
      "9999999999999999999+0",
      "0.1+0.2",
      "1000.1+0",
      "0.0000000000000000000001+0",
      "0.00000000000000000000001+0",
      "999.999999999999545*0.999",
      "0-0.0000000000000001",
      "0*-1",
      "1/3",
      "2/3",
      "2^0.5",
      "12345678901234567.89+0",
      "0.5e1",
      "1.2.3+1",
      "5.+1",
      "2^64",
      "2^63+2^62",
      "0-2^70",
      "2^-1074",
      "2^-1022*3",
      "(0-1)/3",
      // Spaces the reader reads through, in a number and beside it.
      "1 000+0",
      "12 .5*2",
      "1. 5+2",
      "(1 2)*3",
      " 7 +1",
      "3.5 *2 ",
      "999.999999999999545 *0.999",
  };
  for (const char* text : cases)
    EXPECT_EQ(Evaluated(text, NumberPath::kFast), Evaluated(text, NumberPath::kPlain)) << text;
  std::mt19937_64 random(27);
  for (int i = 0; i < 200000; ++i) {
    // A number of 1 to 24 digits with the point anywhere, times or plus a
    // second one, or a random double's bits written out in full.
    std::string text;
    for (int k = 0; k < 2; ++k) {
      const int length = 1 + static_cast<int>(random() % 24);
      std::string number;
      for (int d = 0; d < length; ++d) number += static_cast<char>('0' + random() % 10);
      const std::size_t point = random() % (number.size() + 1);
      if (point < number.size()) number.insert(point + 1, ".");
      text += number;
      if (k == 0) text += random() % 2 ? "*" : "+";
    }
    if (i % 4 == 0) {
      double value;
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
      char written[400];
      std::snprintf(written, sizeof written, "%.17f", std::fabs(value));
      text = std::string(written) + (random() % 2 ? "*1" : "/7");
    }
    const std::string fast = Evaluated(text, NumberPath::kFast);
    const std::string plain = Evaluated(text, NumberPath::kPlain);
    if (fast != plain) {
      ADD_FAILURE() << text << ": " << fast << " against " << plain;
      return;
    }
  }
}

}  // namespace
}  // namespace beresta
