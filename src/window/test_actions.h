// Test-only driving of a running window, for scripts that have no person at
// the mouse (the screenshots, the process tests). Off unless
// BERESTA_TEST_ACTIONS is set: a list of actions separated by ";", each
// BERESTA_TEST_STEP_MS milliseconds (default 300) after the one before, the
// first one step after the start:
//   load      click the load button
//   click N   move the mouse onto the second character of the N-th link's
//             caption (1-based, or "last"), then press and release the left
//             button
//   hover N   only move the mouse there
//   measure A run the action A (e.g. "measure click 1"), let the window
//             handle what it queued and paint it whole; the time taken goes
//             to standard error, for the benchmarks
//   idle      wait until no run is in progress; the next action comes one
//             step after that
//   stop      the menu's "Остановить"
//   zoom in, zoom out
//   maximize  maximize the window
//   dark      switch the application to a dark palette, as a dark desktop
//             theme would
//   close     ask the window to close, as the window manager does
#pragma once

#include <QString>
#include <functional>

#include "window/form1.h"

namespace beresta {

void StartTestActions(TForm1& form);

// One action as above except idle; returns false for one it does not know.
bool RunTestAction(TForm1& form, const QString& action);

// Told of each action as it starts, with the number of runs in progress
// then, and of each time the idle action finds a run still going
// ("idle: waiting"); for tests.
using ActionSeen = std::function<void(const QString& action, int run_depth)>;

// Runs the actions one after the other from the next step on.
void RunTestActions(TForm1& form, const QStringList& actions, int step_ms, ActionSeen seen = {});

}  // namespace beresta
