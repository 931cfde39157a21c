#include "saves/undo_history.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <set>
#include <utility>

namespace beresta {

void UndoHistory::CountScript(const ScriptLines* script, const ScriptLines& lines, bool add) {
  std::size_t& uses = script_uses_[script];
  if (add) {
    if (uses++ == 0) bytes_ += ScriptBytes(lines);
  } else if (--uses == 0) {
    bytes_ -= ScriptBytes(lines);
    script_uses_.erase(script);
  }
}

void UndoHistory::Forget(Step& step) {
  if (const ScriptLines* script = step.script()) CountScript(script, *script, false);
  bytes_ -= step.bytes;
}

void UndoHistory::Push(Snapshot snapshot) {
  // Worked out before anything changes: short of memory, the history stays
  // as it was.
  std::optional<SnapshotDelta> older;
  if (deltas_ && !steps_.empty()) older = TellOlder(*steps_.back().whole, snapshot);
  Step step;
  step.whole = std::make_unique<Snapshot>(std::move(snapshot));
  step.bytes = SnapshotBytes(*step.whole);
  steps_.push_back(std::move(step));
  bytes_ += steps_.back().bytes;
  if (const ScriptLines* script = steps_.back().script()) CountScript(script, *script, true);
  if (older) {
    Step& previous = steps_[steps_.size() - 2];
    bytes_ -= previous.bytes;
    previous.delta = std::move(*older);
    previous.whole.reset();
    previous.bytes = DeltaBytes(previous.delta);
    bytes_ += previous.bytes;
  }
  Trim();
}

void UndoHistory::Trim() {
  while (steps_.size() > 1 && (bytes_ > byte_budget_ || steps_.size() > max_steps_)) {
    // The oldest step: no other is told by it.
    Forget(steps_.front());
    steps_.pop_front();
  }
}

std::optional<Snapshot> UndoHistory::PopNewest() {
  if (steps_.empty()) return std::nullopt;
  Step& newest = steps_.back();
  if (steps_.size() > 1 && !steps_[steps_.size() - 2].whole) {
    // The step before becomes the newest and is kept whole from now on.
    Step& previous = steps_[steps_.size() - 2];
    StateWalk walk(*newest.whole);
    walk.MakeOlder(previous.delta);
    auto whole = std::make_unique<Snapshot>(walk.Whole());
    bytes_ -= previous.bytes;
    previous.whole = std::move(whole);
    previous.delta = {};
    previous.bytes = SnapshotBytes(*previous.whole);
    bytes_ += previous.bytes;
  }
  Forget(newest);
  Snapshot s = std::move(*newest.whole);
  steps_.pop_back();
  return s;
}

void UndoHistory::Clear() {
  steps_.clear();
  script_uses_.clear();
  bytes_ = 0;
}

void UndoHistory::Assign(std::vector<Snapshot> steps) {
  Clear();
  // Trimmed once at the end, as a history of these steps would have been.
  const std::size_t budget = std::exchange(byte_budget_, SIZE_MAX);
  const std::size_t max_steps = std::exchange(max_steps_, SIZE_MAX);
  for (Snapshot& s : steps) Push(std::move(s));
  byte_budget_ = budget;
  max_steps_ = max_steps;
  Trim();
}

const std::optional<Move>& UndoHistory::MoveOf(std::size_t i) const {
  const Step& step = steps_.at(i);
  return step.whole ? step.whole->move : step.delta.move;
}

void UndoHistory::WalkNewestFirst(const std::function<bool(const StateWalk&)>& visit) const {
  std::optional<StateWalk> walk;
  for (std::size_t i = steps_.size(); i-- > 0;) {
    const Step& step = steps_[i];
    if (step.whole) {
      walk.emplace(*step.whole);
    } else {
      assert(walk);  // the newest step is whole
      walk->MakeOlder(step.delta);
    }
    if (!visit(*walk)) return;
  }
}

Snapshot UndoHistory::At(std::size_t i) const {
  if (steps_.at(i).whole) return *steps_[i].whole;
  std::optional<Snapshot> state;
  std::size_t index = steps_.size();
  WalkNewestFirst([&](const StateWalk& walk) {
    if (--index > i) return true;
    state = walk.Whole();
    return false;
  });
  return std::move(*state);
}

std::vector<Snapshot> UndoHistory::NewestWithin(std::size_t budget, std::size_t& used) const {
  std::set<const ScriptLines*> scripts;
  std::vector<Snapshot> steps;
  WalkNewestFirst([&](const StateWalk& walk) {
    Snapshot s = walk.Whole();
    std::size_t cost = SnapshotBytes(s);
    if (s.script_lines && !scripts.count(s.script_lines.get()))
      cost += ScriptBytes(*s.script_lines);
    if (used + cost > budget) return false;
    used += cost;
    if (s.script_lines) scripts.insert(s.script_lines.get());
    steps.push_back(std::move(s));
    return true;
  });
  std::reverse(steps.begin(), steps.end());
  return steps;
}

}  // namespace beresta
