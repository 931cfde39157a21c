// One direction of undo: snapshots newest last, within a memory budget; the
// oldest go first when it is exceeded, though the newest always stays.
// Snapshots that share a script count its lines once.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "saves/snapshot.h"

namespace beresta {

class UndoHistory {
 public:
  UndoHistory(std::size_t byte_budget, std::size_t max_steps)
      : byte_budget_(byte_budget), max_steps_(max_steps) {}

  void Push(Snapshot snapshot);
  std::optional<Snapshot> PopNewest();
  // Notes the move made from the newest step (its bytes are not counted).
  void SetNewestMove(Move move) {
    if (!steps_.empty()) steps_.back().move = std::move(move);
  }
  void Clear();
  // Replaces the steps (oldest first), dropping the oldest beyond the budget.
  void Assign(std::vector<Snapshot> steps);

  bool empty() const { return steps_.empty(); }
  std::size_t size() const { return steps_.size(); }
  const std::deque<Snapshot>& steps() const { return steps_; }
  // The bytes the steps hold.
  std::size_t bytes() const { return bytes_; }
  const Snapshot* newest() const { return steps_.empty() ? nullptr : &steps_.back(); }

 private:
  void Count(const Snapshot& s, bool add);
  void Trim();

  std::size_t byte_budget_;
  std::size_t max_steps_;
  std::deque<Snapshot> steps_;
  std::deque<std::size_t> step_bytes_;
  std::map<const ScriptLines*, std::size_t> script_uses_;
  std::size_t bytes_ = 0;
};

// The newest steps (oldest first) whose bytes, scripts counted once, fit
// in the budget; `used` comes in as what the budget has already spent and
// goes out with these steps added.
std::vector<Snapshot> NewestWithin(const std::deque<Snapshot>& steps, std::size_t budget,
                                   std::size_t& used);

}  // namespace beresta
