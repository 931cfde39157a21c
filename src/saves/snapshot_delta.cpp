#include "saves/snapshot_delta.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace beresta {
namespace {

template <typename T>
bool Same(const T& a, const T& b) {
  return a == b;
}
bool Same(const variable& a, const variable& b) {
  return Identical(a, b);
}

// Texts are compared a block at a time: a story of megabytes is compared at
// every event.
constexpr std::size_t kBlock = 256;

// Whether a[a_from, a_from + n) and b[b_from, b_from + n) are alike.
template <typename Seq>
bool Equal(const Seq& a, std::size_t a_from, const Seq& b, std::size_t b_from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!Same(a[a_from + i], b[b_from + i])) return false;
  return true;
}
bool Equal(const std::string& a, std::size_t a_from, const std::string& b, std::size_t b_from,
           std::size_t n) {
  return n == 0 || std::memcmp(a.data() + a_from, b.data() + b_from, n) == 0;
}

// How many entries from the start are alike, at most `limit`.
template <typename Seq>
std::size_t CommonPrefix(const Seq& a, const Seq& b, std::size_t limit) {
  std::size_t n = 0;
  if constexpr (std::is_same_v<Seq, std::string>)
    while (n + kBlock <= limit && Equal(a, n, b, n, kBlock)) n += kBlock;
  while (n < limit && Same(a[n], b[n])) ++n;
  return n;
}

// How many entries before the ends are alike, at most `limit`.
template <typename Seq>
std::size_t CommonSuffix(const Seq& a, const Seq& b, std::size_t limit) {
  const std::size_t na = a.size(), nb = b.size();
  std::size_t n = 0;
  if constexpr (std::is_same_v<Seq, std::string>)
    while (n + kBlock <= limit && Equal(a, na - n - kBlock, b, nb - n - kBlock, kBlock))
      n += kBlock;
  while (n < limit && Same(a[na - 1 - n], b[nb - 1 - n])) ++n;
  return n;
}

// Where newer[at, at + length) stands in older from `start` on, or npos.
template <typename Seq>
std::size_t Find(const Seq& older, std::size_t start, const Seq& newer, std::size_t at,
                 std::size_t length) {
  if constexpr (std::is_same_v<Seq, std::string>) {
    return std::string_view(older).find(std::string_view(newer).substr(at, length), start);
  } else {
    const auto from = older.begin() + static_cast<std::ptrdiff_t>(start);
    const auto probe = newer.begin() + static_cast<std::ptrdiff_t>(at);
    const auto found =
        std::search(from, older.end(), probe, probe + static_cast<std::ptrdiff_t>(length),
                    [](const auto& x, const auto& y) { return Same(x, y); });
    return found == older.end() ? std::string::npos
                                : static_cast<std::size_t>(found - older.begin());
  }
}

// What of the newer's start a search looks for, and how many places it
// tries: a text of repeated lines has many, and any that fits is exact.
template <typename Seq>
constexpr std::size_t kProbe = std::is_same_v<Seq, std::string> ? 64 : 4;
constexpr int kTries = 8;

template <typename Seq>
SequenceDelta<Seq> Tell(const Seq& older, const Seq& newer) {
  SequenceDelta<Seq> d;
  const std::size_t n_old = older.size();
  const std::size_t n_new = newer.size();
  const std::size_t p = CommonPrefix(older, newer, std::min(n_old, n_new));
  d.prefix = p;
  // The older's rest ends as the newer's does (an entry changed, put in or
  // taken out)...
  const std::size_t q = CommonSuffix(older, newer, std::min(n_old, n_new) - p);
  std::size_t own_to = n_old - q;
  d.from = n_new - q;
  d.copied = q;
  // ...or goes on as the newer's rest begins (a bound let the first lines go
  // and the event appended others).
  if (own_to > p && n_new > p) {
    const std::size_t probe = std::min(kProbe<Seq>, n_new - p);
    std::size_t start = p + 1;
    for (int tries = 0; tries < kTries; ++tries) {
      const std::size_t at = Find(older, start, newer, p, probe);
      if (at == std::string::npos || at >= own_to) break;
      const std::size_t length = n_old - at;
      if (length <= n_new - p && Equal(older, at, newer, p, length)) {
        own_to = at;
        d.from = p;
        d.copied = length;
        break;
      }
      start = at + 1;
    }
  }
  d.own.assign(older.begin() + static_cast<std::ptrdiff_t>(p),
               older.begin() + static_cast<std::ptrdiff_t>(own_to));
  return d;
}

std::size_t OwnBytes(const SequenceDelta<std::string>& d) {
  return HeapBytes(d.own);
}
template <typename Seq>
std::size_t OwnBytes(const SequenceDelta<Seq>& d) {
  std::size_t n = 0;
  for (const auto& entry : d.own) n += EntryBytes(entry);
  return n;
}

}  // namespace

SnapshotDelta TellOlder(const Snapshot& older, const Snapshot& newer) {
  SnapshotDelta d;
  d.quest_name = older.quest_name;
  d.quest_file = older.quest_file;
  d.quest_sha256 = older.quest_sha256;
  d.script_lines = older.script_lines;
  d.move = older.move;
  d.rooms = Tell(older.room_table, newer.room_table);
  d.variables = Tell(older.variable_table, newer.variable_table);
  d.items = Tell(older.inventory_table, newer.inventory_table);
  const HostState& o = older.host;
  const HostState& n = newer.host;
  d.story = Tell(o.story, n.story);
  d.bold = Tell(o.bold, n.bold);
  d.selection = o.selection;
  d.links = Tell(o.links, n.links);
  d.log = Tell(o.log, n.log);
  d.inventory = Tell(o.inventory, n.inventory);
  return d;
}

std::size_t DeltaBytes(const SnapshotDelta& d) {
  std::size_t n =
      sizeof d + HeapBytes(d.quest_name) + HeapBytes(d.quest_file) + HeapBytes(d.quest_sha256);
  if (d.move) {
    n += HeapBytes(d.move->text);
    for (const std::string& answer : d.move->answers) n += EntryBytes(answer);
  }
  return n + OwnBytes(d.rooms) + OwnBytes(d.variables) + OwnBytes(d.items) + OwnBytes(d.story) +
         OwnBytes(d.bold) + OwnBytes(d.links) + OwnBytes(d.log) + OwnBytes(d.inventory);
}

StateWalk::StateWalk(const Snapshot& newest)
    : quest_name_(&newest.quest_name),
      quest_file_(&newest.quest_file),
      quest_sha256_(&newest.quest_sha256),
      script_lines_(&newest.script_lines),
      move_(&newest.move),
      rooms_(newest.room_table),
      variables_(newest.variable_table),
      items_(newest.inventory_table),
      story_(newest.host.story),
      bold_(newest.host.bold),
      selection_(newest.host.selection),
      links_(newest.host.links),
      log_(newest.host.log),
      inventory_(newest.host.inventory) {}

void StateWalk::MakeOlder(const SnapshotDelta& d) {
  quest_name_ = &d.quest_name;
  quest_file_ = &d.quest_file;
  quest_sha256_ = &d.quest_sha256;
  script_lines_ = &d.script_lines;
  move_ = &d.move;
  rooms_.MakeOlder(d.rooms);
  variables_.MakeOlder(d.variables);
  items_.MakeOlder(d.items);
  story_.MakeOlder(d.story);
  bold_.MakeOlder(d.bold);
  selection_ = d.selection;
  links_.MakeOlder(d.links);
  log_.MakeOlder(d.log);
  inventory_.MakeOlder(d.inventory);
}

Snapshot StateWalk::Whole() const {
  Snapshot s;
  s.quest_name = *quest_name_;
  s.quest_file = *quest_file_;
  s.quest_sha256 = *quest_sha256_;
  s.script_lines = *script_lines_;
  s.move = *move_;
  s.room_table = rooms_.Whole();
  s.variable_table = variables_.Whole();
  s.inventory_table = items_.Whole();
  s.host.story = story_.Whole();
  s.host.bold = bold_.Whole();
  s.host.selection = selection_;
  s.host.links = links_.Whole();
  s.host.log = log_.Whole();
  s.host.inventory = inventory_.Whole();
  return s;
}

}  // namespace beresta
