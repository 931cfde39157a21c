// One direction of undo: steps newest last, within a memory budget; the
// oldest go first when it is exceeded, though the newest always stays.
// Steps that share a script count its lines once.
//
// The newest step is kept whole and every older one as what it holds beside
// the step after it (SnapshotDelta), so that a step costs what its event
// changed: taking a step back works out one state from the one after it. The
// plain form, chosen with the engine's fast paths off, keeps every step whole.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "saves/snapshot.h"
#include "saves/snapshot_delta.h"

namespace beresta {

class UndoHistory {
 public:
  UndoHistory(std::size_t byte_budget, std::size_t max_steps, bool deltas = true)
      : byte_budget_(byte_budget), max_steps_(max_steps), deltas_(deltas) {}

  void Push(Snapshot snapshot);
  std::optional<Snapshot> PopNewest();
  // Notes the move made from the newest step (its bytes are not counted).
  void SetNewestMove(Move move) {
    if (!steps_.empty()) steps_.back().whole->move = std::move(move);
  }
  void Clear();
  // Replaces the steps (oldest first), dropping the oldest beyond the budget.
  void Assign(std::vector<Snapshot> steps);

  bool empty() const { return steps_.empty(); }
  std::size_t size() const { return steps_.size(); }
  bool keeps_deltas() const { return deltas_; }
  // The bytes the steps hold.
  std::size_t bytes() const { return bytes_; }
  const Snapshot* newest() const { return steps_.empty() ? nullptr : steps_.back().whole.get(); }
  // The move made from step `i` (oldest first), when known.
  const std::optional<Move>& MoveOf(std::size_t i) const;
  // The state of step `i` (oldest first), worked out from the newest back.
  Snapshot At(std::size_t i) const;
  // Hands the steps to `visit` newest first until it returns false; the
  // walk it is given stands at the step, and is made whole only if asked.
  void WalkNewestFirst(const std::function<bool(const StateWalk&)>& visit) const;
  // The newest steps (oldest first) whose bytes as whole states, scripts
  // counted once, fit in the budget; `used` comes in as what the budget has
  // already spent and goes out with these steps added.
  std::vector<Snapshot> NewestWithin(std::size_t budget, std::size_t& used) const;

 private:
  struct Step {
    std::unique_ptr<Snapshot> whole;  // the newest step, and every one in the plain form
    SnapshotDelta delta;              // else: told by the step after it
    std::size_t bytes = 0;
    const ScriptLines* script() const {
      return whole ? whole->script_lines.get() : delta.script_lines.get();
    }
  };

  void CountScript(const ScriptLines* script, const ScriptLines& lines, bool add);
  void Forget(Step& step);
  void Trim();

  std::size_t byte_budget_;
  std::size_t max_steps_;
  bool deltas_;
  std::deque<Step> steps_;
  std::map<const ScriptLines*, std::size_t> script_uses_;
  std::size_t bytes_ = 0;
};

}  // namespace beresta
