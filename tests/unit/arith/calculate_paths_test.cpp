// Calculate's fast forms (the one-pass normalisation, the texts left as they
// are when nothing in them is prepared, the exact number conversions)
// against the plain ones that follow the rule as written.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "arith/math_expression.h"
#include "arith/math_tokens.h"
#include "base/quest_error.h"
#include "support/random_cases.h"

namespace beresta {
namespace {

constexpr int kRandomCases = testing_support::RandomCases(300'000);

std::string OnePass(std::string_view text) {
  std::string out(text.size() + 1, '?');
  out.resize(NormaliseInOnePass(text, out.data()));
  return out;
}

TEST(CalculatePathsTest, OnePassNormalisationIsTheRepeatedReplacements) {
  const char* const cases[] = {
      "",      "+-",   "-+",    "--",   "++",    "+-+",   "---",   "-+-+-", "+++++",
      "[[",    "[[[",  "[[[[[", "]]",   "]]]",   "[]",    "][",    "[[]]",  ":",
      "::",    "**",   "***",   "****", "*****", "*-*",   "**-**", ".",     "..",
      "1.5:3", "2**3", "2*-3",  "2--3", "1e5",   "+-*:.", "[[-]]", "a+-b",  "5-+-+-5",
      "-",     "*",    "^*",    "*^*",  "]*[",   "+[+",   "-.-",   "1,2.3", "\0-\0-",
  };
  for (const char* text : cases) EXPECT_EQ(OnePass(text), NormaliseText(text)) << text;
  // An embedded NUL is a byte like any other here.
  const std::string nul("-\0--", 4);
  EXPECT_EQ(OnePass(nul), NormaliseText(nul));

  std::mt19937_64 random(1);
  static constexpr char kAlphabet[] = "+-*[]:.,^/()1 a";
  for (int i = 0; i < kRandomCases; ++i) {
    std::string text(random() % 16, ' ');
    for (char& c : text) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    const std::string plain = NormaliseText(text);
    if (OnePass(text) != plain) {
      ADD_FAILURE() << "'" << text << "': '" << OnePass(text) << "' against '" << plain << "'";
      return;
    }
  }
}

// The result text, the code, or the error raised.
std::string Outcome(std::string_view text, NumberPath path) {
  try {
    std::string result = "stale";
    const std::uint16_t code = Calculate(text, result, path);
    return result + " / " + std::to_string(code);
  } catch (const QuestError& e) {
    return std::string("error: ") + e.what();
  }
}

// Texts of the callers' alphabet and of the names and constants besides.
std::string RandomExpression(std::mt19937_64& random) {
  static const char* const kPieces[] = {"0",     "1",
                                        "7",     "999,999999999501",
                                        "0,999", "0.999",
                                        "2,5",   "1e5",
                                        "3",     "10",
                                        "+",     "-",
                                        "*",     "/",
                                        "^",     "(",
                                        ")",     "**",
                                        ":",     "!",
                                        "pi",    "e",
                                        "PI",    "sqrt",
                                        "ln",    " ",
                                        ".",     ",",
                                        "[",     "]",
                                        "=",     "00",
                                        "1,5",   "123456789012345",
                                        "1E20",  "0,0001"};
  std::string text;
  // Now and then more tokens than the evaluator's array on the stack holds.
  const int pieces = 1 + static_cast<int>(random() % (random() % 20 == 0 ? 60 : 9));
  for (int i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
  return text;
}

TEST(CalculatePathsTest, FastAndPlainAgree) {
  const char* const cases[] = {
      "(999,999999999501*0,999)+1",
      // A group that fails leaves the top level's text as it stood.
      "((1/0)+2)",
      "(1/0)+2",
      "2+(1/0)",
      "(1+(2/0))+3",
      "4*((1)+(3/0))",
      "(((2)))",
      "(2)(3)",
      "2+3",
      "1/3*3",
      "2pi",
      "1e5+0",
      "PI",
      "(2.50)",
      "5-",
      "-",
      "2^^3",
      "[2+3]*2",
      "(0-8)^(1/3)",
      "13!",
      "ctg(0)",
      "()",
      "(2+3",
      "1 + 2",
      "=-5",
      "10^4000",
      "1/0",
      "0,1+0,2",
      "1E20*1E20",
      "9,99999999999999E14+1",
      "1,5:3",
      // One operation between two operands, bracketed ones of every kind.
      "[abc]+1",
      "[!]*2",
      "[^]+1",
      "2-[-]",
      "[-5]-[+3]",
      "[]+1",
      "2+[",
      "[5[3]+1",
      "1,5.5*2",
      ",5/,25",
      "3^-1",
      "7:0",
      "1+2+3",
      // The same read before normalising: points for commas, a colon.
      "[-1.5]*[+2.5]",
      "1.5:0",
      "1.5:2",
      "5.*.5",
      "[--5]*2",
      "[-.]*2",
      "2*[5",
      "1.5e3*2",
      "0.5^0.5",
      "(2.5*4)+(1:4)",
      // More brackets than the first scan keeps the places of, and just as
      // many.
      "((((((((1+1))))))))*(2+3)",
      "(((((((((1+1)))))))))*(2+3)",
      "(1)+(2)+(3)+(4)+(5)+(6)+(7)+(8)+(9)",
      "(1)+(2)+(3)+(4)+(5)+(6)+(7)+(8)",
  };
  for (const char* text : cases) {
    EXPECT_EQ(Outcome(text, NumberPath::kFast), Outcome(text, NumberPath::kPlain)) << text;
  }
  // A NUL ends the cut's text, in a bracketed operand too.
  for (const std::string& text : {std::string("1+2\0", 4), std::string("[1\0]*2", 6)})
    EXPECT_EQ(Outcome(text, NumberPath::kFast), Outcome(text, NumberPath::kPlain));
  std::mt19937_64 random(3);
  for (int i = 0; i < kRandomCases; ++i) {
    const std::string text = RandomExpression(random);
    const std::string fast = Outcome(text, NumberPath::kFast);
    const std::string plain = Outcome(text, NumberPath::kPlain);
    if (fast != plain) {
      ADD_FAILURE() << "'" << text << "': " << fast << " against " << plain;
      return;
    }
  }
}

}  // namespace
}  // namespace beresta
