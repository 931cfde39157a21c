#include "runtime/pause.h"

#include <cmath>
#include <limits>

namespace beresta {

void CountPause(long double counter, long double bound, const std::function<void()>& tick) {
  // Volatile, so that the steps are taken one by one as counted.
  volatile long double current = counter;
  std::size_t steps = 0;
  for (;;) {
    const long double before = current;
    current = current + 0.0001L;
    if (!(current < bound) || current == before) return;
    if (++steps == limits::kPauseTickSteps) {
      steps = 0;
      tick();
    }
  }
}

std::uint64_t PauseStepsOneByOne(long double counter, long double bound) {
  volatile long double current = counter;
  std::uint64_t steps = 0;
  for (;;) {
    const long double before = current;
    current = current + 0.0001L;
    if (steps < std::numeric_limits<std::uint64_t>::max()) ++steps;
    if (!(current < bound) || current == before) return steps;
  }
}

std::uint64_t PauseSteps(long double counter, long double bound) {
  constexpr long double kStep = 0.0001L;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  volatile long double current = counter;
  std::uint64_t steps = 0;
  long double last_increment = -1;
  for (;;) {
    const long double before = current;
    current = current + kStep;
    if (steps < kMost) ++steps;
    if (!(current < bound) || current == before) return steps;
    const long double now = current;
    const long double increment = now - before;  // exact: now is at most twice before
    const bool steady = before >= kStep && increment == last_increment;
    last_increment = increment;
    if (!steady) continue;
    // Two equal steps inside one binade: every further step below its top
    // adds the same (a tie to even settles after the binade's first step),
    // so the steps up to just short of the top or the bound are taken at once.
    int exponent;
    std::frexp(now, &exponent);
    const long double limit = std::fmin(bound, std::ldexp(1.0L, exponent));
    if (!(before > 0) || std::ldexp(1.0L, exponent - 1) > before) continue;  // same binade
    const long double room = std::floor((limit - now) / increment);
    if (!(room > 3)) continue;
    long double jump = room - 2;
    if (jump > static_cast<long double>(kMost / 2)) jump = static_cast<long double>(kMost / 2);
    const auto k = static_cast<std::uint64_t>(jump);
    const long double landed = now + static_cast<long double>(k) * increment;
    if (!(landed < limit)) continue;
    current = landed;
    // Past the largest count the answer is that count, however far the
    // steps still go (with a wider long double they go very far).
    if (steps > kMost - k) return kMost;
    steps += k;
  }
}

}  // namespace beresta
