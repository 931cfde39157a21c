// Moving between locations.
#include <cassert>

#include "runtime/engine.h"

namespace beresta {

std::optional<std::size_t> Engine::JumpTo(const std::string& raw_target, JumpKind kind) {
  if (!fast_paths_) {
    const std::string target = LowerCaseCyr(Trim(raw_target));
    const bool is_goto = kind == JumpKind::kGoto;
    if (is_goto) variables_.CountVisitPlain(target, "count_" + target);
    const std::optional<std::size_t> next = FindLocationFrom(target, 0);
    if (is_goto || !next) return next;
    RunFrom(*next);
    return std::nullopt;
  }
  // A loop jumps by the same text again and again: its target and the name
  // of its visit counter are made once.
  if (!SameText(jump_text_, raw_target)) {
    jump_text_ = raw_target;
    jump_target_ = LowerCaseCyr(Trim(raw_target));
    visit_counter_ = "count_" + jump_target_;
  }
  assert(visit_counter_ == "count_" + jump_target_);
  // Read in place: counting the visit makes no message place, and
  // FindLocation copies what it reads across one.
  const std::string& target = jump_target_;
  const bool is_goto = kind == JumpKind::kGoto;
  if (is_goto) variables_.CountVisit(target, visit_counter_, visit_slots_);
  const std::optional<std::size_t> next = FindLocation(target);
  if (is_goto || !next) return next;
  RunFrom(*next);
  return std::nullopt;
}

void Engine::ClearLabelIndex() {
  room_keys_.clear();
  room_places_.assign(1, 0);
  label_index_.Clear();
}

void Engine::IndexLabel(std::size_t i, const std::string& name) {
  assert(room_keys_.size() == i && room_places_.size() == i + 1);
  room_keys_.push_back(FixedLabelKey(name));
  room_places_.push_back(
      room_places_.back() +
      static_cast<std::uint64_t>(room_keys_.back() ? FixedLabelMessages(name) : 0));
  label_index_.Add(i, room_keys_.back());
}

int Engine::LabelPlaces(std::size_t i) const {
  return static_cast<int>(room_places_[i + 1] - room_places_[i]);
}

std::optional<std::size_t> Engine::FindLocation(const std::string& target) {
  assert(room_keys_.size() == room_table_.size() && room_places_.size() == room_table_.size() + 1);
  // Labels with groups are substituted at every search, in table order, up
  // to the first label without groups that matches; the labels without
  // groups before it stand for the places of their substitutions. Where a
  // round is due at those places, the labels are searched one by one.
  const std::size_t fixed = label_index_.FirstFixed(target);
  const std::size_t end = fixed == LabelIndex::kNone ? room_table_.size() : fixed;
  // The places up to the answer, its own included.
  const std::uint64_t places = room_places_[fixed == LabelIndex::kNone ? end : end + 1];
  const std::vector<std::size_t>& with_groups = label_index_.WithGroups();
  std::size_t from = 0;
  if (!with_groups.empty() && with_groups.front() < end) {
    // The substitutions make places of their own, where a click may jump
    // elsewhere (the target changes) or a load replace the table.
    const std::string own(target);
    const ReadPin pin = places_.PinReads(Replaceable::kTables);
    for (std::size_t k = 0; k < label_index_.WithGroups().size(); ++k) {
      const std::size_t i = label_index_.WithGroups()[k];
      if (i >= end) break;
      if (!places_.Skip(room_places_[i] - room_places_[from])) return FindLocationFrom(own, from);
      const auto line = static_cast<std::size_t>(room_table_[i].line);
      const std::string name = room_table_[i].name;
      if (LowerCaseCyr(substitution_.Substitute(name, false)) == own) return line + 1;
      // In a table replaced, the search goes on from the next label.
      if (places_.Replaced(pin)) return FindLocationFrom(own, i + 1);
      from = i + 1;
    }
    if (!places_.Skip(places - room_places_[from])) return FindLocationFrom(own, from);
  } else if (!places_.Skip(places)) {
    return FindLocationFrom(std::string(target), 0);
  }
  if (fixed == LabelIndex::kNone) return std::nullopt;
  assert(fixed < room_table_.size() && room_keys_[fixed] == target);
  return static_cast<std::size_t>(room_table_[fixed].line) + 1;
}

std::optional<std::size_t> Engine::FindLocationFrom(const std::string& target, std::size_t start) {
  // The table is read again at each step: a place may replace it.
  for (std::size_t i = start; i < room_table_.size(); ++i) {
    const auto line = static_cast<std::size_t>(room_table_[i].line);
    if (fast_paths_ && i < room_keys_.size() && room_keys_[i]) {
      // Its substitution would only make its places.
      const bool found = *room_keys_[i] == target;
      places_.Make(LabelPlaces(i));
      if (found) return line + 1;
      continue;
    }
    const std::string name = room_table_[i].name;
    if (LowerCaseCyr(substitution_.Substitute(name, false)) == target) return line + 1;
  }
  return std::nullopt;
}

}  // namespace beresta
