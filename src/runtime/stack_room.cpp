#include "runtime/stack_room.h"

#include <limits>

namespace beresta {
namespace {

// 0 where the system does not tell. Elsewhere than with glibc (WebAssembly,
// whose frames live on the engine's own stack) the call may answer with
// bounds that are not the ones frames use, so it is not asked there.
std::uintptr_t StackLowEnd() {
#if defined(__GLIBC__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* address = nullptr;
  std::size_t size = 0;
  const bool found = pthread_attr_getstack(&attr, &address, &size) == 0;
  pthread_attr_destroy(&attr);
  return found ? reinterpret_cast<std::uintptr_t>(address) : 0;
#else
  return 0;
#endif
}

}  // namespace

std::size_t StackRoom::Left() {
  if (!known_ || !pthread_equal(thread_, pthread_self())) {
    thread_ = pthread_self();
    low_ = StackLowEnd();
    known_ = true;
  }
  // The frame itself: a sanitizer may keep locals on a heap-allocated
  // stack of its own.
  const auto sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (low_ == 0 || sp <= low_) return low_ == 0 ? std::numeric_limits<std::size_t>::max() : 0;
  return sp - low_;
}

}  // namespace beresta
