// Runs nested inside one another: every one counts towards the depth limit,
// and no quest can run the machine stack out, whatever the build.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "runtime/engine.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;
using testing_support::QuestTest;

const char kNestError[] = "Locations nest too deeply: more than 1000 runs inside one another.";

std::string ChainedIfs(int count, const std::string& last) {
  std::string line;
  for (int i = 0; i < count; ++i) line += "if 1=1 then ";
  return line + last;
}

// Nests hundreds of runs deep: more than a browser's stack takes, so the
// web build leaves these to the desktop.
class DeepNesting : public QuestTest {};
class DeepNestingThroughIfs : public QuestTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeepNestingThroughIfs, AroundARecursiveProcStopsWithOneErrorAndThePlayerGoesOn) {
  Load({"btn a, Again", ":a", ChainedIfs(GetParam(), "proc a")});
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_EQ(host.Errors()[0], kNestError);
  EXPECT_EQ(Story(), "Again");
  Click(0);
  ASSERT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(host.Errors()[1], kNestError);
}

INSTANTIATE_TEST_SUITE_P(Ifs, DeepNestingThroughIfs, ::testing::Values(5, 25, 120));

TEST_F(DeepNesting, LongestLineOfChainedIfsRunsToItsEnd) {
  // 330 ifs fill a line up to the tokenizer's bound; without recursion they
  // stay far below the limit.
  const std::string line = ChainedIfs(330, "pln deep");
  ASSERT_LT(line.size(), 4096u);
  Load({line});
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_EQ(Story(), "deep");
}

// A depth limit far beyond any stack: the stack's own bound stops the nest.
void RecurseWithoutDepthLimit(const std::string& quest_dir) {
  HeadlessHost host;
  Engine engine(host, 1 << 30);
  engine.PressLoad(quest_dir);
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("nest too deeply"), std::string::npos) << host.Errors()[0];
}

TEST_F(DeepNesting, StackBoundStopsRecursionOnTheMainThread) {
  RecurseWithoutDepthLimit(WriteQuest(Lines({":a", "if 1=1 then proc a"})));
}

TEST_F(DeepNesting, StackBoundStopsRecursionOnASmallThreadStack) {
  const std::string path = WriteQuest(Lines({":a", "if 1=1 then proc a"}));
  std::function<void()> work = [&] { RecurseWithoutDepthLimit(path); };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t{2} << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* w) -> void* {
                  (*static_cast<std::function<void()>*>(w))();
                  return nullptr;
                },
                &work),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace
}  // namespace beresta
