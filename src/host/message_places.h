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

// What a nested event may replace under a run that reads it: the story's
// links (a click empties the list, a restore or undo puts others in its
// place) or the engine's tables (the script, the label table and every form
// kept from them: a load, a reload, a restore, an undo or redo).
enum class Replaceable : std::uint8_t { kLinks, kTables };

// What stood when a run pinned one of its reads (MessagePlaces::PinReads).
struct ReadPin {
  Replaceable what;
  std::uint64_t stood;
};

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

  // What a run reads across its places. A nested event handled at one (a
  // click, a load, a reload, a restore, an undo or redo, and whatever their
  // runs do, perkill too) may replace it under the run. The run holds its own
  // copy of a text it reads after a place, and a shared hold (`Pinned`,
  // base/text_cache.h) on a kept form, which a nested event may drop from its
  // cache. What it leaves where it stands (its link record, its script line,
  // the label table) it pins here before its places and asks about after
  // them; what was replaced it leaves alone. The variables' slots tell by the
  // store's own generation (perkill, a restored table).
  ReadPin PinReads(Replaceable what) const { return {what, Now(what)}; }
  bool Replaced(const ReadPin& pin) const { return Now(pin.what) != pin.stood; }
  // The engine's one note of its tables replaced (Engine::DropCaches); the
  // host notes its links by their epoch.
  void NoteTablesReplaced() { ++tables_; }

 private:
  void MakeEach(int count);
  std::uint64_t Now(Replaceable what) const {
    return what == Replaceable::kLinks ? host_.LinkEpoch() : tables_;
  }

  Host& host_;
  const std::atomic<bool>& due_;
  std::uint64_t made_ = 0;
  std::uint64_t tables_ = 0;
};

}  // namespace beresta
