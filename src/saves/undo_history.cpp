/*
 * Keeps a running byte total for a queue of snapshots, so that trimming needs no recount of the
 * whole queue. Push and Assign append at the back and then let Trim drop from the front, while
 * PopNewest takes from the back. The sizes in step_bytes_ run parallel to steps_, and both must
 * change together.
 */
#include "saves/undo_history.h"

#include <set>

namespace beresta {

void UndoHistory::Count(const Snapshot& s, bool add) {
  const std::size_t own = SnapshotBytes(s);
  if (add) {
    step_bytes_.push_back(own);
    bytes_ += own;
  }
  // On removal only the script's share is released here; the caller subtracts the step's own
  // recorded size.
  if (!s.script_lines) return;
  std::size_t& uses = script_uses_[s.script_lines.get()];
  const std::size_t script = ScriptBytes(*s.script_lines);
  if (add) {
    // Two steps sharing a 1000-byte script add 1000 once, and it is subtracted when the second of
    // them leaves.
    if (uses++ == 0) bytes_ += script;
  } else if (--uses == 0) {
    bytes_ -= script;
    script_uses_.erase(s.script_lines.get());
  }
}

void UndoHistory::Push(Snapshot snapshot) {
  steps_.push_back(std::move(snapshot));
  Count(steps_.back(), true);
  Trim();
}

void UndoHistory::Trim() {
  while (steps_.size() > 1 && (bytes_ > byte_budget_ || steps_.size() > max_steps_)) {
    Count(steps_.front(), false);
    bytes_ -= step_bytes_.front();
    step_bytes_.pop_front();
    steps_.pop_front();
  }
}

std::optional<Snapshot> UndoHistory::PopNewest() {
  if (steps_.empty()) return std::nullopt;
  // Must precede the move, which would leave script_lines null and the script's use uncounted.
  Count(steps_.back(), false);
  bytes_ -= step_bytes_.back();
  step_bytes_.pop_back();
  Snapshot s = std::move(steps_.back());
  steps_.pop_back();
  return s;
}

void UndoHistory::Clear() {
  steps_.clear();
  step_bytes_.clear();
  script_uses_.clear();
  bytes_ = 0;
}

void UndoHistory::Assign(std::vector<Snapshot> steps) {
  Clear();
  for (Snapshot& s : steps) {
    steps_.push_back(std::move(s));
    Count(steps_.back(), true);
  }
  Trim();
}

std::vector<Snapshot> NewestWithin(const std::deque<Snapshot>& steps, std::size_t budget,
                                   std::size_t& used) {
  std::set<const ScriptLines*> scripts;
  std::size_t first = steps.size();
  while (first > 0) {
    const Snapshot& s = steps[first - 1];
    std::size_t cost = SnapshotBytes(s);
    if (s.script_lines && !scripts.count(s.script_lines.get()))
      cost += ScriptBytes(*s.script_lines);
    // Stops at the first step that does not fit, so the result has no gaps and may be empty. With
    // budget 100, used 30 and costs 40 then 50 from the newest, one step is kept and used becomes
    // 70.
    if (used + cost > budget) break;
    used += cost;
    if (s.script_lines) scripts.insert(s.script_lines.get());
    --first;
  }
  return {steps.begin() + static_cast<std::ptrdiff_t>(first), steps.end()};
}

}  // namespace beresta
