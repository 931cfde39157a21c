#include "runtime/stack_room.h"

#include <limits>

#include "base/platform.h"

namespace beresta {

std::size_t StackRoom::Left() {
  if (!known_ || thread_ != std::this_thread::get_id()) {
    thread_ = std::this_thread::get_id();
    low_ = platform::StackLowEnd();
    known_ = true;
  }
  // The frame itself: a sanitizer may keep locals on a heap-allocated
  // stack of its own.
  const auto sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (low_ == 0 || sp <= low_) return low_ == 0 ? std::numeric_limits<std::size_t>::max() : 0;
  return sp - low_;
}

}  // namespace beresta
