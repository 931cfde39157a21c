// Ctrl+C at the terminal player: during a run it stops the run, as the
// window's Stop does, instead of ending the game; at the prompt it ends the
// game as q does.
#pragma once

#include <atomic>

#include "base/platform.h"

namespace beresta {

// Thrown through the engine to end the run that Ctrl+C stopped.
struct RunInterrupted {};

// Catches SIGINT while it lives (the handler before it comes back after).
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Set by the signal; the host's message processing is due while it is.
  static const std::atomic<bool>& Flag();
  // Whether Ctrl+C came since the last call; clears it.
  static bool Take();
  // While the player is at the prompt, Ctrl+C also ends standard input, so
  // that a read about to begin returns as surely as one that has begun.
  static void SetAtPrompt(bool at_prompt);

 private:
  platform::InterruptCatch catch_;
};

}  // namespace beresta
