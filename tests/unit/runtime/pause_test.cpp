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

}  // namespace
}  // namespace beresta
