#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arith/math_expression.h"
#include "base/quest_error.h"

namespace beresta {
namespace {

struct CalcCase {
  std::string text;
  std::string result;
  std::uint16_t code;
};

void ExpectCalculations(const std::vector<CalcCase>& cases) {
  for (const CalcCase& c : cases) {
    // No case expects this value, so a Calculate that leaves the result unwritten is caught even
    // where empty text is expected.
    std::string result = "stale";
    const std::uint16_t code = Calculate(c.text, result);
    EXPECT_EQ(result, c.result) << "'" << c.text << "'";
    EXPECT_EQ(code, c.code) << "'" << c.text << "'";
  }
}

// Computed results carry at most 15 significant digits and a decimal comma, though a point is
// accepted on input. A constant enters the sum already cut to 15 digits: 2*pi doubles
// 3,14159265358979 and ends in 58, where full precision would round to 59.
TEST(CalculateTest, WorkedExamples) {
  ExpectCalculations({
      {"2+3", "5", 0},
      {"7/2", "3,5", 0},
      {"1/3", "0,333333333333333", 0},
      {"2/3", "0,666666666666667", 0},
      {"1/3*3", "0,999999999999999", 0},
      {"2.5*2", "5", 0},
      {"1.5:3", "0,5", 0},
      {"2**3", "8", 0},
      {"-3^2", "-9", 0},
      {"2*(-3)", "-6", 0},
      {"2^(0-1)", "0,5", 0},
      {"10^20", "1E20", 0},
      {"0.0001*1", "0,0001", 0},
      {"0.00001*1", "1E-5", 0},
      {"3!", "6", 0},
      {"sqrt(16)", "4", 0},
      {"sin(cos(0))", "0,841470984807897", 0},
      {"2*pi", "6,28318530717958", 0},
  });
}

// Powers and divisions are worked out before multiplications, and sums after them; equal operators
// run left to right, so 2^3^2 is 8^2 = 64. An intermediate is rounded before it is used again:
// 3*1/3 becomes 3*0,333333333333333.
TEST(CalculateTest, OperatorOrderAndFifteenDigitIntermediates) {
  ExpectCalculations({
      {"8/2/2", "2", 0},
      {"1-2-3", "-4", 0},
      {"2^3^2", "64", 0},
      {"2**3**2", "64", 0},
      {"2+3*4^2", "50", 0},
      {"10-2*3", "4", 0},
      {"3*1/3", "0,999999999999999", 0},  // "/" first, and its result cut to 15 digits
      {"(1/3)*3", "0,999999999999999", 0},
      {"2^(0.5)", "1,4142135623731", 0},
      {"1:4", "0,25", 0},
      {"2*(3+(4-1))", "12", 0},
      {"(2+3)*(4-1)", "15", 0},
      {"(10^20)*2", "2E20", 0},  // a bracket value with an exponent converts back
      {"0^0", "1", 0},
      {"2^(0-2)", "0,25", 0},
      {"--5", "5", 0},
      {"+-5", "-5", 0},
      {"2---3", "-1", 0},
      {"0*(0-1)", "0", 0},
      {"5!", "120", 0},
      {"33!", "2147483648", 0},
      {"34!", "0", 0},
      {"abs(0-5)", "5", 0},
      {"ln(e)", "1", 0},
      {"sin5", "-0,958924274663138", 0},
      {"SQRT(16)", "4", 0},  // names are lower-cased
      {"2 0+1", "21", 0},
      {std::string("2+3\0+4", 6), "5", 0},  // NUL ends the text
  });
}

// A constant is put into the text, not multiplied: 1e5 becomes 1, then 2,71828182845905, then 5,
// run together. A lone token is returned unconverted, which also keeps the zeros of (007); adding
// +0 turns it into a number and rounds it. Code 6 leaves the negative operand of (0-8)^(1/3) or
// (0-3)! as the result, whereas (0-8)^1.5 raises an error.
TEST(CalculateTest, EdgeCases) {
  ExpectCalculations({
      {"2pi", "23,14159265358979", 0},
      {"1e5", "12,718281828459055", 0},
      {"1e5+0", "12,7182818284591", 0},
      {"E", "e", 0},
      {"PI", "pi", 0},
      {"(2.50)", "2,50", 0},
      {"(007)", "007", 0},
      {"5-", "5", 0},
      {"-", "0", 0},
      {"2(3)", "2", 0},
      {"2^^3", "2", 0},
      {"(0-8)^(1/3)", "-8", 6},
      {"(0-3)!", "-3", 6},
      {"3.7!", "6", 0},
      {"0!", "0", 0},
      {"13!", "1932053504", 0},
      {"ctg(0)", "0", 4},
      {"tan(0)", "0", 0},
      {"()", "", 0},
      {"(2+3", "", 1},
      {"1 + 2", "3", 0},
      {"2,5+1", "3,5", 0},
      {"2.5+1", "3,5", 0},
      {"=-5", "0", 7},
      {"!5", "!", 0},     // a leading "!" applies to nothing
      {"2=3", "2=3", 0},  // a single token is not converted
      {"=", "=", 0},
      {"sin", "sin", 0},
      {"2sin(0)", "2", 0},
  });
}

// Code 1 stands for unmatched brackets, 2 for blank text, 3 for an unknown function, 4 for an
// argument outside a function's domain, 5 for division by zero and 7 for an operand that is no
// number. A failure inside brackets returns the text expanded so far: 2+(1/0) gives 2+[1], with
// the dividend in place of the quotient, and ((1/0)+2) gives nothing because its outer group was
// not finished.
TEST(CalculateTest, FailuresGiveCodeAndPartialResult) {
  ExpectCalculations({
      {"", "", 2},
      {"   ", "", 2},
      {")(", "", 1},
      {"(()", "", 1},
      {"(1/0)+2", "[1]", 5},
      {"2+(1/0)", "2+[1]", 5},
      {"((1/0)+2)", "", 5},
      {"(2*-3)", "[2]", 7},
      {"5/0", "5", 5},
      {"2*-3", "2", 7},
      {"3^-2", "3", 7},
      {"*5", "*", 7},
      {"ln(0)", "0", 4},
      {"ln(0-1)", "0", 4},
      {"sqrt(0-1)", "0", 4},
      {"xyz(5)", "0", 3},
      {"1+xyz(5)", "1", 3},
      {"[]+1", "", 7},  // an empty operand is no number token
  });
}

// These failures throw instead of setting a code. A token that merely begins like a number is
// refused at conversion: square brackets make 2+3 one token, so [2+3]*2 fails on it. 10^4000
// itself must fit, which takes a long double reaching about 10^4932; its square does not.
TEST(CalculateTest, RaisesErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"[2+3]*2", "'2+3' is not a valid floating point value"},
      {"2,5,5+1", "'2,5,5' is not a valid floating point value"},
      {"2=3+1", "'2=3' is not a valid floating point value"},
      {"sin+1", "'+' is not a valid floating point value"},
      {"a!", "'!' is not a valid floating point value"},
      {"sin(x)", "'x' is not a valid floating point value"},
      {"sin[]", "'' is not a valid floating point value"},
      {"(0-8)^1.5", "Invalid floating point operation"},
      {"(10^20)!", "Invalid floating point operation"},  // beyond the 64-bit range
      {"0^(0-1)", "Floating point division by zero"},
      {"10^4000*10^4000", "Floating point overflow"},
      {"(10^4000)^2", "Floating point overflow"},
      {"(10^4000)/(10^(0-4000))", "Floating point overflow"},
      {"(10^4900)+(10^4932)*11", "Floating point overflow"},
  };
  for (const Case& c : cases) {
    std::string result;
    try {
      const std::uint16_t code = Calculate(c.text, result);
      ADD_FAILURE() << c.text << " gave " << result << " code " << code;
    } catch (const QuestError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// Sizes like these could exhaust the stack if a bracket cost a nested call.
TEST(CalculateTest, LongAndDeepTextsAreHandled) {
  std::string result;
  const int depth = 100000;
  EXPECT_EQ(Calculate(std::string(depth, '(') + "1+1" + std::string(depth, ')'), result), 0);
  EXPECT_EQ(result, "2");
  std::string sum = "0";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  EXPECT_EQ(Calculate(sum, result), 0);
  EXPECT_EQ(result, "20000");
  // A single token is cut to 255 characters.
  EXPECT_EQ(Calculate(std::string(300, '1'), result), 0);
  EXPECT_EQ(result, std::string(255, '1'));
  // The cut comes before the conversion: 255 of the 300 ones remain, hence the exponent 254.
  EXPECT_EQ(Calculate(std::string(300, '1') + "+0", result), 0);
  EXPECT_EQ(result, "1,11111111111111E254");
  EXPECT_EQ(Calculate(std::string(5000, '-') + "1", result), 0);
  EXPECT_EQ(result, "1");  // an even run of signs collapses to "+"
}

// Round brackets alone are counted, so [(]) passes. The count may not dip below zero on the way:
// ())(() has three of each and still fails.
TEST(BracketsBalancedTest, NestsProperly) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"", true},    {"()", true}, {"(()())", true}, {"a(b)c", true}, {"[(])", true},
      {")(", false}, {"(", false}, {"())", false},   {"(()", false},  {"())(()", false},
  };
  for (const Case& c : cases) EXPECT_EQ(BracketsBalanced(c.text), c.expected) << c.text;
}

// The position goes in as the starting point and comes out just past the last character used: from
// 1 in (1+2)+3 it stops at 5, after the bracket. In the first case (4-1) becomes [3], then 3+[3]
// becomes [6], and the walk ends at 11, the length of the text.
TEST(ExpandBracketsTest, ReplacesGroupsInnermostFirst) {
  struct Case {
    std::string text;
    std::size_t position;
    std::string output;
    std::uint16_t code;
    std::size_t positionAfter;
  };
  // The open group in (1+2 is closed quietly here, whereas Calculate answers code 1 for such a
  // text.
  const Case cases[] = {
      {"2*(3+(4-1))", 0, "2*[6]", 0, 11},
      {"(1+2)+3", 1, "1+2", 0, 5},  // a nested walk stops at its closing bracket
      {"2+(1/0)", 0, "2+[1]", 5, 7},
      {"(1/0)+2", 0, "[1]", 5, 5},
      {"((1/0)+2)", 0, "", 5, 6},
      {"(1+2", 0, "[3]", 0, 4},  // the end of the text closes open groups
      {"no groups", 0, "no groups", 0, 9},
  };
  for (const Case& c : cases) {
    std::size_t position = c.position;
    int depth = 0;
    std::uint16_t code = 0;
    std::string output = "stale";
    ExpandBrackets(c.text, position, depth, output, code);
    EXPECT_EQ(output, c.output) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(position, c.positionAfter) << c.text;
  }
}

// With a code already set the output is emptied, but position and code stay, so the first failure
// is the one reported.
TEST(ExpandBracketsTest, DoesNothingWhenTheCodeIsSet) {
  std::size_t position = 0;
  int depth = 0;
  std::uint16_t code = 5;
  std::string output = "stale";
  ExpandBrackets("(1+2)", position, depth, output, code);
  EXPECT_EQ(output, "");
  EXPECT_EQ(code, 5);
  EXPECT_EQ(position, 0u);
}

// One replacement can create the next pair, so a single pass is not enough: 2---3 becomes 2+-3 and
// then 2-3.
TEST(NormaliseTextTest, RepeatsReplacementsUntilStable) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"1+-2", "1-2"},  {"1-+2", "1-2"},    {"1--2", "1+2"},   {"1++2", "1+2"},
      {"[[1]]", "[1]"}, {"1:2", "1/2"},     {"2**3", "2^3"},   {"2.5", "2,5"},
      {"2---3", "2-3"}, {"2----3", "2+3"},  {"1+-+-2", "1+2"}, {"[[[x]]]", "[x]"},
      {"***", "^*"},    {"a.b:c", "a,b/c"}, {"2^^3", "2^^3"},  {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseText(c.text), c.expected) << c.text;
}

// Takes the list apart as it walks: the text must be copied before next is moved over node, which
// gives up the token just read.
std::vector<std::string> TokenTexts(std::string_view text) {
  std::vector<std::string> texts;
  for (auto node = MakeTokens(text); node;) {
    texts.push_back(node->text);
    node = std::move(node->next);
  }
  return texts;
}

// Neighbouring operators of one class form one token, so ^^ and !! stay whole. A leading sign gets
// a 0 in front, which turns -5 into 0-5; inside square brackets the sign stays with the number, so
// a negative bracket value survives as -3.
TEST(MakeTokensTest, CutsByCharacterClass) {
  using Texts = std::vector<std::string>;
  struct Case {
    std::string text;
    Texts tokens;
  };
  const Case cases[] = {
      {"-5", {"0", "-", "5"}},
      {"+5", {"0", "+", "5"}},
      {"=-5", {"0", "=", "-", "5"}},  // "=" has no class: the sign still leads
      {"#-5", {"0", "#", "-", "5"}},
      {"2*[-3]", {"2", "*", "-3"}},
      {"-[3]", {"0", "-", "3"}},
      {"12,5+sqrt[4]", {"12,5", "+", "sqrt", "4"}},
      {"2^^3", {"2", "^^", "3"}},
      {"3!!", {"3", "!!"}},
      {"[]", {""}},
      {"[2+3]*2", {"2+3", "*", "2"}},
      {"[3][4]", {"3", "4"}},
      {"[3", {"3"}},
      {"2=3", {"2=3"}},
      {"5=", {"5="}},
      {"2--3", {"2", "--", "3"}},
      {std::string("1+2\0+3", 6), {"1", "+", "2"}},
      {"", {}},
      {std::string(300, '7'), {std::string(255, '7')}},
      {"[" + std::string(300, '7') + "]", {std::string(255, '7')}},
  };
  for (const Case& c : cases) EXPECT_EQ(TokenTexts(c.text), c.tokens) << c.text;
}

// This makes 600,000 tokens in one chain; releasing each from inside the one before would nest as
// many calls.
TEST(MakeTokensTest, LongListsAreReleasedWithoutRecursion) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "1+";
  auto tokens = MakeTokens(text);
  ASSERT_TRUE(tokens);
  tokens.reset();
}

// Square brackets let a negative value follow an operator, where a bare 2*-3 gives code 7. Empty
// text is code 0 at this level, while Calculate answers 2.
TEST(EvaluateTextTest, EmptyAndBracketedOperands) {
  std::string result = "stale";
  EXPECT_EQ(EvaluateText("", result), 0);
  EXPECT_EQ(result, "");
  EXPECT_EQ(EvaluateText("[[5]]", result), 0);
  EXPECT_EQ(result, "5");
  EXPECT_EQ(EvaluateText("[-3]*[2]", result), 0);
  EXPECT_EQ(result, "-6");
  EXPECT_EQ(EvaluateTokens(nullptr, result), 0);
  EXPECT_EQ(result, "");
}

// Sums of whole numbers take a shorter road; it must end where the operator
// passes end, at the bound of 15 digits and past it, for every sign.
TEST(CalculateTest, WholeNumberSumsMatchTheOperatorPasses) {
  const std::string big = "999999999999999";  // 15 digits
  const std::vector<std::string> texts = {"1+1",
                                          "0-0",
                                          "-0",
                                          "+7",
                                          "-7",
                                          "5-7",
                                          "1+2-3",
                                          "1-2-3+4",
                                          "10-20+30-40",
                                          "007+1",
                                          "0000000000000001+1",
                                          big + "+0",
                                          big + "+1",
                                          big + "-1",
                                          "-" + big + "-1",
                                          "500000000000000+499999999999999",
                                          "500000000000000+500000000000000",
                                          "1" + big + "-1",
                                          "123456789012345-123456789012346",
                                          "2+-3",
                                          "2--3",
                                          "5-",
                                          "-",
                                          "+",
                                          "7",
                                          "007",
                                          "1+a",
                                          "3*2+1",
                                          "1.5+1",
                                          "1,5+1",
                                          "9+" + big + "-" + big};
  // EvaluateText runs the operator passes directly and serves as the yardstick. No text here has
  // round brackets, so Calculate must match it in result, code and exception.
  for (const std::string& text : texts) {
    std::string passes, fast;
    std::uint16_t code_passes = 0;
    try {
      code_passes = EvaluateText(text, passes);
    } catch (const QuestError&) {
      EXPECT_THROW(Calculate(text, fast), QuestError) << text;
      continue;
    }
    EXPECT_EQ(Calculate(text, fast), code_passes) << text;
    EXPECT_EQ(fast, passes) << text;
  }
}

TEST(ApplyFunctionTest, FunctionTable) {
  struct Case {
    const char* name;
    long double arg;
    Extended value;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"ln", 1, 0, 0},   {"ln", 0, 0, 4},    {"ln", -1, 0, 4},  {"sin", 0, 0, 0},
      {"cos", 0, 1, 0},  {"tan", 0, 0, 0},   {"ctg", 0, 0, 4},  {"abs", -2.5L, 2.5L, 0},
      {"abs", 3, 3, 0},  {"sqrt", 16, 4, 0}, {"sqrt", 0, 0, 0}, {"sqrt", -1, 0, 4},
      {"sinh", 1, 0, 3}, {"", 1, 0, 3},      {"SIN", 0, 0, 3},  // names arrive lower-cased
  };
  for (const Case& c : cases) {
    Extended value = 99;
    EXPECT_EQ(ApplyFunction(c.name, c.arg, value), c.code) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  Extended value = 0;
  EXPECT_EQ(ApplyFunction("ln", std::exp(2.0L), value), 0);
  EXPECT_NEAR(static_cast<double>(value), 2.0, 1e-15);
  EXPECT_EQ(ApplyFunction("tan", 1, value), 0);
  EXPECT_NEAR(static_cast<double>(value), std::tan(1.0), 1e-15);
  EXPECT_EQ(ApplyFunction("ctg", 1, value), 0);
  EXPECT_NEAR(static_cast<double>(value), 1 / std::tan(1.0), 1e-15);
}

// The operand is cut to a whole number, its low 32 bits are taken, and the product wraps at 32
// bits too: 4294967299 is 2^32 + 3 and gives 3! = 6, while 13! = 6227020800 gives 1932053504. 33!
// holds thirty-one factors of 2, leaving 2^31; from 34 on there are at least thirty-two, leaving
// 0. An operand of 0 gives 0, not 1.
TEST(FactorialTest, WrapsModulo32Bits) {
  struct Case {
    const char* operand;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"1", 1},
      {"2", 2},
      {"5", 120},
      {"12", 479001600},
      {"13", 1932053504},
      {"3,7", 6},  // truncated toward zero
      {"0,9", 0},
      {"33", 2147483648u},
      {"34", 0},
      {"4294967295", 0},
      {"4294967296", 0},  // low 32 bits are 0
      {"4294967297", 1},
      {"4294967299", 6},
      {"-1", 0},  // 2^32 - 1 after the wrap
      {"9,2E18", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Factorial(c.operand), c.expected) << c.operand;
}

TEST(FactorialTest, OperandBeyond64BitsIsInvalid) {
  // The signed 64-bit range ends near 9,22E18: 9,2E18 passes in the test above, 9,3E18 does not.
  const char* const cases[] = {"1E19", "-1E19", "9,3E18"};
  for (const char* operand : cases) {
    try {
      Factorial(operand);
      ADD_FAILURE() << operand;
    } catch (const QuestError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid floating point operation") << operand;
    }
  }
}

// The first character decides, except that a lone sign is no number. So -x and 2=3 count as
// numbers here, though conversion refuses them later.
TEST(TokenTestsTest, NumberAndLetterTokens) {
  struct Case {
    const char* text;
    bool number;
    bool letter;
  };
  const Case cases[] = {
      {"", false, false},   {"+", false, false},   {"-", false, false},  {"+5", true, false},
      {"-x", true, false},  {",5", true, false},   {".5", true, false},  {"5", true, false},
      {"2=3", true, false}, {"a", false, true},    {"sin", false, true}, {"z9", false, true},
      {"A", false, false},  {"[1]", false, false}, {"!", false, false},  {"^", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumberToken(c.text), c.number) << c.text;
    EXPECT_EQ(IsLetterToken(c.text), c.letter) << c.text;
  }
}

// Success leaves the code as it was, here 3, so an earlier failure is not wiped out.
TEST(AllNumbersTest, SetsCodeSevenOnlyWhenOneIsNot) {
  std::uint16_t code = 0;
  EXPECT_TRUE(AllNumbers({"1", "-2"}, code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(AllNumbers({"1", "-"}, code));
  EXPECT_EQ(code, 7);
  code = 3;
  EXPECT_TRUE(AllNumbers({"1,5"}, code));
  EXPECT_EQ(code, 3);
}

}  // namespace
}  // namespace beresta
