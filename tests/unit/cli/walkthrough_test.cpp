// Walkthrough tests: the format read line by line, and replays that pass and
// fail for the right reasons.
#include "cli/walkthrough.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/quest_bytes.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;

// The text below holds each kind of line in a fixed order, and the step indexes and line numbers
// asserted afterwards depend on that order, so a line added in the middle shifts them.
TEST(WalkthroughFormat, EachLineKind) {
  const Walkthrough walk = ParseWalkthrough(
      "# comment\n{quest} other.qst\n* first test\n> 2\n>  Пойти на торг \n>{input} Иван\n"
      ">{input}\n>{load}\nтекст\n/ре.екс\n!нет\n\\# not a comment\n{inv} яблоко\n"
      "{var} coins=2\n{error} Division\n\n* second\r\n>{load} x\n{bogus} y\n",
      "dir/walk.txt");
  // The {quest} path is taken relative to the walkthrough's own directory: "other.qst" named in
  // "dir/walk.txt" gives "dir/other.qst".
  EXPECT_EQ(walk.quest, "dir/other.qst");
  ASSERT_EQ(walk.tests.size(), 2u);
  EXPECT_EQ(walk.tests[0].name, "first test");
  // This title line ends in "\r\n", so the carriage return must not become part of the name.
  EXPECT_EQ(walk.tests[1].name, "second");
  struct Expected {
    WalkStep::Kind kind;
    std::string arg;
  };
  // Blanks around an argument are dropped, while a leading backslash makes the rest of the line
  // plain text, even when it starts with "#".
  const std::vector<Expected> expected = {
      {WalkStep::kChoose, "2"},
      {WalkStep::kChoose, "Пойти на торг"},
      {WalkStep::kInput, "Иван"},
      {WalkStep::kInput, ""},
      {WalkStep::kLoad, ""},
      {WalkStep::kContains, "текст"},
      {WalkStep::kRegex, "ре.екс"},
      {WalkStep::kLacks, "нет"},
      {WalkStep::kContains, "# not a comment"},
      {WalkStep::kInventory, "яблоко"},
      {WalkStep::kVariable, "coins=2"},
      {WalkStep::kError, "Division"},
  };
  // The loop indexes both lists by the same i, so a size mismatch has to stop the test here.
  ASSERT_EQ(walk.tests[0].steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(walk.tests[0].steps[i].kind, expected[i].kind) << i;
    EXPECT_EQ(walk.tests[0].steps[i].arg, expected[i].arg) << i;
  }
  EXPECT_EQ(walk.tests[0].steps[0].line, 4u);
  EXPECT_EQ(walk.problems, (std::vector<std::string>{"18: cannot read \">{load} x\"",
                                                     "19: cannot read \"{bogus} y\""}));
  EXPECT_EQ(ParseWalkthrough("> 1\n", "w.walk").problems,
            std::vector<std::string>{"1: a command before the first \"* name\""});
  // With no {quest} line, the quest is the walkthrough's path with its extension changed to .qst.
  EXPECT_EQ(ParseWalkthrough("* t\n", "a/demo.walk").quest, "a/demo.qst");
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own directory,
// and the destructor removes it even after a failed assertion.
class WalkthroughRun : public testing::Test {
 protected:
  WalkthroughRun() { std::filesystem::create_directories(dir_); }
  ~WalkthroughRun() override { std::filesystem::remove_all(dir_); }

  // Replays the walkthrough on the quest; returns the report's text.
  std::string Replay(const std::vector<std::string>& quest, const std::string& walk,
                     WalkReport& report, Budget budget = {}) {
    // The temporary stream closes at the end of this statement, so the quest is fully on disk
    // before the replay opens it. The name must stay q.qst, since that is what "q.walk" leads to
    // by default.
    std::ofstream(dir_ + "/q.qst", std::ios::binary) << QuestBytes(quest);
    std::ostringstream out;
    report = RunWalkthrough(ParseWalkthrough(walk, dir_ + "/q.walk"), "q.walk", out, budget);
    return out.str();
  }

  // "pause x" under :bad is there to raise an error, as x is no number. Link numbers follow the
  // btn order: at :start 1 is "В лавку" and 2 is "Ждать"; at :shop 2 is "Сломать".
  const std::vector<std::string> shop_ = {"coins=2",
                                          ":start",
                                          "pln У ворот.",
                                          "btn shop, В лавку",
                                          "btn start, Ждать",
                                          "end",
                                          ":shop",
                                          "input what",
                                          "pln Вы просите #%what$.",
                                          "inv+ яблоко",
                                          "coins=coins-1",
                                          "btn start, Назад",
                                          "btn bad, Сломать",
                                          "end",
                                          ":bad",
                                          "pause x",
                                          "end"};
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::string dir_ = testing::TempDir() + "/walk-" + std::to_string(::getpid());
};

TEST_F(WalkthroughRun, EveryCheckKindPasses) {
  WalkReport report;
  // The {input} line comes before the link because :shop asks for its answer while the link's
  // event runs. The visit takes coins from 2 to 1, and the error raised by "> 2" is consumed by
  // the {error} check, so the test still passes.
  const std::string out =
      Replay(shop_,
             "* shopping\nУ ворот.\n/В\\s+лавку\n>{input} хлеб\n> В лавку\n"
             "Вы просите хлеб.\n/прос.те [а-я]+\\.\n!У ворот\n{inv} яблоко\n{var} coins=1\n"
             "{var} what=хлеб\n> 2\n{error} not a valid floating\n"
             "* by number\n> 1\n> 1\n>{load}\nУ ворот.\n",
             report);
  EXPECT_EQ(report.passed, 2u) << out;
  EXPECT_EQ(report.failed, 0u) << out;
  EXPECT_EQ(out, "");
}

TEST_F(WalkthroughRun, FailuresSayWhereAndWhy) {
  struct Case {
    std::string walk, expected;
  };
  const std::vector<Case> cases = {
      {"* t\nВ лавку\nнет такого\n", "q.walk:3: t: нет такого: the new text does not contain it\n"},
      {"* t\n!ворот\n", "q.walk:2: t: !ворот: the new text contains it"},
      {"* t\n/вор[о]+ты\n", "/вор[о]+ты: no match in the new text"},
      {"* t\n/(\n", "/(: not a regular expression"},
      {"* t\n{inv} яблоко\n", "{inv} яблоко: the inventory does not list it"},
      {"* t\n{var} coins=3\n", "{var} coins=3: its value is \"2\""},
      {"* t\n{var} gold=1\n", "there is no such variable"},
      {"* t\n{var} coins\n", "write it as name=value"},
      {"* t\n{error} x\n", "{error} x: no error came"},
      {"* t\n> Улететь\n",
       "> Улететь: there is no such link; the links are: 1 \"В лавку\", 2 \"Ждать\""},
      {"* t\n> 7\n", "> 7: there is no link 7"},
      {"* t\n> 1\n> 2\n> 1\n",
       "q.walk:4: t: (after the command before this line): an error no {error} check expects: "
       "'x' is not a valid floating point value."},
      {"* t\n> 1\n> 2\n", "an error no {error} check expects"},
  };
  for (const Case& c : cases) {
    WalkReport report;
    const std::string out = Replay(shop_, c.walk, report);
    EXPECT_EQ(report.failed, 1u) << c.walk;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.walk << "\n" << out;
  }
  // An unexpected error is also named at its place in the quest.
  WalkReport report;
  EXPECT_NE(Replay(shop_, "* t\n> 1\n> 2\n", report)
                .find("\n" + dir_ + "/q.qst:16: error: 'x' is not a valid floating point value.\n"),
            std::string::npos);
  // The story's last lines come with a failure.
  EXPECT_NE(
      Replay(shop_, "* t\nнет\n", report).find("    | У ворот.\n    | В лавку\n    | Ждать\n"),
      std::string::npos);
}

TEST_F(WalkthroughRun, AnEndlessEventRunsOutOfItsBudget) {
  WalkReport report;
  Budget budget;
  budget.lines = 1000;
  const std::string out = Replay({":a", "btn loop, Loop", "end", ":loop", "goto loop"},
                                 "* t\n> 1\nnever\n", report, budget);
  EXPECT_EQ(report.failed, 1u);
  EXPECT_NE(out.find("q.walk:2: t: > 1: ran out of its budget: more than 1000 lines run"),
            std::string::npos)
      << out;
}

TEST_F(WalkthroughRun, PausesRunOnAVirtualClockWithABudgetOfSteps) {
  // A pause runs no lines and is not waited for: its steps are counted, and
  // an event may count so many.
  WalkReport report;
  Budget budget;
  budget.pause_steps = 1'000'000'000;  // pause 100000
  const std::string out =
      Replay({":a", "btn p, Pause", "btn q, Long", "end", ":p", "pause 30000", "pause 30000",
              "pln after", "end", ":q", "pause 60000", "pause 60000"},
             "* fits\n> 1\nafter\n* too long\n> 2\nnever\n", report, budget);
  EXPECT_EQ(report.passed, 1u) << out;
  EXPECT_EQ(report.failed, 1u) << out;
  EXPECT_NE(out.find("q.walk:5: too long: > 2: ran out of its budget: more than 1000000000 pause "
                     "steps in one event"),
            std::string::npos)
      << out;
}

TEST_F(WalkthroughRun, RegexesSeeCharactersAndGiveUpInsteadOfCrashing) {
  // A long event and a pattern that backtracks over all of it: the engine
  // recursing per character ran out of stack here.
  std::vector<std::string> quest = {":a", "btn long, Long", "end", ":long"};
  for (int i = 0; i < 1000; ++i) quest.push_back("pln строка " + std::to_string(i));
  quest.push_back("pln конец");
  struct Case {
    std::string walk;
    bool passes;
    std::string expected;  // in the report
  };
  const std::vector<Case> cases = {
      {"* t\n> 1\n/[\\s\\S]*конец\n", true, ""},
      {"* t\n> 1\n/[\\s\\S]*начало\n", false, "no match in the new text"},
      {"* t\n> 1\n/(?m)^строка 0$\n/к.нец$\n/\\w+ 999\n", true, ""},
      {"* t\n> 1\n/(\\w|\\s)+(\\w|\\s)+(\\w|\\s)+[.!]{3}\n", false,
       "no answer: the search gave up"},
      {"* t\n/\xff\n", false, "not a regular expression: UTF-8 error"},
  };
  for (const Case& c : cases) {
    WalkReport report;
    const std::string out = Replay(quest, c.walk, report);
    EXPECT_EQ(report.failed, c.passes ? 0u : 1u) << c.walk << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.walk << "\n" << out;
  }
}

TEST_F(WalkthroughRun, ABudgetCheckExpectsTheCommandToRunOut) {
  const std::vector<std::string> quest = {":a",    "btn loop, Loop", "btn fine, Fine", "end",
                                          ":loop", "goto loop",      ":fine",          "pln fine"};
  Budget budget;
  budget.lines = 1000;
  struct Case {
    std::string walk;
    bool passes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"* t\n> 1\n{budget}\n", true, ""},
      {"* t\n> 1\n{budget} lines run\n", true, ""},
      {"* t\n> 1\n{budget} ms\n", false, "it ran out of its budget otherwise: more than 1000"},
      {"* t\n> 2\n{budget}\n", false, "did not run out of its budget"},
      {"* t\n> 1\nfine\n", false, "> 1: ran out of its budget"},
  };
  for (const Case& c : cases) {
    WalkReport report;
    const std::string out = Replay(quest, c.walk, report, budget);
    EXPECT_EQ(report.failed, c.passes ? 0u : 1u) << c.walk << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.walk << "\n" << out;
  }
}

// Coverage of the quest's lines by the tests: every line with statements,
// run or not, and each if's two branches, an if of a branch on its line.
TEST_F(WalkthroughRun, CoverageCountsLinesAndBranchesAsTracefileAndList) {
  std::ofstream(dir_ + "/q.qst", std::ios::binary) << QuestBytes(
      {":start", "pln a", "if 1=1 then proc sub & if 2=2 then pln z else pln w else pln never",
       "if x=1 then pln y", "", "btn start, Again", "end", ":sub", "pln in sub", "end", ":unused",
       "pln nobody"});
  std::ofstream(dir_ + "/q.walk") << "* once\na\n* twice\n> 1\na\n";
  const std::string info = dir_ + "/q.info";
  std::ostringstream out, err;
  ASSERT_EQ(RunTests({"--coverage", info, dir_ + "/q.walk"}, out, err), 0) << out.str();
  std::ifstream in(info);
  const std::string lcov((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(lcov.starts_with(
      "TN:\nSF:" + std::filesystem::absolute(dir_ + "/q.qst").lexically_normal().string()))
      << lcov;
  for (const char* record :
       {"\nBRDA:3,0,0,3\nBRDA:3,0,1,0\nBRDA:3,1,0,3\nBRDA:3,1,1,0\nBRDA:4,0,0,0\nBRDA:4,0,1,3\n"
        "BRF:6\nBRH:3\n",
        "\nDA:2,3\nDA:3,3\nDA:4,3\nDA:6,3\nDA:7,3\nDA:9,3\nDA:10,3\nDA:12,0\nLF:8\nLH:7\n"
        "end_of_record\n"})
    EXPECT_NE(lcov.find(record), std::string::npos) << record << "\n" << lcov;
  // genhtml, where it is installed, draws the quest from it.
  if (std::system("command -v genhtml >/dev/null 2>&1") == 0) {
    const std::string command =
        "genhtml -q --branch-coverage -o '" + dir_ + "/html' '" + info + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/html/index.html"));
  }
  // With "-" the lines never run, as editors read them.
  out.str("");
  ASSERT_EQ(RunTests({dir_ + "/q.walk", "--coverage", "-"}, out, err), 0);
  EXPECT_EQ(out.str(), dir_ + "/q.qst:12: never run\n2 passed, 0 failed\n");
  EXPECT_EQ(RunTests({dir_ + "/q.walk", "--coverage"}, out, err), 2);
}

TEST_F(WalkthroughRun, CommandCountsTestsAndFailsOnAny) {
  std::ofstream(dir_ + "/q.qst", std::ios::binary) << QuestBytes(shop_);
  std::ofstream(dir_ + "/q.walk") << "* a\nУ ворот.\n* b\nнет\n";
  std::ostringstream out, err;
  EXPECT_EQ(RunTests({dir_ + "/q.walk"}, out, err), 1);
  // Only the ending is compared because the report of the failed test comes before the totals.
  EXPECT_TRUE(out.str().ends_with("1 passed, 1 failed\n")) << out.str();
  // Emptying the stream lets the next comparison match the second run's output exactly.
  out.str("");
  std::ofstream(dir_ + "/q.walk") << "* a\nУ ворот.\n";
  EXPECT_EQ(RunTests({dir_ + "/q.walk"}, out, err), 0);
  EXPECT_EQ(out.str(), "1 passed, 0 failed\n");
  // A walkthrough that does not exist gives 1, like a failed test, while a call with no paths at
  // all gives 2.
  EXPECT_EQ(RunTests({dir_ + "/none.walk"}, out, err), 1);
  EXPECT_EQ(RunTests({}, out, err), 2);
}

// A walkthrough path that names a pipe or a device fails at once instead of
// blocking or reading without end.
TEST_F(WalkthroughRun, NoRegularFileIsReadAsAWalkthrough) {
  const std::string fifo = dir_ + "/fifo.walk", zero = dir_ + "/zero.walk";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunTests({path}, out, err), 1);
    EXPECT_EQ(out.str(), path + ": cannot read the file: not a regular file\n0 passed, 1 failed\n");
  }
}

}  // namespace
}  // namespace beresta
