#include "expressions/substitution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/limits.h"
#include "base/quest_error.h"
#include "expressions/expression_fixture.h"
#include "runtime/tokenizer.h"

namespace beresta {
namespace {

using testing_support::ExpressionEngine;
using Created = std::vector<std::string>;

// Numeric a = 7, i = 2, x2 = 40; string s holding Bob; no zz.
class SubstitutionTest : public ::testing::Test, public ExpressionEngine {
 protected:
  SubstitutionTest() {
    Number("a", "7");
    Number("i", "2");
    Number("x2", "40");
    Text("s", "Bob");
    start_ = Names().size();
  }
  std::string Sub(const std::string& text, bool valueMode = false) {
    return EngineTestAccess::substitution(engine).Substitute(text, valueMode);
  }
  std::string Expand(const std::string& text, bool valueMode = false) {
    return EngineTestAccess::substitution(engine).ExpandText(text, valueMode).Text();
  }
  Created NewVariables() { return CreatedSince(start_); }

  std::size_t start_ = 0;
};

struct SubstCase {
  std::string text;
  bool valueMode;
  std::string expected;
  Created created;  // variables that must exist afterwards, beyond the start
};
void PrintTo(const SubstCase& c, std::ostream* os) {
  *os << (c.valueMode ? "(value mode) " : "") << c.text;
}

class SubstitutionExamples : public SubstitutionTest,
                             public ::testing::WithParamInterface<SubstCase> {};

TEST_P(SubstitutionExamples, GiveTheirResultAndCreateOnlyTheirWords) {
  const SubstCase& c = GetParam();
  EXPECT_EQ(Sub(c.text, c.valueMode), c.expected) << c.text;
  EXPECT_EQ(NewVariables(), c.created) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubstitutionExamples,
    ::testing::Values(
        SubstCase{"Hello, #a$ coins", false, "Hello, 7 coins", {}},
        SubstCase{"#%s$", false, "Bob", {}},
        // The other kind reads as the length of the text.
        SubstCase{"#s$", false, "3", {}}, SubstCase{"#%a$", false, "1", {}},
        SubstCase{"#zz$", false, "0", {}}, SubstCase{"#%zz$", false, "", {}},
        SubstCase{"#x#i$$", false, "40", {}}, SubstCase{"#2*#a$$", false, "14", {}},
        SubstCase{"#2*3$", false, "6", {}}, SubstCase{"#2 * 3$", false, "0", {}},
        SubstCase{"#a+1$", false, "0", {}}, SubstCase{"#a$ and #i$", false, "7 and 2", {}},
        SubstCase{"\"#a$ and #i$\"", false, "7 and 2", {}},
        SubstCase{"#2*3$ #a$", false, "6 7", {}},
        // One piece with two groups at one level: 2*3 gives its last operand 3.
        SubstCase{"\"#2*3$ #a$\"", false, "0 7", {}}, SubstCase{"#$", false, "#$", {}},
        SubstCase{"price 5$", false, "price 5$", {}}, SubstCase{"hello", true, "0", {"hello:n=0"}},
        SubstCase{"3+2", true, "5", {}}, SubstCase{"a*2", true, "7*2", {}},
        SubstCase{"hello world", true, "00", {"hello:n=0", "world:n=0"}},
        // One piece: the blank is a token of its own there, and like every
        // token that is no arithmetic it names a variable (the trimmed, empty
        // name) while reading as itself.
        SubstCase{"\"hello world\"", true, "0 0", {"hello:n=0", ":n=0", "world:n=0"}}));

// Beyond the table: value mode after the groups, and texts around the rules.
INSTANTIATE_TEST_SUITE_P(
    Edges, SubstitutionExamples,
    ::testing::Values(
        SubstCase{"", false, "", {}}, SubstCase{"", true, "", {}},
        // Rebuilt from tokens: leading blanks, tabs and quotes go.
        SubstCase{"  \tsay \"hi\tthere\"  x ", false, "say hi\tthere  x ", {}},
        // A plain word in value mode gives its variable's own kind of value,
        // a group the other kind's length; a group's text is a word again.
        SubstCase{"s", true, "Bob", {}}, SubstCase{"#s$", true, "3", {}},
        SubstCase{"#%s$", true, "0", {"bob:n=0"}}, SubstCase{"rnd", false, "rnd", {}},
        // Nested group in the second group of a level stays unexpanded: b#i$
        // names nothing.
        SubstCase{"\"#a$ #x#i$$\"", false, "7 0", {}},
        // The first group's nesting is followed, the level's other groups are
        // read by their last operand.
        SubstCase{"\"#x#i$$ #i*a$\"", false, "40 7", {}},
        SubstCase{"\"#a-1$ #a*$\"", false, "0 0", {}},
        // A "#" that nothing closes is text; groups after it still expand.
        SubstCase{"Room #5", false, "Room #5", {}}, SubstCase{"\"Room #5\"", false, "Room #5", {}},
        SubstCase{"#a #i$", false, "#a 2", {}}, SubstCase{"\"#a #i$\"", false, "#a 2", {}},
        SubstCase{"# # #a$", false, "# # 7", {}}, SubstCase{"#a$$ $", false, "7$ $", {}},
        // In value mode a stray sign is a word like any other.
        SubstCase{"#", true, "0", {"#:n=0"}},
        // Joined text that starts with a sign is left as it is.
        SubstCase{"\"-a\"", true, "-7", {}}, SubstCase{"\"(2+3)\"", true, "(2+3)", {}},
        SubstCase{"\"2*a\"", true, "14", {}},
        // A blank piece vanishes in value mode.
        SubstCase{"a  i", true, "72", {}}));

TEST_F(SubstitutionTest, EqualGroupsInOneTextGetOneValue) {
  const std::string quoted = Sub("\"#rnd$|#rnd$\"");
  const auto bar = quoted.find('|');
  ASSERT_NE(bar, std::string::npos);
  EXPECT_EQ(quoted.substr(0, bar), quoted.substr(bar + 1));
  EXPECT_EQ(Expand("#zz$ #zz$ #a$"), "0 0 7");
}

TEST_F(SubstitutionTest, RndIsAFractionInGeneralForm) {
  for (int i = 0; i < 20; ++i) {
    const std::string text = Sub("#rnd$");
    ASSERT_FALSE(text.empty());
    std::string number = text;
    for (char& ch : number) {
      if (ch == ',') ch = '.';
    }
    const double v = std::stod(number);
    EXPECT_GE(v, 0.0) << text;
    EXPECT_LT(v, 1.0) << text;
    std::size_t digits = 0;
    for (char ch : text) digits += ch >= '0' && ch <= '9';
    // "0," then at most 15 significant digits (more only for leading zeros).
    if (v >= 0.1) {
      EXPECT_LE(digits, 16u) << text;
    }
    EXPECT_NE(text.back(), '0') << text;
  }
  EXPECT_TRUE(NewVariables().empty());
}

class PassGroupsTest : public SubstitutionTest,
                       public ::testing::WithParamInterface<std::string> {};

// Expanding a value in place gives what ExpandText gives, with as many
// messages and the same variables created.
TEST_F(SubstitutionTest, ExpandValueInPlaceMatchesExpandTextCallForCall) {
  int calls = 0;
  host.SetMessageHook([&] { ++calls; });
  for (const std::string text :
       {"",    "12",  "5+1",     "-3",  "+3",    "3-",  "a",       "a+1", "zz1", "s",   "Bob and a",
        " 7 ", "#a$", "#zz2$+1", "1e2", "\"a\"", "2+3", "(1+2)*3", "-0",  "1,5", "2.50"}) {
    calls = 0;
    const std::string expected = Expand(text, true);
    const int expected_calls = calls;
    const Created created = NewVariables();
    std::string in_place = text;
    calls = 0;
    EngineTestAccess::substitution(engine).ExpandValueInPlace(in_place, ClassifyArithmetic(text));
    EXPECT_EQ(in_place, expected) << text;
    EXPECT_EQ(calls, expected_calls) << text;
    EXPECT_EQ(NewVariables(), created) << text;
  }
}

// The pass's group search, kept by its text and reusing each level's tokens,
// finds what cutting every level anew finds, with as many messages: texts
// expand alike on an engine without fast paths, the first time and from the
// cache.
TEST_P(PassGroupsTest, MatchCuttingEveryLevelAgainCallForCall) {
  const std::string& text = GetParam();
  ExpressionEngine plain(EngineOptions{.fast_paths = false});
  // As the fixture's, and one value that holds groups.
  plain.Number("a", "7");
  plain.Number("i", "2");
  plain.Number("x2", "40");
  plain.Text("s", "Bob");
  for (ExpressionEngine* e : {static_cast<ExpressionEngine*>(this), &plain}) e->Text("b", "#x#i$$");
  int calls = 0, plain_calls = 0;
  host.SetMessageHook([&] { ++calls; });
  plain.host.SetMessageHook([&] { ++plain_calls; });
  for (const bool value_mode : {false, true, false}) {
    std::string expected, found;
    try {
      expected = EngineTestAccess::substitution(plain.engine).ExpandText(text, value_mode).Text();
    } catch (const QuestError& e) {
      expected = std::string("error: ") + e.what();
    }
    try {
      found = Expand(text, value_mode);
    } catch (const QuestError& e) {
      found = std::string("error: ") + e.what();
    }
    EXPECT_EQ(found, expected) << value_mode;
    // The window gets its messages as often as if every level were cut again.
    EXPECT_EQ(calls, plain_calls) << value_mode;
  }
  EXPECT_EQ(Names(), plain.Names());
}

INSTANTIATE_TEST_SUITE_P(Texts, PassGroupsTest,
                         ::testing::Values("plain text", "#a$", "#x#i$$", "\"#a$ #x#i$$\"",
                                           "#a$ #$ #\"\"$ #b$", "# #a$", "## #a$ $ #b$", "#  #a$$",
                                           "# $", "#\"#a$\"$", "#x#\"a\tb\"$$ #ab$",
                                           "#\"say \"\"#a$\"\" now\"$ #b$",
                                           "#\"\"\"\"\"#x$\"\"\"\"\"$", "#a#\"$\"$$",
                                           "#\"x\"\"y\"#a$$", "#1e#\"5\"$$", "###a$ #b$$ #c$$",
                                           std::string(300, '#') + "a" + std::string(300, '$'),
                                           // A NUL counts as a digit to the arithmetic
                                           // but ends the cut's text.
                                           std::string("/\0\0\0)", 5),
                                           std::string("1+2\0"
                                                       "5",
                                                       5)));

TEST_F(SubstitutionTest, TabInQuotedTextChangesTheGroupFound) {
  // The nested group is "ab" once its content is cut again, so #ab$ outside
  // is replaced although the group written inside the quotes is not.
  Number("ab", "5");
  EXPECT_EQ(Expand("#x#\"a\tb\"$$ #ab$"), "#x#\"a\tb\"$$ 5");
}

struct OperandCase {
  std::string content;
  std::string expected;
};
void PrintTo(const OperandCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.content);
}

class LastOperand : public SubstitutionTest, public ::testing::WithParamInterface<OperandCase> {};

TEST_P(LastOperand, ReadsThePartAfterTheLastSign) {
  EXPECT_EQ(EngineTestAccess::substitution(engine).LastOperandValue(GetParam().content).Text(),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastOperand,
                         ::testing::Values(OperandCase{"a", "7"}, OperandCase{"i*a", "7"},
                                           OperandCase{"2*3", "0"}, OperandCase{"x-a", "7"},
                                           // "-1" is one token starting with a sign.
                                           OperandCase{"a-1", "0"}, OperandCase{"a*", "0"},
                                           OperandCase{"a^%s", "Bob"}, OperandCase{"a/x2", "40"}));

TEST_F(SubstitutionTest, EmptyNameReadsItsVariableWhenOneExists) {
  Number(" ", "5");  // stored under the trimmed, empty name
  EXPECT_EQ(EngineTestAccess::substitution(engine).LastOperandValue("a*").Text(), "5");
}

// Texts whose passes would never end on their own.
TEST_F(SubstitutionTest, PassesEndWhenNothingChangesOrATextComesBack) {
  Text("self", "#%self$");
  EXPECT_EQ(Sub("#%self$"), "#%self$");
  Text("p", "#%q$");
  Text("q", "#%p$");
  EXPECT_EQ(Sub("#%p$"), "#%p$");
  EXPECT_EQ(Sub("#%q$"), "#%q$");
  // The tab survives in the quoted text but not in its tokens, so the group
  // found never occurs in the text.
  EXPECT_EQ(Sub("\"#a\tb$\""), "#a\tb$");
}

TEST_F(SubstitutionTest, PassesStopAfterTheirBound) {
  // Every pass takes one level off: #a$ gives 7, #7$ gives 0, #0$ gives 0.
  const int levels = limits::kSubstitutionPasses + 6;
  const std::string text = std::string(levels, '#') + "a" + std::string(levels, '$');
  EXPECT_EQ(Sub(text), "######0$$$$$$");
  const std::string shallow = std::string(limits::kSubstitutionPasses, '#') + "a" +
                              std::string(limits::kSubstitutionPasses, '$');
  EXPECT_EQ(Sub(shallow), "0");
  // A value that holds its own group grows by one x per copy and entry: the
  // second of two equal groups of one level replaces again what the first
  // brought back, so each pass adds two.
  Text("grow", "#%grow$x");
  const std::string grown = "#%grow$" + std::string(2 * limits::kSubstitutionPasses, 'x');
  EXPECT_EQ(Sub("\"#%grow$ #%grow$\""), grown + " " + grown);
}

TEST_F(SubstitutionTest, SelfCopyingGroupEndsInLineTooLong) {
  // Each pass doubles the text; the tokenizer refuses it once it reaches its
  // line limit.
  Text("s", "#%s$#%s$");
  try {
    Sub("#%s$");
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Line too long on line 1");
  }
  EXPECT_THROW(EngineTestAccess::conditions(engine).EvalCondition("#%s$ = 1"), QuestError);
}

TEST_F(SubstitutionTest, SelfCopyingGroupWithLineBreaksEndsInAnError) {
  // Short lines pass the tokenizer, so the growth is stopped here.
  Text("s", "\n#%s$#%s$");
  try {
    Sub("#%s$");
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Text too long: more than 16 MiB");
  }
}

TEST_F(SubstitutionTest, ValueModeCannotGrowATextWithoutBound) {
  // Each assignment of x x x x makes x four times longer; the text stops at
  // the bound long before memory runs out, and texts of some mebibytes
  // still build below it.
  Number("x", "12345678");
  const std::string four = "x x x x";
  std::string raised;
  std::size_t longest = 0;
  for (int round = 0; round < 20 && raised.empty(); ++round) {
    try {
      const std::string grown = Sub(four, true);
      longest = grown.size();
      Number("x", grown);
    } catch (const QuestError& e) {
      raised = e.what();
    }
  }
  EXPECT_EQ(raised, "Text too long: more than 16 MiB");
  EXPECT_EQ(longest, std::size_t{8} << 20);
}

TEST_F(SubstitutionTest, ExpansionSeesVariablesChangedWhileTokenizing) {
  // A click handled inside the tokenizer may change the store mid-expansion;
  // the next read takes what is there then.
  int calls = 0;
  host.SetMessageHook([&] {
    if (++calls == 2) Number("x2", "99");
  });
  EXPECT_EQ(Expand("#x#i$$"), "99");
}

// The engine's substitution takes shorter roads for texts without "#" (plans
// kept by text, no cut where none can find a group). Each must do what
// cutting every text does: the same result or error, the same variables
// created, the same message processing.
TEST(SubstitutionRoadsTest, RunAsCuttingEveryText) {
  const std::vector<std::string> texts = {"",
                                          "   ",
                                          "plain",
                                          "Hello,  world ",
                                          "i+1",
                                          "a*i-x2",
                                          "zz+1",
                                          "%s",
                                          "s",
                                          "\"a b\" c",
                                          "\"\" x",
                                          "x \"\" y",
                                          "-5",
                                          "1e",
                                          "i=2",
                                          "\"say \"\"hi\"\"\"",
                                          "a\tb",
                                          "zz*0",
                                          "#a$",
                                          "#i$ #s$",
                                          "\"#a$\"",
                                          std::string(5000, 'x'),
                                          std::string(5000, '1'),
                                          "\xC5\xEB\xEA\xE0",
                                          "2+3*4",
                                          "i+1",
                                          "1-2 + 3",
                                          "-5 +1e2",
                                          "1/0",
                                          "(i)",
                                          "1,5",
                                          "7",
                                          "1+",
                                          "=",
                                          "2*(1+1)",
                                          "#x#i$$",
                                          "#\"#a$\"$",
                                          "#a$#a$ #a$",
                                          "#%s$ #s$",
                                          "##a$$",
                                          "#a$ #$ #b$",
                                          "#x#\"a\tb\"$$ #ab$",
                                          std::string(300, '#') + "a" + std::string(300, '$'),
                                          "#\"" + std::string(4100, 'y') + "\"$"};
  enum Operation { kSubstitute, kExpand, kCompute, kPlan };
  for (const std::string& text : texts) {
    for (const Operation op : {kSubstitute, kExpand, kCompute, kPlan}) {
      for (const bool valueMode : {false, true}) {
        testing_support::ExpressionEngine reference_engine, engine;
        for (auto* e : {&reference_engine, &engine}) {
          e->Number("a", "7");
          e->Number("i", "2");
          e->Number("x2", "40");
          e->Text("s", "Bob");
        }
        // Without messages and cut: every text is cut, as it stands.
        Substitution reference(EngineTestAccess::variables(reference_engine.engine),
                               reference_engine.CuttingTokenizer());
        Substitution& fast = EngineTestAccess::substitution(engine.engine);
        int reference_calls = 0, fast_calls = 0;
        reference_engine.host.SetMessageHook([&] { ++reference_calls; });
        engine.host.SetMessageHook([&] { ++fast_calls; });
        auto run = [&](Substitution& sub, bool by_plan) -> std::string {
          try {
            switch (op) {
              case kSubstitute:
                return sub.Substitute(text, valueMode);
              case kExpand:
                return sub.ExpandText(text, valueMode).Text();
              case kCompute:
                return sub.ComputeValue(text).Text();
              case kPlan:
                if (by_plan)
                  return sub.Substitute(Substitution::Plan(text, valueMode, TokenizeText));
                return sub.Substitute(text, valueMode);
            }
          } catch (const QuestError& e) {
            return std::string("error: ") + e.what();
          }
          return {};
        };
        const std::string where =
            text.substr(0, 20) + " op " + std::to_string(op) + (valueMode ? " value mode" : "");
        // Twice: the second time finds what the first one kept.
        for (int round = 0; round < 2; ++round) {
          EXPECT_EQ(run(fast, true), run(reference, false)) << where;
          EXPECT_EQ(fast_calls, reference_calls) << where;
        }
        EXPECT_EQ(engine.CreatedSince(0), reference_engine.CreatedSince(0)) << where;
      }
    }
  }
}

// What a click may do to the store at one of the messages.
enum class Click { kNone, kChange, kEmpty };

// Substitutes the text by plan (made on the first run, kept on the second,
// made apart on the third) and by cutting every text, a click doing the
// same to both stores at the given message; both must give the same
// results, messages and variables.
void ExpectRunAsCutting(const std::string& text, bool valueMode, Click click, int click_at,
                        const std::string& y = "0,5") {
  testing_support::ExpressionEngine reference_engine, engine;
  for (auto* e : {&reference_engine, &engine}) {
    e->Text("y", y);
    e->Number("a", "7");
    e->Number("b", "22");
    e->Number("i", "2");
    e->Number("x2", "40");
    e->Text("s", "Bob");
    e->Text("h", "#a$");
    e->Text("h2", "x #%h$ y");
    e->Text("e", "");
    e->Text("self", "#%self$");
    e->Text("long", std::string(5000, 'l'));
    e->Text("nl", "\n#%nl$#%nl$");
    e->Text("n", "#%n$ #a$");
    // Counters hold integers rather than their texts.
    EngineTestAccess::variables(e->engine).SetVariable("int", Value::Integer(-12), false);
  }
  Substitution reference(EngineTestAccess::variables(reference_engine.engine),
                         reference_engine.CuttingTokenizer());
  Substitution& fast = EngineTestAccess::substitution(engine.engine);
  int reference_calls = 0, fast_calls = 0;
  auto hook = [&](testing_support::ExpressionEngine& e, int& calls, Substitution* caches) {
    return [&e, &calls, caches, click, click_at] {
      if (++calls != click_at) return;
      if (click == Click::kChange) {
        e.Text("h", "#b$");
        e.Number("a", "8");
        e.Text("s", "Al");
        e.Number("new", "1");
        e.Text("y", "-2.5");
      } else if (click == Click::kEmpty) {
        // As a reload: the store emptied, the kept searches dropped.
        EngineTestAccess::variables(e.engine).Clear();
        if (caches) caches->ClearCache();
      }
    };
  };
  reference_engine.host.SetMessageHook(hook(reference_engine, reference_calls, nullptr));
  engine.host.SetMessageHook(hook(engine, fast_calls, &fast));
  auto run = [&](const std::function<std::string()>& substitute) {
    try {
      return substitute();
    } catch (const QuestError& e) {
      return std::string("error: ") + e.what();
    }
  };
  const std::string where = text + (valueMode ? " (value mode)" : "") + " click " +
                            std::to_string(static_cast<int>(click)) + " at " +
                            std::to_string(click_at);
  const std::shared_ptr<const SubstitutionPlan> plan =
      std::make_shared<const SubstitutionPlan>(Substitution::Plan(text, valueMode, TokenizeText));
  // The first run makes the plan, the second finds it kept, the third
  // runs one made apart.
  for (int pass = 0; pass < 3; ++pass) {
    const std::string expected = run([&] { return reference.Substitute(text, valueMode); });
    const std::string got =
        run([&] { return pass < 2 ? fast.Substitute(text, valueMode) : fast.Substitute(*plan); });
    EXPECT_EQ(got, expected) << where << " pass " << pass;
    EXPECT_EQ(fast_calls, reference_calls) << where << " pass " << pass;
  }
  EXPECT_EQ(engine.CreatedSince(0), reference_engine.CreatedSince(0)) << where;
}

// Texts made of groups whose values bring back groups, come out empty or
// too long, with the store changed or emptied by a click handled at one of
// the messages: the plans kept for texts with groups must run as cutting
// every text, message for message.
TEST(SubstitutionRoadsTest, GeneratedGroupTextsRunAsCuttingEveryText) {
  const std::vector<std::string> parts = {
      "#a$",   "#b$",     "#zz$",    "#%s$",  "#s$",    "#%h$",      "#%h2$",       "#%e$",
      "#%e$",  "#%self$", "#%long$", "#%nl$", "#x#i$$", "#2*#a$$",   "#a+1$",       "#2*3$",
      "#A$",   "#%n$",    " ",       "  ",    "word",   "\"q #a$\"", "\"#a$ #b$\"", "#",
      "$",     "#$",      "\"\"",    "1+2",   "-",      "#\"#a$\"$", "##a$$",       "#a #b$",
      "#%zz$", "#%a$",    "# a$",    "#%$",   "#int$",  "#%int$",    "#A$ #%S$"};
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) text += parts[random() % parts.size()];
    const bool valueMode = random() % 3 == 0;
    const auto click = static_cast<Click>(random() % 3);
    const int click_at = 1 + static_cast<int>(random() % 8);
    ExpectRunAsCutting(text, valueMode, click, click_at);
  }
}

TEST(SubstitutionRoadsTest, ClickAtEachMessageOfGroupsRunsAsCutting) {
  for (const std::string text : {"#a$ #%s$ #s$", "#%h$ #zz$", "\"#a$ #b$\" #a$"})
    for (const Click click : {Click::kChange, Click::kEmpty})
      for (int click_at = 1; click_at <= 16; ++click_at)
        for (const bool valueMode : {false, true})
          ExpectRunAsCutting(text, valueMode, click, click_at);
}

// Arithmetic text around a group read first ("#(#y$*0.999)+1$") is computed
// as one group while the variable holds arithmetic text; any other value
// (letters, blanks, a NUL, groups, a text too long to cut, a number beyond
// range) takes the passes as they come, and a click may change the value or
// empty the store and the kept plans at any of the messages.
TEST(SubstitutionRoadsTest, ArithmeticAroundAGroupRunsAsCutting) {
  const std::vector<std::string> texts = {"#(#y$*0.999)+1$", "#(#%y$*0.999)+1$", "#1-#y$*#y$$",
                                          "#(#y$)$",         "#y+#y$$",          "#(#zz$)+1$ #y$",
                                          "#(#s$*2)$",       "\"#(#y$*2)$ #a$\""};
  const std::vector<std::string> values = {"0,5",
                                           "0.5",
                                           "-3",
                                           "",
                                           "1.2.3",
                                           "(2",
                                           "abc",
                                           "2 3",
                                           std::string("1\0", 2),
                                           "#a$",
                                           "1e5",
                                           std::string(400, '9'),
                                           std::string(5000, '1')};
  for (const std::string& text : texts)
    for (const std::string& y : values)
      for (const Click click : {Click::kNone, Click::kChange, Click::kEmpty})
        for (int click_at = 1; click_at <= (click == Click::kNone ? 1 : 7); ++click_at)
          for (const bool valueMode : {false, true})
            ExpectRunAsCutting(text, valueMode, click, click_at, y);
}

// An assignment of a counter's step ("i=i+1") is the store's own where the
// count holds plain digits and no round is due at its messages, and is
// substituted and stored as any other otherwise: either way the store ends
// as with the plain rules (every text cut, the result stored), message for
// message, for every kind of count (numbers of every size, signs, reals,
// texts, a string variable, none), stored to the same variable or another,
// with no round due, and with a click that changes the count (and moves the
// table) or empties the store at any of the messages.
TEST(SubstitutionRoadsTest, CounterStepStoresAsSubstitutingAndStoring) {
  const std::vector<std::string> texts = {"i+1",
                                          "i-1",
                                          "i+007",
                                          "I+20",
                                          "%i+1",
                                          "j+1",
                                          "i-0",
                                          "i+1+1",
                                          "i+999999999999999",
                                          "i+1000000000000000"};
  const std::vector<Value> counts = {Value::String("5"),
                                     Value::String("0"),
                                     Value::String("9"),
                                     Value::String("1999"),
                                     Value::String("007"),
                                     Value::String("-5"),
                                     Value::String("5.5"),
                                     Value::String("abc"),
                                     Value::String(""),
                                     Value::String(" 5"),
                                     Value::String("999999999999999"),
                                     Value::String("1000000000000000"),
                                     Value::String("500000000000000"),
                                     Value::String("0000000000000005"),
                                     Value::Integer(41),
                                     Value::Integer(-3),
                                     Value::Integer(999999999999999),
                                     Value::Integer(1000000000000000),
                                     Value::Real(2.5)};
  for (const std::string& text : texts) {
    for (const char* name : {"i", "I ", "k"}) {
      const std::string line = name + std::string("=") + text;
      for (const Value& count : counts) {
        for (const bool is_string : {false, true}) {
          // -1: no round due anywhere; 0: one due at every message, none clicks.
          for (int click_at = -1; click_at <= 8; ++click_at) {
            for (const bool empty : {false, true}) {
              if (click_at <= 0 && empty) continue;
              ExpressionEngine plain(EngineOptions{.fast_paths = false}), fast;
              int plain_calls = 0, fast_calls = 0;
              for (const std::pair<ExpressionEngine*, int*>& player :
                   {std::pair{&plain, &plain_calls}, std::pair{&fast, &fast_calls}}) {
                ExpressionEngine* const e = player.first;
                int* const calls = player.second;
                EngineTestAccess::variables(e->engine).SetVariable("i", count, is_string);
                if (click_at < 0) {
                  e->host.SetIdleWithoutHook();
                  continue;
                }
                e->host.SetMessageHook([e, calls, click_at, empty] {
                  if (++*calls != click_at) return;
                  auto& variables = EngineTestAccess::variables(e->engine);
                  if (empty) return variables.Clear();
                  for (int k = 0; k < 256; ++k) e->Number("n" + std::to_string(k), "1");
                  e->Number("i", "70");
                });
              }
              const std::string where = line + " count " + count.Text() +
                                        (is_string ? " string" : "") + " click at " +
                                        std::to_string(click_at) + (empty ? " empty" : "");
              // Three times: the line compiled and its plans made, then kept.
              for (int round = 0; round < 3; ++round) {
                for (ExpressionEngine* e : {&plain, &fast}) {
                  EngineTestAccess::RunEvent(e->engine, [&] {
                    RunResult result;
                    EngineTestAccess::RunText(e->engine, line, result);
                  });
                }
                EXPECT_EQ(fast_calls, plain_calls) << where;
                EXPECT_EQ(EngineTestAccess::places_made(fast.engine),
                          EngineTestAccess::places_made(plain.engine))
                    << where;
                EXPECT_EQ(fast.CreatedSince(0), plain.CreatedSince(0)) << where;
                EXPECT_EQ(fast.host.Errors(), plain.host.Errors()) << where;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace beresta
