// Test-only driving of a running window, for scripts that have no person at
// the mouse (the screenshot, the close-during-a-run test). Off unless
// BERESTA_TEST_ACTIONS is set: a list of actions separated by ";", one every
// BERESTA_TEST_STEP_MS milliseconds (default 300), the first after one step:
//   load      click the load button
//   click N   move the mouse onto the second character of the N-th link's
//             caption (1-based), then press and release the left button
//   close     close the window
#pragma once

#include <QString>

#include "window/form1.h"

namespace beresta {

void StartTestActions(TForm1& form);

// One action as above; returns false for one it does not know.
bool RunTestAction(TForm1& form, const QString& action);

}  // namespace beresta
