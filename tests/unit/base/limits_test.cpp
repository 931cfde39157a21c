// Each fixed limit just inside and just past its number.
#include "base/limits.h"

#include <gtest/gtest.h>

#include <string>

#include "arith/math_tokens.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "expressions/expression_fixture.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

TEST(TextBound, AppendFillsUpToTheBoundAndRaisesPastIt) {
  std::string out(9, 'x');
  AppendBounded(out, "y", 10);
  EXPECT_EQ(out.size(), 10u);
  try {
    AppendBounded(out, "z", 10);
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Text too long: more than 10 bytes");
  }
  EXPECT_EQ(out.size(), 10u);  // nothing of the refused piece is kept
}

TEST(TextBound, TheBuiltTextBoundIsSixteenMebibytes) {
  std::string out(limits::kBuiltTextBytes - 1, 'x');
  AppendBounded(out, "y", limits::kBuiltTextBytes);
  EXPECT_THROW(AppendBounded(out, "z", limits::kBuiltTextBytes), QuestError);
  std::string text = "ab";
  EXPECT_THROW(
      ReplaceAll(text, "b", std::string(limits::kBuiltTextBytes, 'b'), limits::kBuiltTextBytes),
      QuestError);
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(ReplaceAll(text, "b", std::string(limits::kBuiltTextBytes - 1, 'b'),
                         limits::kBuiltTextBytes));
  EXPECT_EQ(text.size(), limits::kBuiltTextBytes);
  try {
    AppendBounded(text, "c", limits::kBuiltTextBytes);
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Text too long: more than 16 MiB");
  }
}

TEST(MathTokenLength, ATokenKeepsAtMost255Bytes) {
  EXPECT_EQ(TokenNode(std::string(255, '7')).text, std::string(255, '7'));
  EXPECT_EQ(TokenNode(std::string(256, '7')).text, std::string(255, '7'));
}

class PassLimitTest : public ::testing::Test, public testing_support::ExpressionEngine {
 protected:
  std::string Sub(const std::string& text) {
    return EngineTestAccess::substitution(engine).Substitute(text, false);
  }
};

TEST_F(PassLimitTest, SixtyFourLevelsExpandAndTheSixtyFifthStays) {
  // Every pass takes one level off: #a$ gives 7, #7$ gives 0, #0$ gives 0.
  Number("a", "7");
  const auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '#') + "a" +
           std::string(static_cast<std::size_t>(levels), '$');
  };
  EXPECT_EQ(Sub(nested(limits::kSubstitutionPasses)), "0");
  EXPECT_EQ(Sub(nested(limits::kSubstitutionPasses + 1)), "#0$");
}

class NestingLimitTest : public testing_support::QuestTest {
 protected:
  // A location that calls itself by proc until n reaches the count. Each
  // level's if branch is a run inside that level's run too, so the deepest
  // level's branch is the innermost run: count + 2 runs in all.
  void Recurse(int count) {
    Load({"n=0", "proc loop", "pln done", "end", ":loop", "n=n+1",
          "if n=" + std::to_string(count) + " then end", "proc loop", "end"});
  }
};

TEST_F(NestingLimitTest, AThousandRunsNest) {
  // The load's run, 998 procs inside it and the last one's if branch: a
  // thousand runs.
  Recurse(limits::kNestingDepth - 2);
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_EQ(Story(), "done");
  EXPECT_EQ(Var("n"), "998");
}

TEST_F(NestingLimitTest, OneRunMoreStopsTheEventWithTheNumber) {
  Recurse(limits::kNestingDepth - 1);
  EXPECT_EQ(host.Errors(),
            (std::vector<std::string>{
                "Locations nest too deeply: more than 1000 runs inside one another."}));
  EXPECT_EQ(Story(), "");
}

TEST(LineLength, TheTokenizerTakes4095BytesAndRefuses4096) {
  tokens toks;
  TokenizeText(std::string(limits::kLineLength - 1, 'a'), toks);
  EXPECT_EQ(toks.size(), 1u);
  try {
    TokenizeText(std::string(limits::kLineLength, 'a'), toks);
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Line too long on line 1");
  }
}

}  // namespace
}  // namespace beresta
