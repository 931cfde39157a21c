// beresta-cli explore: random games that find what a quest hides.
#include "cli/explore.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    options_.quest = quest_;
    options_.runs = 30;
    options_.steps = 8;
    options_.budget.lines = 5000;
  }
  ~ExploreTest() override { std::filesystem::remove_all(dir_); }

  std::string Report(int& status) {
    std::ostringstream out, err;
    status = Explore(options_, out, err);
    EXPECT_EQ(err.str(), "");
    return out.str();
  }

  std::string dir_ = testing::TempDir() + "/explore-" + std::to_string(::getpid());
  std::string quest_ = dir_ + "/q.qst";
  ExploreOptions options_;
};

TEST_F(ExploreTest, FindsWhatTheQuestHides) {
  int status = 0;
  const std::string report = Report(status);
  EXPECT_EQ(status, 1);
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
  EXPECT_EQ(Report(status), first);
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
  // The endless event's walkthrough fails on the budget, as it should.
  out.str("");
  EXPECT_EQ(RunTests({dir_ + "/found/budget-1.walk"}, out, err), 1);
  EXPECT_NE(out.str().find("ran out of its budget"), std::string::npos) << out.str();
}

TEST_F(ExploreTest, AWalkthroughThatCannotBeWrittenIsShownInstead) {
  options_.out_dir = quest_ + "/found";  // below a file: no folder can be made there
  std::ostringstream out, err;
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
  std::ofstream(quest_, std::ios::binary)
      << QuestBytes({":start", "input name", "pln #%name$", "btn next, Дальше", "end", ":next",
                     "btn start, Снова", "end"});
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
  EXPECT_NE(report.find("Locations reached: 3: start, b, loop\n"), std::string::npos) << report;
}

TEST(ExploreCommand, Usage) {
  std::ostringstream out, err;
  EXPECT_EQ(RunExplore({}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--runs", "x"}, out, err), 2);
  EXPECT_EQ(RunExplore({"q.qst", "--bogus"}, out, err), 2);
  EXPECT_EQ(RunExplore({"/nonexistent.qst", "--runs", "2"}, out, err), 1);
  EXPECT_NE(err.str().find("Cannot open file"), std::string::npos);
}

}  // namespace
}  // namespace beresta
