// beresta-cli explore: random games that find what a quest hides.
#include "cli/explore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/walkthrough.h"
#include "support/quest_bytes.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;

class ExploreTest : public testing::Test {
 protected:
  ExploreTest() {
    std::filesystem::create_directories(dir_);
    // An error three choices deep, behind an input; an endless loop two deep;
    // a location and a link no game can reach.
    std::ofstream(quest_, std::ios::binary) << QuestBytes({":start",
                                                           "btn a, Налево",
                                                           "btn b, Направо",
                                                           "end",
                                                           ":a",
                                                           "btn start, Назад",
                                                           "btn a2, Глубже",
                                                           "end",
                                                           ":a2",
                                                           "input x",
                                                           "btn boom, Дёрнуть рычаг",
                                                           "btn start, Назад",
                                                           "end",
                                                           ":boom",
                                                           "pause x",
                                                           "end",
                                                           ":b",
                                                           "btn loop, По кругу",
                                                           "btn start, Назад",
                                                           "end",
                                                           ":loop",
                                                           "goto loop",
                                                           ":never",
                                                           "btn start, Тайная дверь",
                                                           "end"});
    // The error needs three choices (a, a2, boom), so 8 steps leave room for a game that first
    // goes back. The line budget is what ends the event at "goto loop", which would otherwise
    // never return; the expected report quotes the same 5000.
    options_.quest = quest_;
    options_.runs = 30;
    options_.steps = 8;
    options_.budget.lines = 5000;
  }
  ~ExploreTest() override { std::filesystem::remove_all(dir_); }

  std::string Report(int& status) {
    std::ostringstream out, err;
    status = Explore(options_, out, err);
    // Nothing but the summary, which is no part of the report (it has the time).
    const std::string summary = err.str();
    EXPECT_TRUE(summary.starts_with("beresta-cli explore: " + std::to_string(options_.runs) +
                                    " of " + std::to_string(options_.runs) + " games, "))
        << summary;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1) << summary;
    return out.str();
  }

  // The process id keeps test processes that run at the same time apart. Must stay declared before
  // quest_, whose initialiser reads it.
  std::string dir_ = testing::TempDir() + "/explore-" + std::to_string(::getpid());
  std::string quest_ = dir_ + "/q.qst";
  ExploreOptions options_;
};

TEST_F(ExploreTest, FindsWhatTheQuestHides) {
  int status = 0;
  const std::string report = Report(status);
  // Status 1 tells that the games found something wrong; the quest without faults further down
  // gives 0.
  EXPECT_EQ(status, 1);
  // Each part is looked for on its own, so the text between them is not pinned. The numbers follow
  // from the quest: the link under ":never" is its 24th line, "boom" lies behind a, a2 and boom (3
  // choices), and "loop" behind b and loop (2 choices).
  for (const char* part : {
           "Locations reached: 6: start, a, a2, boom, b, loop\n",
           "Locations never reached: 1: never\n",
           "Links never taken: 1\n  ",
           ":24: btn start, Тайная дверь\n",
           "Errors: 1\n  'x' is not a valid floating point value., after 3 choices\n",
           "    {error} 'x' is not a valid floating point value.\n",
           "Events out of budget: 1\n  more than 5000 lines run in one event (in \"loop\"), after "
           "2 choices\n",
       })
    EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

TEST_F(ExploreTest, TheSameSeedGivesTheSameReport) {
  int status;
  const std::string first = Report(status);
  // The whole text is compared, so anything that varies between runs, such as a time or an
  // unordered listing, would break this.
  EXPECT_EQ(Report(status), first);
  // Seed and number of runs change together, so the test claims only that the pair shapes the
  // report.
  options_.seed = 7;
  options_.runs = 3;
  EXPECT_NE(Report(status), first);
}

TEST_F(ExploreTest, ItsWalkthroughsReproduceWhatItFound) {
  options_.out_dir = dir_ + "/found";
  int status;
  const std::string report = Report(status);
  EXPECT_NE(report.find("written to " + dir_ + "/found/error-1.walk"), std::string::npos) << report;
  std::ostringstream out, err;
  // The error's walkthrough passes: its {error} check meets the error.
  EXPECT_EQ(RunTests({dir_ + "/found/error-1.walk"}, out, err), 0) << out.str();
  // The endless event's walkthrough passes too: its {budget} check expects
  // the command to run out.
  out.str("");
  EXPECT_EQ(RunTests({dir_ + "/found/budget-1.walk"}, out, err), 0) << out.str();
  std::ifstream budget_walk(dir_ + "/found/budget-1.walk");
  const std::string text((std::istreambuf_iterator<char>(budget_walk)), {});
  EXPECT_TRUE(text.ends_with("\n{budget}\n")) << text;
}

TEST_F(ExploreTest, AnyNumberOfJobsGivesTheSameReport) {
  options_.runs = 100;
  int status;
  options_.jobs = 1;
  const std::string one = Report(status);
  for (const int jobs : {2, 8}) {
    options_.jobs = jobs;
    EXPECT_EQ(Report(status), one) << jobs << " jobs";
  }
}

TEST_F(ExploreTest, AReportedPathIsShortenedToOneThatStillReproducesTheFinding) {
  // One long wandering game: waiting loops before the lever. What it reports
  // is the two choices that lead there, and they reproduce the error.
  std::ofstream(quest_, std::ios::binary)
      << QuestBytes({":start", "btn start, Ждать", "btn start, Ждать ещё", "btn a, Дальше", "end",
                     ":a", "btn start, Назад", "btn boom, Рычаг", "end", ":boom", "pause x"});
  options_.runs = 1;
  options_.steps = 500;
  options_.out_dir = dir_ + "/found";
  int status;
  const std::string report = Report(status);
  EXPECT_NE(report.find("'x' is not a valid floating point value., after 2 choices"),
            std::string::npos)
      << report;
  std::ifstream walk(dir_ + "/found/error-1.walk");
  const std::string text((std::istreambuf_iterator<char>(walk)), {});
  EXPECT_TRUE(text.ends_with("\n> 3\n> 2\n{error} 'x' is not a valid floating point value.\n"))
      << text;
  std::ostringstream out, err;
  EXPECT_EQ(RunTests({dir_ + "/found/error-1.walk"}, out, err), 0) << out.str();
}

TEST_F(ExploreTest, CoverageOfAllGamesIsTheSameForAnyNumberOfJobs) {
  options_.runs = 60;
  int status;
  std::string traces[2];
  for (const int jobs : {1, 4}) {
    options_.jobs = jobs;
    options_.coverage_file = dir_ + "/q" + std::to_string(jobs) + ".info";
    Report(status);
    std::ifstream in(options_.coverage_file);
    traces[jobs == 1 ? 0 : 1].assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(traces[0], traces[1]);
  // The location no game reaches: its line never runs.
  EXPECT_NE(traces[0].find("\nDA:24,0\n"), std::string::npos) << traces[0];
  EXPECT_NE(traces[0].find("\nDA:15,"), std::string::npos) << traces[0];
  options_.coverage_file = "-";
  const std::string report = Report(status);
  // The end after the failing pause, and the unreached location's lines.
  EXPECT_TRUE(report.ends_with(quest_ + ":16: never run\n" + quest_ + ":24: never run\n" + quest_ +
                               ":25: never run\n"))
      << report;
}

TEST_F(ExploreTest, AWalkthroughThatCannotBeWrittenIsShownInstead) {
  // A path below a regular file fails for every user, which a folder with restricted permissions
  // would not.
  options_.out_dir = quest_ + "/found";  // below a file: no folder can be made there
  std::ostringstream out, err;
  // The found error alone already gives status 1, so the failed write has to be seen in the two
  // streams.
  EXPECT_EQ(Explore(options_, out, err), 1);
  EXPECT_EQ(out.str().find("written to"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("    * error: 'x' is not a valid floating point value.\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(err.str().find("cannot write " + quest_ + "/found/error-1.walk"), std::string::npos)
      << err.str();
}

// The reason given is the one of the call that failed: making the folder,
// not the write that would follow it.
TEST_F(ExploreTest, AFolderThatCannotBeMadeSaysWhy) {
  namespace fs = std::filesystem;
  // A link to nothing stands where the folder would be made.
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/link");
  options_.out_dir = dir_ + "/link";
  std::ostringstream out, err;
  EXPECT_EQ(Explore(options_, out, err), 1);
  EXPECT_NE(err.str().find("cannot make the folder " + dir_ + "/link: File exists"),
            std::string::npos)
      << err.str();
  // A folder that may not be written to (not so for root, who may).
  fs::create_directories(dir_ + "/locked");
  fs::permissions(dir_ + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((dir_ + "/locked").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  options_.out_dir = dir_ + "/locked/found";
  err.str("");
  EXPECT_EQ(Explore(options_, out, err), 1);
  EXPECT_NE(err.str().find("cannot make the folder " + dir_ + "/locked/found: Permission denied"),
            std::string::npos)
      << err.str();
}

TEST_F(ExploreTest, AQuestWithNothingWrongReportsNothing) {
  // The temporary stream is closed at the end of this statement, so the new quest is complete on
  // disk before Explore opens it.
  std::ofstream(quest_, std::ios::binary)
      << QuestBytes({":start", "input name", "pln #%name$", "btn next, Дальше", "end", ":next",
                     "btn start, Снова", "end"});
  // Starts at 1 so that the 0 checked below must come from Explore.
  int status = 1;
  const std::string report = Report(status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find("Locations never reached: 0\nLinks never taken: 0\nErrors: 0\n"
                        "Events out of budget: 0\n"),
            std::string::npos)
      << report;
}

TEST_F(ExploreTest, ALocationEnteredByAnEndlessEventIsReached) {
  // "b" has no line of its own: only its visit count tells it was entered.
  std::ofstream(quest_, std::ios::binary)
      << QuestBytes({":start", "btn b, Вниз", "end", ":b", ":loop", "goto loop"});
  int status = 0;
  const std::string report = Report(status);
  // "b" has no "end", so the game runs on from it into "loop" and stays there until the budget
  // stops it.
  EXPECT_NE(report.find("Locations reached: 3: start, b, loop\n"), std::string::npos) << report;
}

TEST(ExploreCommand, Usage) {
  std::ostringstream out, err;
  EXPECT_EQ(RunExplore({}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--runs", "x"}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--bogus"}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--jobs", "0"}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--time-limit", "soon"}, out, err), 2);
  EXPECT_EQ(RunExplore({"/nonexistent.qst", "--runs", "2"}, out, err), 1);
  EXPECT_NE(err.str().find("Cannot open file"), std::string::npos);
}

}  // namespace
}  // namespace beresta
