// Moving between locations.
#include <cassert>
#include <limits>

#include "arith/inline_arithmetic.h"
#include "runtime/engine.h"

namespace beresta {

std::optional<std::size_t> Engine::JumpTo(const std::string& raw_target, JumpKind kind) {
  if (!fast_paths_) {
    const std::string target = LowerCaseCyr(Trim(raw_target));
    const bool is_goto = kind == JumpKind::kGoto;
    if (is_goto) CountVisitPlain(target);
    const std::optional<std::size_t> next = FindLocationFrom(target, 0);
    if (is_goto || !next) return next;
    RunFrom(*next);
    return std::nullopt;
  }
  // A loop jumps by the same text again and again.
  if (!SameText(jump_text_, raw_target)) {
    jump_text_ = raw_target;
    jump_target_ = LowerCaseCyr(Trim(raw_target));
  }
  // A copy where a click handled during the label search (substituting the
  // labels with groups) may jump elsewhere.
  std::string copy;
  const std::string& target = host_.MessagesIdle() && label_index_.WithGroups().empty()
                                  ? jump_target_
                                  : (copy = jump_target_);
  const bool is_goto = kind == JumpKind::kGoto;
  if (is_goto) CountVisit(target);
  const std::optional<std::size_t> next = FindLocation(target);
  if (is_goto || !next) return next;
  RunFrom(*next);
  return std::nullopt;
}

void Engine::CountVisit(const std::string& target) {
  // A loop jumps to the same target again and again.
  if (!SameText(visit_target_, target)) {
    visit_target_ = target;
    visit_counter_ = "count_" + target;
    visit_target_plain_ = !IsArithmeticText(target, true);
  }
  // What the stores in place rely on: the counter and the test belong to
  // this target, whatever target came first.
  assert(visit_counter_ == "count_" + target &&
         visit_target_plain_ == !IsArithmeticText(target, true));
  if (CountVisitInPlace()) return;
  variables_.SetVariable("previous_loc", variables_.ValueOf("current_loc", current_slot_), true,
                         previous_slot_);
  variables_.SetVariable("current_loc", Value::String(target), true, current_slot_);
  variables_.SetVariable(visit_counter_,
                         AddCount(variables_.ReadVariable(visit_counter_, counter_slot_), 1), false,
                         counter_slot_);
}

void Engine::CountVisitPlain(const std::string& target) {
  variables_.SetVariable("previous_loc", variables_.ValueOf("current_loc"), true);
  variables_.SetVariable("current_loc", Value::String(target), true);
  const std::string counter = "count_" + target;
  variables_.SetVariable(counter, AddCount(variables_.ReadVariable(counter), 1), false);
}

bool Engine::CountVisitInPlace() {
  // The stores as SetVariable makes them where all three variables are there
  // and hold what a loop leaves in them: texts that are not arithmetic and a
  // counter that is a numeric variable holding an integer.
  variable* current = variables_.EntryToReplace("current_loc", current_slot_);
  variable* previous = variables_.EntryToReplace("previous_loc", previous_slot_);
  variable* counter = variables_.EntryToReplace(visit_counter_, counter_slot_);
  if (!current || !previous || !counter || !visit_target_plain_ || !current->value.IsString() ||
      IsArithmeticText(current->value.AsString(), true) || counter->is_string ||
      !counter->value.IsInteger())
    return false;
  const std::int64_t count = counter->value.AsInteger();
  if (count < 0 || count == std::numeric_limits<std::int64_t>::max()) return false;
  previous->value = current->value;
  current->value.AssignString(visit_target_);
  counter->value = Value::Integer(count + 1);
  return true;
}

std::optional<std::size_t> Engine::FindLocation(const std::string& target) {
  // Every label's substitution is a message place of its own: where the host
  // takes messages, the labels are searched one by one.
  if (!host_.MessagesIdle()) return FindLocationFrom(target, 0);
  // Labels with groups are substituted at every search, in table order, up
  // to the first label without groups that matches.
  assert(room_keys_.size() == room_table_.size() && room_messages_.size() == room_table_.size());
  const std::size_t fixed = label_index_.FirstFixed(target);
  const std::uint64_t generation = tables_generation_;
  for (std::size_t k = 0; k < label_index_.WithGroups().size(); ++k) {
    const std::size_t i = label_index_.WithGroups()[k];
    if (i >= fixed) break;
    const auto line = static_cast<std::size_t>(room_table_[i].line);
    const std::string name = room_table_[i].name;
    if (LowerCaseCyr(substitution_.Substitute(name, false)) == target) return line + 1;
    // A click handled while substituting replaced the table: the search goes
    // on through the new one from the next label.
    if (tables_generation_ != generation) return FindLocationFrom(target, i + 1);
  }
  if (fixed == LabelIndex::kNone) return std::nullopt;
  assert(fixed < room_table_.size() && room_keys_[fixed] == target);
  return static_cast<std::size_t>(room_table_[fixed].line) + 1;
}

std::optional<std::size_t> Engine::FindLocationFrom(const std::string& target, std::size_t start) {
  // The table is re-read each step: a click handled meanwhile may reload it.
  for (std::size_t i = start; i < room_table_.size(); ++i) {
    const auto line = static_cast<std::size_t>(room_table_[i].line);
    if (fast_paths_ && i < room_keys_.size() && room_keys_[i]) {
      // Its substitution would only make its messages.
      const bool found = *room_keys_[i] == target;
      for (int k = room_messages_[i]; k > 0; --k) host_.PumpMessages();
      if (found) return line + 1;
      continue;
    }
    const std::string name = room_table_[i].name;
    if (LowerCaseCyr(substitution_.Substitute(name, false)) == target) return line + 1;
  }
  return std::nullopt;
}

}  // namespace beresta
