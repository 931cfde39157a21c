// Replaces the global allocation functions of a test program with ones that
// tell WatchAllocation of every allocation before making it. Included by one
// file of each program, which defines WatchAllocation.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

void WatchAllocation(std::size_t size);

namespace allocation_watch {
inline void* Allocate(std::size_t size) {
  WatchAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace allocation_watch

void* operator new(std::size_t size) {
  return allocation_watch::Allocate(size);
}
void* operator new[](std::size_t size) {
  return allocation_watch::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
