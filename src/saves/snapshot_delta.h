// An undo step told by the step after it: what of the older state the newer
// one does not hold. Between two events the story and the log grow at their
// ends (the log's oldest lines going past its bound) and the tables change in
// a few entries, so a step keeps what an event wrote over or let go, not the
// state again. A story that an event replaced (cls, a load) is kept whole in
// its step, as it must be.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "saves/snapshot.h"

namespace beresta {

// The older of two sequences told by the newer:
//   older = newer[0, prefix) + own + newer[from, from + copied).
// A grown text owns nothing; a bounded log whose first lines went owns those
// lines; a table with one entry changed owns that entry.
template <typename Seq>
struct SequenceDelta {
  std::size_t prefix = 0;
  Seq own;
  std::size_t from = 0;
  std::size_t copied = 0;
};

struct SnapshotDelta {
  std::string quest_name;
  std::string quest_file;
  std::string quest_sha256;
  std::shared_ptr<const ScriptLines> script_lines;
  std::optional<Move> move;
  SequenceDelta<r_rooms> rooms;
  SequenceDelta<r_variables> variables;
  SequenceDelta<r_inventory> items;
  SequenceDelta<std::string> story;
  SequenceDelta<std::vector<PaneRange>> bold;
  PaneRange selection;
  SequenceDelta<std::vector<TLink>> links;
  SequenceDelta<std::string> log;
  SequenceDelta<std::vector<std::string>> inventory;
};

// What `older` holds that `newer` does not.
SnapshotDelta TellOlder(const Snapshot& older, const Snapshot& newer);

// Bytes a delta holds, its script left out (the history counts scripts once).
std::size_t DeltaBytes(const SnapshotDelta& delta);

// A sequence as pieces of others (of a whole state and of deltas' own
// parts), so that a walk through many steps moves no element until a
// sequence is asked for whole. What the pieces point into must outlive them.
template <typename Seq>
class Pieces {
 public:
  using T = typename Seq::value_type;

  explicit Pieces(const Seq& whole) : size_(whole.size()) {
    if (!whole.empty()) spans_.push_back({whole.data(), whole.size()});
  }

  std::size_t size() const { return size_; }

  // Becomes the older sequence the delta tells of this one.
  void MakeOlder(const SequenceDelta<Seq>& d) {
    assert(d.prefix <= d.from && d.from + d.copied <= size_);
    std::vector<Span> older;
    Slice(0, d.prefix, older);
    if (!d.own.empty()) older.push_back({d.own.data(), d.own.size()});
    Slice(d.from, d.from + d.copied, older);
    spans_ = std::move(older);
    size_ = d.prefix + d.own.size() + d.copied;
  }

  // Elements [from, from + length), within the sequence.
  Seq Part(std::size_t from, std::size_t length) const {
    std::vector<Span> spans;
    Slice(from, from + length, spans);
    Seq part;
    if constexpr (std::is_same_v<Seq, std::string>) {
      // Made at its size, as a copied text is (a text grown by appends
      // would hold more room than one taken from a pane).
      part = std::string(length, '\0');
      std::size_t at = 0;
      for (const Span& s : spans) {
        std::copy(s.data, s.data + s.size, part.begin() + static_cast<std::ptrdiff_t>(at));
        at += s.size;
      }
    } else {
      part.reserve(length);
      for (const Span& s : spans) part.insert(part.end(), s.data, s.data + s.size);
    }
    return part;
  }
  Seq Whole() const { return Part(0, size_); }

 private:
  struct Span {
    const T* data;
    std::size_t size;
  };

  // Appends the spans of elements [from, to).
  void Slice(std::size_t from, std::size_t to, std::vector<Span>& out) const {
    std::size_t at = 0;
    for (const Span& s : spans_) {
      if (at >= to) break;
      const std::size_t end = at + s.size;
      if (end > from) {
        const std::size_t a = std::max(from, at) - at;
        const std::size_t b = std::min(to, end) - at;
        out.push_back({s.data + a, b - a});
      }
      at = end;
    }
  }

  std::vector<Span> spans_;
  std::size_t size_;
};

// A walk from a whole state to older ones, a delta at a time: each step
// costs the pieces it changes, not the state.
class StateWalk {
 public:
  // `newest` must outlive the walk, as must every delta it is told.
  explicit StateWalk(const Snapshot& newest);

  // Becomes the state the delta tells of this one.
  void MakeOlder(const SnapshotDelta& delta);

  Snapshot Whole() const;
  const std::optional<Move>& move() const { return *move_; }

 private:
  const std::string* quest_name_;
  const std::string* quest_file_;
  const std::string* quest_sha256_;
  const std::shared_ptr<const ScriptLines>* script_lines_;
  const std::optional<Move>* move_;
  Pieces<r_rooms> rooms_;
  Pieces<r_variables> variables_;
  Pieces<r_inventory> items_;
  Pieces<std::string> story_;
  Pieces<std::vector<PaneRange>> bold_;
  PaneRange selection_;
  Pieces<std::vector<TLink>> links_;
  Pieces<std::string> log_;
  Pieces<std::vector<std::string>> inventory_;
};

}  // namespace beresta
