// The pause statement's counted wait: its step count, its end when the
// counter cannot move, and the host's chance to end the run meanwhile.
#include "runtime/pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/quest_error.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

struct PauseCase {
  long double from;
  long double bound;
  int ticks;
};
void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << "from " << static_cast<double>(c.from) << " to " << static_cast<double>(c.bound);
}

class CountPauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(CountPauseTest, EndsAndTicksAsCounted) {
  int ticks = 0;
  CountPause(GetParam().from, GetParam().bound, [&] { ++ticks; });
  EXPECT_EQ(ticks, GetParam().ticks);
}

const long double kStuck = std::ldexp(1.0L, std::numeric_limits<long double>::digits);
constexpr long double kTickSpan = static_cast<long double>(limits::kPauseTickSteps) * 0.0001L;

INSTANTIATE_TEST_SUITE_P(Cases, CountPauseTest,
                         ::testing::Values(PauseCase{0, 0, 0}, PauseCase{0, -5, 0},
                                           PauseCase{0, 1, 0}, PauseCase{0, kTickSpan * 3.5L, 3},
                                           // A step of 0.0001 no longer changes a counter this
                                           // large (its last digit is worth 2): the pause ends
                                           // instead of counting for ever.
                                           PauseCase{kStuck, kStuck * 10, 0},
                                           PauseCase{kStuck, 1e300L, 0}));

// A window that is closed during a long pause ends the run from its tick.
class ClosingHost : public HeadlessHost {
 public:
  void PauseTick() override {
    if (++ticks == 3) throw QuestError("closed");
  }
  int ticks = 0;
};

TEST(PauseTickTest, HostEndsALongPause) {
  ClosingHost host;
  Engine engine(host);
  engine.RunScriptLine("pln before & pause 1e12 & pln after");
  EXPECT_EQ(host.ticks, 3);
  EXPECT_EQ(host.Errors(), std::vector<std::string>{"closed."});
  EXPECT_EQ(host.StoryText(), "Memo2\r\nbefore");
}

// The count worked out a binade at a time against the count step by step,
// over bounds that end inside a binade, on its top and just past it.
TEST(PauseStepsTest, TheWorkedOutCountIsTheCountedOne) {
  const long double bounds[] = {-5,   0,  0.0001L, 0.00015L, 0.0002L, 0.5L,      1,    1.00005L, 2,
                                3.7L, 16, 100,     255.99L,  256,     256.0001L, 1000, 1024.5L};
  for (const long double bound : bounds)
    EXPECT_EQ(PauseSteps(0, bound), PauseStepsOneByOne(0, bound)) << static_cast<double>(bound);
  // Where a step no longer moves the counter both stop at once.
  EXPECT_EQ(PauseSteps(kStuck, kStuck * 10), 1u);
  EXPECT_EQ(PauseStepsOneByOne(kStuck, kStuck * 10), 1u);
  // About ten thousand steps for each 1 (one more where the sum of the
  // rounded steps falls just short of the bound).
  EXPECT_NEAR(static_cast<double>(PauseSteps(0, 1)), 1e4, 1);
  EXPECT_EQ(PauseSteps(0, 500), PauseStepsOneByOne(0, 500));
  EXPECT_NEAR(static_cast<double>(PauseSteps(0, 500)), 5e6, 10);
}

TEST(PauseStepsTest, AHugePauseIsCountedAtOnceAndStopsWhereStepsNoLongerCount) {
  // Taken one by one these would take years; the count levels off where a
  // step of 0.0001 no longer changes the counter.
  const std::uint64_t huge = PauseSteps(0, 1e300L);
  EXPECT_GT(huge, 1'000'000'000'000'000u);
  EXPECT_EQ(PauseSteps(0, 1e30L), huge);
  EXPECT_GT(PauseSteps(0, 30000), 299'000'000u);
  EXPECT_LT(PauseSteps(0, 30000), 301'000'000u);
}

// A host on the virtual clock gets the count and waits for nothing.
class VirtualClockHost : public HeadlessHost {
 public:
  bool PausesOnVirtualClock() const override { return true; }
  void PauseCounted(std::uint64_t steps) override { counted.push_back(steps); }
  void PauseTick() override { ++ticks; }
  std::vector<std::uint64_t> counted;
  int ticks = 0;
};

TEST(PauseTickTest, AVirtualClockCountsThePauseWithoutTakingItsSteps) {
  VirtualClockHost host;
  Engine engine(host);
  engine.RunScriptLine("pln before & pause 1e12 & pause 1 & pause -3 & pln after");
  EXPECT_EQ(host.counted, (std::vector<std::uint64_t>{PauseSteps(0, 1e12L), PauseSteps(0, 1), 1}));
  EXPECT_EQ(host.ticks, 0);
  EXPECT_EQ(host.StoryText(), "Memo2\r\nbefore\r\nafter");
  // A pause that is no number is the same error as ever.
  engine.RunScriptLine("pause abc");
  EXPECT_EQ(host.Errors(), std::vector<std::string>{"'abc' is not a valid floating point value."});
}

}  // namespace
}  // namespace beresta
