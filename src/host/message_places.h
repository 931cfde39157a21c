// The message places of a run. Wherever the tokenizer would cut a text, the
// host may first handle what is waiting (a click, the load button), and
// script may then run in the middle of the run: where these places come and
// how many there are is what a quest can observe of the order of work. Every
// place of the engine is made here. A fast path that knows its text without
// cutting it hands over the number of places its cuts stand for; one that
// would make none of them asks Skip to stand for them at once.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "host/host.h"

namespace beresta {

class MessagePlaces {
 public:
  explicit MessagePlaces(Host& host) : host_(host), due_(host.MessagesDue()) {}
  MessagePlaces(const MessagePlaces&) = delete;
  MessagePlaces& operator=(const MessagePlaces&) = delete;

  // `count` places one after another.
  void Make(int count = 1) {
    assert(count >= 0);
    if (!Skip(static_cast<std::uint64_t>(count))) MakeEach(count);
  }
  // Stands for `count` places where none of them would do anything, because
  // no round of the host's messages is due: they are counted and true comes
  // back. False where one is due (and there are places to stand for); then
  // no place is made, and the caller makes them (the work between them may
  // matter: a nested run sees it).
  bool Skip(std::uint64_t count) {
    // Read once for the whole stretch: nothing on this thread raises the
    // flag between places that only count, so reading it at each would
    // only tell the same later.
    if (count != 0 && due_.load(std::memory_order_relaxed)) return false;
    made_ += count;
    return true;
  }
  // How many places the runs have made.
  std::uint64_t Made() const { return made_; }

  // What the runs in progress hold of the engine's tables (the script, the
  // label table, the variable table) is replaced only by a nested event at a
  // place: a load, a restore, an undo or a reload. The engine notes each
  // replacement here; a run that pinned the generation before its places
  // tells by comparing it after them.
  std::uint64_t Generation() const { return generation_; }
  void NoteReplaced() { ++generation_; }

 private:
  void MakeEach(int count);

  Host& host_;
  const std::atomic<bool>& due_;
  std::uint64_t made_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace beresta
