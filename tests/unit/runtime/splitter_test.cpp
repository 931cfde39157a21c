#include "runtime/splitter.h"

#include <gtest/gtest.h>

#include "runtime/tokenizer.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

struct StatementCase {
  std::string text;
  std::string word;
  tokens args;
};
void PrintTo(const StatementCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.text);
}

class BuildStatementTest : public testing::TestWithParam<StatementCase> {};

TEST_P(BuildStatementTest, WordAndArguments) {
  tokens toks;
  TokenizeText(GetParam().text, toks);
  const Statement st = BuildStatement(toks);
  EXPECT_FALSE(st.is_end);
  EXPECT_EQ(st.word, GetParam().word);
  EXPECT_EQ(st.args, GetParam().args);
}

// Only btn, inv and the like cut at a comma, and only at the first one, so a caption may hold
// more. The else part is rebuilt with a blank between tokens: "pln", " ", "small" becomes "pln
// small" and x=2 becomes "x = 2". A text that is no command comes back whole as the word, without
// arguments; its ASCII letters are lowered, while bytes above 127 keep their case.
INSTANTIATE_TEST_SUITE_P(
    Statements, BuildStatementTest,
    testing::Values(
        StatementCase{"pln Hello,  world", "pln", {"Hello,  world"}},
        StatementCase{"PLN hi", "pln", {"hi"}},
        StatementCase{"btn hall, Go to the hall, now", "btn", {"hall", "Go to the hall, now"}},
        StatementCase{"btn hall", "btn", {"hall", ""}},
        StatementCase{"btn , Caption", "btn", {"", "Caption"}},
        StatementCase{"inv+ 2, apple", "inv", {"+ 2", "apple"}},
        StatementCase{"instr name = \xC2\xE0\xF1\xFF", "instr", {"name", "\xC2\xE0\xF1\xFF"}},
        StatementCase{"instr a = b = c", "instr", {"a", "b = c"}},
        StatementCase{"goto  hall ", "goto", {"hall"}},
        StatementCase{"pause 500", "pause", {"500"}}, StatementCase{"anykey", "anykey", {""}},
        StatementCase{"if a>1 then pln big & pln huge else pln small",
                      "if",
                      {"a>1", "pln big & pln huge", "pln   small"}},
        StatementCase{"if a=1 then x=1 else pln no way!", "if", {"a=1", "x=1", "pln   no   way !"}},
        StatementCase{"if a=1 then x=1 else x=2", "if", {"a=1", "x=1", "x = 2"}},
        StatementCase{
            "if a then if b then x else y else z", "if", {"a", "if b then x else y", "z"}},
        StatementCase{"if a=1 then pln yes", "if", {"a=1", "pln yes", ""}},
        StatementCase{"if a=1", "if", {"a=1", "", ""}},
        // Keywords count only in lower case; the leading "if" in any case.
        StatementCase{"IF a=1 THEN pln x", "if", {"a=1 THEN pln x", "", ""}},
        StatementCase{"Gold = 5", "gold = 5", {}}, StatementCase{"invkill", "invkill", {}},
        StatementCase{"\"go\"to hall", "goto hall", {}}, StatementCase{"invkill ", "invkill ", {}},
        StatementCase{":start", ":start", {}},
        StatementCase{"\xC8\xC4\xD2\xC8", "\xC8\xC4\xD2\xC8", {}}));

// The first token alone decides: "end of story" and "End," both start with the token end, but
// "ending" is a single longer word.
TEST(BuildStatement, EndInAnyCaseAndAsFirstToken) {
  for (const char* text : {"end", "End", "END", "end of story", "End,"}) {
    tokens toks;
    TokenizeText(text, toks);
    EXPECT_TRUE(BuildStatement(toks).is_end) << text;
  }
  tokens toks;
  TokenizeText("ending", toks);
  EXPECT_FALSE(BuildStatement(toks).is_end);
}

// The lookup is case-sensitive, so a word has to be lowered before it is asked about.
TEST(SplitterHelpers, CommandWordsAndJoining) {
  for (const char* w : {"pln", "p", "print", "println", "btn", "if", "proc", "goto", "pause",
                        "anykey", "input", "instr", "inv"})
    EXPECT_TRUE(IsCommandWord(w)) << w;
  for (const char* w : {"end", "invkill", "perkill", "PLN", ""})
    EXPECT_FALSE(IsCommandWord(w)) << w;
  EXPECT_EQ(JoinTokens({}), "");
  EXPECT_EQ(JoinTokens({"a", " ", "b"}), "a b");
}

class LineSplitTest : public QuestTest {};

TEST_F(LineSplitTest, AmpersandCutsStatementsAndEndStopsTheRun) {
  Load({"pln a & pln b & end & pln c", "pln d"});
  EXPECT_EQ(Story(), "a\r\nb");
}

TEST_F(LineSplitTest, EmptyStatementsAreSkipped) {
  Load({"pln a &", "& pln b", "pln c & & pln d", " & "});
  EXPECT_EQ(Story(), "a\r\nb\r\nc\r\nd");
}

// The second line is cut before its if is judged, so "pln c" runs although x is 2. The third line
// starts with if, so the ampersand stays in its then part and neither d nor e is printed.
TEST_F(LineSplitTest, AmpersandOfALineNotStartingWithIfCutsTheIf) {
  Load({"x=2", "pln a & if x=1 then pln b & pln c", "if x=1 then pln d & pln e"});
  EXPECT_EQ(Story(), "a\r\nc");
}

TEST_F(LineSplitTest, QuotesKeepAnAmpersandInsideText) {
  Load({"pln \"A & B\"", "pln A & B"});
  EXPECT_EQ(Story(), "A & B\r\nA");
}

TEST_F(LineSplitTest, EachIfFindsItsOwnElse) {
  Load({"a=2", "b=1", "x=1 & if a=1 then pln y else pln n & if b=1 then pln p else pln q"});
  EXPECT_EQ(Story(), "n\r\np");
}

TEST_F(LineSplitTest, ElsePartGetsThreeBlanksPerBlank) {
  Load({"if a=1 then pln one else pln two words"});
  EXPECT_EQ(Story(), "two   words");
}

TEST_F(LineSplitTest, AWordMadeOfSeveralTokensIsNoCommand) {
  // Doubled quotes survive the first cut, so the statement's own cut sees a
  // quoted part and a word that join into a command word. Cut that way it has
  // no arguments, so it does nothing (and reads none).
  Load({"\"\"\"pl\"\"\"n", "\"\"\"go\"\"\"to", ":start", "pln ok"});
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_EQ(Story(), "ok");
  // The run reaches "pln ok" by walking on past the label, and that leaves count_start unset.
  EXPECT_EQ(Var("count_start"), "<none>");
}

TEST_F(LineSplitTest, StatementWordsIgnoreCase) {
  Load({"PLN Hello", "Pln x", "eNd", "pln never"});
  EXPECT_EQ(Story(), "Hello\r\nx");
}

}  // namespace
}  // namespace beresta
