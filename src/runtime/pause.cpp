#include "runtime/pause.h"

#include <cmath>
#include <limits>

namespace beresta {
namespace {

// The counter, kept in memory between steps so that they are taken one by
// one as counted; the software type is computed as written anyway.
#if BERESTA_SOFT_EXTENDED
using Counter = Extended;
#else
using Counter = volatile Extended;
#endif

}  // namespace

void CountPause(Extended counter, Extended bound, const std::function<void()>& tick) {
  Counter current = counter;
  std::size_t steps = 0;
  for (;;) {
    const Extended before = current;
    current = current + 0.0001L;
    if (!(current < bound) || current == before) return;
    if (++steps == limits::kPauseTickSteps) {
      steps = 0;
      tick();
    }
  }
}

std::uint64_t PauseStepsOneByOne(Extended counter, Extended bound) {
  Counter current = counter;
  std::uint64_t steps = 0;
  for (;;) {
    const Extended before = current;
    current = current + 0.0001L;
    if (steps < std::numeric_limits<std::uint64_t>::max()) ++steps;
    if (!(current < bound) || current == before) return steps;
  }
}

std::uint64_t PauseSteps(Extended counter, Extended bound) {
  constexpr Extended kStep = 0.0001L;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  Counter current = counter;
  std::uint64_t steps = 0;
  Extended last_increment = -1;
  for (;;) {
    const Extended before = current;
    current = current + kStep;
    if (steps < kMost) ++steps;
    if (!(current < bound) || current == before) return steps;
    const Extended now = current;
    const Extended increment = now - before;  // exact: now is at most twice before
    const bool steady = before >= kStep && increment == last_increment;
    last_increment = increment;
    if (!steady) continue;
    // Two equal steps inside one binade: every further step below its top
    // adds the same (a tie to even settles after the binade's first step),
    // so the steps up to just short of the top or the bound are taken at once.
    int exponent;
    std::frexp(now, &exponent);
    const Extended limit = std::fmin(bound, std::ldexp(Extended(1), exponent));
    if (!(before > 0) || std::ldexp(Extended(1), exponent - 1) > before) continue;  // same binade
    const Extended room = std::floor((limit - now) / increment);
    if (!(room > 3)) continue;
    Extended jump = room - 2;
    if (jump > static_cast<Extended>(kMost / 2)) jump = static_cast<Extended>(kMost / 2);
    const auto k = static_cast<std::uint64_t>(jump);
    const Extended landed = now + static_cast<Extended>(k) * increment;
    if (!(landed < limit)) continue;
    current = landed;
    // Past the largest count the answer is that count, however far the
    // steps still go (with a wider type they would go very far).
    if (steps > kMost - k) return kMost;
    steps += k;
  }
}

}  // namespace beresta
