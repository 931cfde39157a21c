// How much of the machine stack a thread has left. Runs nest inside one
// another (proc, goto, if branches, clicks handled in mid-run) and each takes
// stack; the engine stops a nest before the stack runs out, whatever the
// build's frame sizes are.
#pragma once

#include <cstddef>
#include <cstdint>

#include <thread>

namespace beresta {

class StackRoom {
 public:
  // Bytes between the caller's frame and the low end of its thread's stack;
  // as good as unbounded when the system does not tell the stack's bounds
  // (then the depth limit alone stands, as in the web player).
  // The bounds are looked up once for each thread that asks in turn.
  std::size_t Left();

 private:
  bool known_ = false;
  std::thread::id thread_{};
  std::uintptr_t low_ = 0;  // 0: bounds unknown
};

}  // namespace beresta
