// The counted wait of the pause statement: a count of steps, not a measure
// of time.
#pragma once

#include <functional>

#include "base/limits.h"

namespace beresta {

// Adds 0.0001 to the counter, at least once, until it is no longer below the
// bound, or until a step no longer changes it (above about 2.3e15 in
// extended precision it could never reach a larger bound). Calls `tick`
// every limits::kPauseTickSteps steps; whatever the tick throws ends the pause.
void CountPause(long double counter, long double bound, const std::function<void()>& tick);

}  // namespace beresta
