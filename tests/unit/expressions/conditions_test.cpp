#include "expressions/conditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/quest_error.h"
#include "expressions/expression_fixture.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::ExpressionEngine;
using Created = std::vector<std::string>;

// Numeric a = 7 and b = 12; the inventory holds key; no variable key; no
// variable or item lamp.
class ConditionsTest : public ::testing::Test, public ExpressionEngine {
 protected:
  ConditionsTest() {
    Number("a", "7");
    Number("b", "12");
    EngineTestAccess::inventory(engine).InventoryAdd("key");
    start_ = Names().size();
  }
  bool Holds(const std::string& condition) {
    return EngineTestAccess::conditions(engine).EvalCondition(condition);
  }
  Created NewVariables() { return CreatedSince(start_); }

  std::size_t start_ = 0;
};

struct ConditionCase {
  std::string condition;
  bool expected;
  Created created;  // variables that must exist afterwards, beyond the start
};
void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << c.condition;
}

class ConditionExamples : public ConditionsTest,
                          public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionExamples, HoldOrNotAndCreateOnlyWhatTheyEvaluate) {
  const ConditionCase& c = GetParam();
  EXPECT_EQ(Holds(c.condition), c.expected) << c.condition;
  EXPECT_EQ(NewVariables(), c.created) << c.condition;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConditionExamples,
    ::testing::Values(ConditionCase{"a=7", true, {}}, ConditionCase{"a = 7", true, {}},
                      // Texts: 12 is less than 7 and greater than 100.
                      ConditionCase{"b > a", false, {}}, ConditionCase{"b >= 100", true, {}},
                      ConditionCase{"a+1=8", true, {}},
                      // The blanks inside the operand are tokens, and every token that is
                      // no arithmetic names a variable: the empty name after trimming.
                      ConditionCase{"a + 1 = 8", false, {":n=0"}}, ConditionCase{"2+3=5", true, {}},
                      ConditionCase{"a=#b$", false, {}}, ConditionCase{"key", true, {}},
                      ConditionCase{"key = 0", true, {}}, ConditionCase{"key <> 0", false, {}},
                      ConditionCase{"lamp", false, {"lamp:n=0"}},
                      ConditionCase{"a = 7 or a = 8 and b = 0", false, {}},
                      ConditionCase{"a = 8 and not lamp", false, {}},
                      ConditionCase{"not lamp and a = 7", true, {"lamp:n=0"}},
                      ConditionCase{"a = 7 or", true, {}}, ConditionCase{"a = 8 or", true, {}},
                      ConditionCase{"(a=7)", false, {}}, ConditionCase{"", true, {}}));

INSTANTIATE_TEST_SUITE_P(
    Edges, ConditionExamples,
    ::testing::Values(
        // A bare numeric variable holds only when its text is empty.
        ConditionCase{"a", false, {}}, ConditionCase{"   ", true, {}},
        // Two words that name nothing both read 0.
        ConditionCase{"foo = bar", true, {"foo:n=0", "bar:n=0"}},
        // A trailing "and" changes nothing; a trailing "or" adds a blank,
        // true condition.
        ConditionCase{"a = 7 and", true, {}}, ConditionCase{"a = 8 and", false, {}},
        // Capitalised connectives are words of the operand.
        ConditionCase{"a = 8 Or a = 7", false, {":n=0", "or:n=0"}},
        ConditionCase{"a = 8 or a = 7", true, {}},
        // Skipped conditions create nothing.
        ConditionCase{"a = 8 and lamp", false, {}}, ConditionCase{"a = 7 or lamp", true, {}},
        // "not" after a condition or another "not" drops the result so far.
        ConditionCase{"a = 7 not a = 7", false, {}}, ConditionCase{"a = 8 not a = 8", true, {}},
        ConditionCase{"not not lamp", true, {"lamp:n=0"}}, ConditionCase{"not", false, {}},
        ConditionCase{"not a = 8", true, {}},
        // "and not" / "or not" pair up across the blank between them.
        ConditionCase{"a = 7 and not a = 8", true, {}},
        ConditionCase{"a = 7 and not a = 7", false, {}},
        ConditionCase{"a = 7 or not lamp", true, {}},
        ConditionCase{"a = 8 or not lamp", true, {"lamp:n=0"}},
        ConditionCase{"a = 8 or not a = 7", false, {}}, ConditionCase{"a = 7 and not", false, {}},
        // Every comparison character belongs to the operator.
        ConditionCase{"a==7", true, {}}, ConditionCase{"a=7=7", false, {}},
        ConditionCase{"a <> 8", true, {}}, ConditionCase{"a <= 7", true, {}},
        ConditionCase{"a < 7", false, {}}, ConditionCase{"a > 7", false, {}},
        ConditionCase{"b < a", true, {}},
        // Operator texts outside the table hold for nothing.
        ConditionCase{"a => 7", false, {}}, ConditionCase{"a =< 7", false, {}},
        ConditionCase{"a >< 8", false, {}}, ConditionCase{"a << 8", false, {}},
        ConditionCase{"a === 7", false, {}}, ConditionCase{"key => 0", false, {}},
        ConditionCase{"key < 0", false, {}}, ConditionCase{"key >= 0", true, {}},
        // Only the left operand is tested against the inventory.
        ConditionCase{"key = 7", true, {}}, ConditionCase{"7 = key", false, {"key:n=0"}},
        ConditionCase{"KEY", true, {}},
        // A side that is arithmetic text as it stands is computed by
        // Calculate (decimal comma); one with a blank beside it is not, and
        // its expansion computes it with a decimal point.
        ConditionCase{"10/4=2,5", true, {}}, ConditionCase{"10/4 = 2.5", true, {}},
        ConditionCase{"10/4 = 2,5", false, {}},
        // A "#" that nothing closes is a word of the operand.
        ConditionCase{"a = #5", false, {"#:n=0"}}));

TEST_F(ConditionsTest, ConnectiveThatNamesAVariableIsRewritten) {
  Number("or", "1");
  EXPECT_FALSE(Holds("a = 8 or a = 7"));
  Number("and", "1");
  EXPECT_FALSE(Holds("a = 7 and a = 8 or a = 7"));
}

TEST_F(ConditionsTest, TextsCompareByUnsignedBytes) {
  Text("ya", "\xFF");     // я
  Text("cyr_a", "\xC0");  // А
  Text("latin", "z");
  Text("longer", "zz");
  EXPECT_TRUE(Holds("ya > latin"));
  EXPECT_TRUE(Holds("cyr_a > latin"));
  EXPECT_TRUE(Holds("cyr_a < ya"));
  EXPECT_FALSE(Holds("ya < latin"));
  // A beginning of a longer text is the smaller; equal means the same bytes.
  EXPECT_TRUE(Holds("latin < longer"));
  EXPECT_TRUE(Holds("latin <> longer"));
  Text("upper", "Z");
  EXPECT_FALSE(Holds("latin = upper"));
}

TEST_F(ConditionsTest, EmptyStringVariableHoldsAlone) {
  Text("e", "");
  EXPECT_TRUE(Holds("e"));
  Text("e", "x");
  EXPECT_FALSE(Holds("e"));
}

TEST_F(ConditionsTest, WordOnceEvaluatedHidesTheItemTakenLater) {
  EXPECT_FALSE(Holds("lamp"));
  EngineTestAccess::inventory(engine).InventoryAdd("lamp");
  // The word now names a variable holding 0, so it is replaced before the
  // inventory test.
  EXPECT_FALSE(Holds("lamp"));
  EXPECT_EQ(NewVariables(), (Created{"lamp:n=0"}));
}

TEST_F(ConditionsTest, RemovedItemNoLongerHolds) {
  EngineTestAccess::inventory(engine).InventoryAdd("torch");
  EngineTestAccess::inventory(engine).InventoryRemove("torch");
  EXPECT_FALSE(Holds("torch"));
  EXPECT_EQ(NewVariables(), (Created{"torch:n=0"}));
}

TEST_F(ConditionsTest, ErrorsRiseOnlyFromComparisonsEvaluated) {
  // The group's value is too long for the tokenizer; that matters only when
  // the comparison is reached.
  Text("big", std::string(5000, 'x'));
  EXPECT_TRUE(Holds("a = 7 or #%big$ = 1"));
  EXPECT_THROW(Holds("a = 8 or #%big$ = 1"), QuestError);
}

using testing_support::QuestTest;

TEST_F(QuestTest, SubstitutionAndConditionsInAQuest) {
  Load({":start", "gold=5", "gold=gold+10", "title=hello", "pln You have #gold$ coins, #title$",
        "if gold=15 and not lamp then pln rich else pln poor", "if gold=16 or lamp then pln no",
        "pln Room #5", "end"});
  EXPECT_EQ(Story(), "You have 15 coins, 0\r\nrich\r\nRoom #5");
  EXPECT_EQ(Var("hello"), "0");
  EXPECT_EQ(Var("lamp"), "0");
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(QuestTest, SelfCopyingTextStopsTheRunWithAnError) {
  host.QueueAnswer("#%s$#%s$");
  Load({":start", "input s", "pln before", "pln #%s$", "pln never", "end"});
  EXPECT_EQ(Story(), "before");
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("Line too long on line 1"), std::string::npos);
  EXPECT_EQ(Story().find("never"), std::string::npos);
}

// A condition met again is cut once: it still sees the variables as they are
// now and processes the window's messages as often as cutting it again would.
TEST_F(ConditionsTest, ConditionMetAgainSeesNewValuesAndTakesItsMessages) {
  int calls = 0;
  host.SetMessageHook([&] { ++calls; });
  Conditions uncached(EngineTestAccess::variables(engine), EngineTestAccess::inventory(engine),
                      EngineTestAccess::substitution(engine), CuttingTokenizer());
  // Besides, comparisons read straight from their characters: several signs,
  // signs apart, blanks, arithmetic, quotes and an empty side.
  for (const std::string text :
       {"a=7", "a=7 and b>10", "key or a<>7", "not a=#b$", "a < b = 7", "a=>7", "a = = 7", "a+1=8",
        "-a=-7", " a <> 8 ", "\"a\"=\"7\"", "a=\"7\"", "=a", "a=", "7a=7a", "1e2=100", "key=key",
        "a=7 or a=8"}) {
    for (const std::string value : {"7", "8"}) {
      Number("a", value);
      calls = 0;
      const bool expected = uncached.EvalCondition(text);
      const int expected_calls = calls;
      calls = 0;
      EXPECT_EQ(Holds(text), expected) << text << " a=" << value;
      EXPECT_EQ(calls, expected_calls) << text;
    }
  }
  Number("a", "7");
  EXPECT_TRUE(Holds("a=7"));
  Number("a", "8");
  EXPECT_FALSE(Holds("a=7"));
}

// Each side's arithmetic look (numbers, a sum, a sign in front, blanks round
// a number or a sum, a word, a group, empty) decides whether it is computed
// and how many messages its value takes: the answer and the count of
// message-processing calls for each.
TEST_F(ConditionsTest, SidesOfEveryArithmeticLookCompareWithTheirMessages) {
  struct Case {
    const char* condition;
    bool holds;
    int calls;
  };
  const Case cases[] = {
      {"a=7", true, 6},     {"7=a", true, 6},       {"a=7,0", false, 6},
      {"a+1=8", true, 6},   {"8=a+1", true, 6},     {"a-8=-1", true, 6},
      {"-1=a-8", true, 6},  {"2+3=5", true, 6},     {"2+3 = 5", true, 6},
      {" 2+3 =5", true, 6}, {"a= 7", true, 6},      {"a=7 ", true, 6},
      {"a=zz", false, 6},   {"zz=0", true, 6},      {"a=#b$", false, 8},
      {"#a$=7", true, 8},   {"a=", false, 4},       {"=a", false, 4},
      {"1.5<2", true, 6},   {"10/4=2.5", false, 6}, {"(1+2)*3=9", true, 6},
      {"a<>7", false, 6},   {"key=0", true, 2},     {"12345678901234567=1", false, 6},
  };
  int calls = 0;
  host.SetMessageHook([&] { ++calls; });
  for (const Case& c : cases) {
    calls = 0;
    EXPECT_EQ(Holds(c.condition), c.holds) << c.condition;
    EXPECT_EQ(calls, c.calls) << c.condition;
  }
}

// The sides are what the variables held when the parts were read: a click
// handled at the comparison's messages that changes them (and moves the
// table by making new ones) changes nothing of this comparison.
TEST_F(ConditionsTest, AClickAtTheComparisonsMessagesLeavesTheSidesAsRead) {
  const std::string long_text = "1234567890123456789012345";  // on the heap
  Text("s", long_text);
  Text("t", long_text);
  int calls = 0;
  host.SetMessageHook([&] {
    if (++calls != 2) return;  // the first is the condition's own cut
    for (int i = 0; i < 256; ++i) Number("n" + std::to_string(i), "1");
    Text("s", "5");
    Text("t", "7");
  });
  EXPECT_TRUE(Holds("s=t"));
  EXPECT_EQ(calls, 6);
  host.SetMessageHook(nullptr);
  EXPECT_FALSE(Holds("s=t"));
}

// A variable's value is read in place where it is stored as text; whatever
// it holds (signs, connectives, blanks, quotes, a group, numbers of either
// kind) the condition kept for its text comes out as cutting it afresh does.
TEST_F(ConditionsTest, KeptConditionReadsEveryKindOfValueAsACutOne) {
  int calls = 0;
  host.SetIdleWithoutHook();
  Conditions uncached(EngineTestAccess::variables(engine), EngineTestAccess::inventory(engine),
                      EngineTestAccess::substitution(engine), CuttingTokenizer());
  auto& variables = EngineTestAccess::variables(engine);
  const std::vector<Value> values = {
      Value::String("7"),
      Value::String("1<2"),
      Value::String("and"),
      Value::String(" or "),
      Value::String("not"),
      Value::String(" 7 "),
      Value::String("\"x\""),
      Value::String("#b$"),
      Value::String("2+5"),
      Value::String(" 2+5"),
      Value::String("2+5 "),
      Value::String("-7"),
      Value::String(""),
      Value::String("key"),
      Value::Integer(7),
      Value::Integer(-3),
      Value::Real(7.5),
      // A blank beside a sum decides which evaluator computes it.
      Value::String("1/3 "),
      Value::String(" 1/3"),
      Value::String("1/3"),
  };
  for (const bool is_string : {true, false}) {
    for (const std::string text : {"s=7",
                                   "s<>7",
                                   "s=s",
                                   "s and a=7",
                                   "a=7 or s",
                                   "not s",
                                   "s=key",
                                   "s>1",
                                   "%s=7",
                                   " s =7",
                                   "s = 7 ",
                                   "=s",
                                   "s=",
                                   "s==a",
                                   "s=>a",
                                   "s><7",
                                   "s<=b",
                                   "s>=\"7\"",
                                   "7=s",
                                   "s=#a$",
                                   "s=0,333333333333333",
                                   "s=0.333333333333333",
                                   "0,333333333333333=s"}) {
      for (const Value& value : values) {
        // Three runs on the same table: the first may make the names its
        // words read, the others find what the first ones kept.
        struct Run {
          bool held = false;
          std::string error;
          int calls = 0;
          Created created;
          bool operator==(const Run&) const = default;
        };
        // With a round of messages due at every place, and with none due
        // (the places then only counted, and sides read where they stand).
        auto play = [&](auto&& evaluate, bool idle) {
          host.SetMessageHook(idle ? std::function<void()>() : [&] { ++calls; });
          variables.Clear();
          Number("a", "7");
          Number("b", "12");
          variables.SetVariable("s", value, is_string);
          std::vector<Run> runs(3);
          for (Run& run : runs) {
            calls = 0;
            const std::uint64_t made = EngineTestAccess::places_made(engine);
            try {
              run.held = evaluate();
            } catch (const QuestError& e) {
              run.error = e.what();
            }
            run.calls =
                idle ? static_cast<int>(EngineTestAccess::places_made(engine) - made) : calls;
            run.created = CreatedSince(0);
          }
          return runs;
        };
        const std::vector<Run> expected = play([&] { return uncached.EvalCondition(text); }, false);
        for (const bool idle : {false, true}) {
          const std::vector<Run> kept = play([&] { return Holds(text); }, idle);
          for (std::size_t n = 0; n < expected.size(); ++n) {
            const std::string shown =
                text + " s=" + value.Text() + " run " + std::to_string(n) + (idle ? " idle" : "");
            EXPECT_EQ(kept[n].held, expected[n].held) << shown;
            EXPECT_EQ(kept[n].error, expected[n].error) << shown;
            EXPECT_EQ(kept[n].calls, expected[n].calls) << shown;
            EXPECT_EQ(kept[n].created, expected[n].created) << shown;
          }
        }
      }
    }
  }
}

// A form kept for a condition holds where it found each name; a table
// replaced whole (a restored game, undo), perkill and a table with the same
// names in another order must all be read anew. A name with a blank at an
// edge reads as itself, unless a restored table has an entry of that very
// name.
TEST_F(ConditionsTest, KeptFormFollowsTheTablesItReads) {
  auto& variables = EngineTestAccess::variables(engine);
  auto& conditions = EngineTestAccess::conditions(engine);
  std::shared_ptr<const ConditionForm> kept;
  const std::string text = "k = 1 and m = 2";
  EXPECT_FALSE(conditions.EvalCondition(text, kept));
  ASSERT_TRUE(kept);
  EXPECT_EQ(NewVariables(), (Created{"k:n=0"}));  // the right side was not reached
  Number("k", "1");
  Number("m", "2");
  EXPECT_TRUE(conditions.EvalCondition(text, kept));
  // The same names at each other's places, then another value.
  variables.ReplaceTable({{"m", false, Value::String("2")}, {"k", false, Value::String("1")}});
  EXPECT_TRUE(conditions.EvalCondition(text, kept));
  variables.ReplaceTable({{"k", false, Value::String("2")}, {"m", false, Value::String("2")}});
  EXPECT_FALSE(conditions.EvalCondition(text, kept));
  variables.Clear();
  EXPECT_FALSE(conditions.EvalCondition(text, kept));
  EXPECT_EQ(CreatedSince(0), (Created{"k:n=0"}));

  // A part that named no entry while the table stayed as it was, once an
  // entry of its name is made: z is read as its value, "a", then a as 7
  // (" z" would stay: a name with a blank beside it).
  std::shared_ptr<const ConditionForm> grown;
  variables.Clear();
  Number("a", "8");
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=z", grown));
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=z", grown));
  Number("a", "7");
  Text("z", "a");
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=z", grown));
  // A table of as many entries after perkill, the part's name among them.
  std::shared_ptr<const ConditionForm> same_size;
  variables.Clear();
  Number("a", "8");
  Number("w", "1");
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=y", same_size));
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=y", same_size));
  variables.Clear();
  Number("a", "7");
  Text("y", "a");
  EXPECT_TRUE(conditions.EvalCondition("a=8 or 7=y", same_size));

  std::shared_ptr<const ConditionForm> edged;
  variables.ReplaceTable({{"s", true, Value::String("x")}});
  EXPECT_FALSE(conditions.EvalCondition("5 = s ", edged));  // " s " stays, then reads s
  variables.ReplaceTable({{" s ", true, Value::String("5")}, {"s", true, Value::String("x")}});
  EXPECT_TRUE(conditions.EvalCondition("5 = s ", edged));
  variables.ReplaceTable({{" s ", true, Value::String("5")}});
  EXPECT_FALSE(conditions.EvalCondition("5 = s ", edged));  // s itself is none: 0

  // A restored table may hold what a store would have computed: the word's
  // value is computed as the words' joined text is, read in place or not.
  host.SetIdleWithoutHook();
  std::shared_ptr<const ConditionForm> computed;
  variables.ReplaceTable({{"s", true, Value::String("2+5")}, {"n", false, Value::Integer(-3)}});
  for (int run = 0; run < 3; ++run) {
    EXPECT_TRUE(conditions.EvalCondition("s = 7 and n = -3", computed)) << run;
  }
}

// The first condition an engine meets may be the empty one, kept like any.
TEST(ConditionFirstKeyTest, EmptyAndBlankConditionsHoldFromTheFirstRun) {
  for (const std::string text : {"", " ", "and", "not"}) {
    ExpressionEngine fresh;
    std::shared_ptr<const ConditionForm> kept;
    const bool first = EngineTestAccess::conditions(fresh.engine).EvalCondition(text, kept);
    EXPECT_EQ(EngineTestAccess::conditions(fresh.engine).EvalCondition(text, kept), first) << text;
    ExpressionEngine plain(EngineOptions{.fast_paths = false});
    EXPECT_EQ(EngineTestAccess::conditions(plain.engine).EvalCondition(text), first) << text;
  }
}

}  // namespace
}  // namespace beresta
