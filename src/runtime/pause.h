// The counted wait of the pause statement: a count of steps, not a measure
// of time.
#pragma once

#include <cstdint>
#include <functional>

#include "base/extended.h"
#include "base/limits.h"

namespace beresta {

// Adds 0.0001 to the counter, at least once, until it is no longer below the
// bound, or until a step no longer changes it (above about 2.3e15 in
// extended precision it could never reach a larger bound). Calls `tick`
// every limits::kPauseTickSteps steps; whatever the tick throws ends the pause.
void CountPause(Extended counter, Extended bound, const std::function<void()>& tick);

// How many steps CountPause takes from the counter to the bound (at most the
// largest count, where that would be more), worked out a stretch of equal
// steps at a time: within a binade every step adds the same amount.
std::uint64_t PauseSteps(Extended counter, Extended bound);
// The same, counted one step at a time as CountPause takes them: the rule
// that PauseSteps keeps, and what it does with the fast path switched off.
std::uint64_t PauseStepsOneByOne(Extended counter, Extended bound);

}  // namespace beresta
