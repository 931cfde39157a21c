#include "runtime/pause.h"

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

}  // namespace beresta
