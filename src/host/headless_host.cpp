#include "host/headless_host.h"

#include <algorithm>

namespace beresta {

HeadlessHost::HeadlessHost() = default;

std::int32_t HeadlessHost::StoryAppendLine(const std::string& text) {
  CheckStoryGrowth(static_cast<std::int64_t>(story_.size()), LineGrowth(text));
  return AppendPaneLine(story_, text);
}

void HeadlessHost::StoryAppend(const std::string& text) {
  CheckStoryGrowth(static_cast<std::int64_t>(story_.size()), text.size());
  story_ += text;
}

void HeadlessHost::StorySelect(std::int32_t start, std::int32_t length) {
  selection_ = ClampSelection(start, length, static_cast<std::int64_t>(story_.size()));
}

void HeadlessHost::StoryBoldSelection() {
  // An empty selection adds nothing; repeated or overlapping ones stay in the list until
  // BoldRanges merges them.
  if (selection_.length > 0) bold_.push_back(selection_);
}

void HeadlessHost::StoryDropBold() {
  bold_.clear();
}

void HeadlessHost::ClearLinks() {
  links_.clear();
  // References into the list are now invalid; the changed epoch lets a holder notice.
  ++link_epoch_;
}

void HeadlessHost::LogAppendLine(const std::string& text) {
  log_.AppendLine(text);
}

void HeadlessHost::InventoryAddLine(const std::string& text) {
  inventory_.push_back(text);
  inventory_names_.Add(text);
}

std::string HeadlessHost::InventoryLine(int index) const {
  if (index < 0 || index >= InventoryCount()) return {};
  return inventory_[static_cast<std::size_t>(index)];
}

void HeadlessHost::InventoryDeleteLine(int index) {
  if (index < 0 || index >= InventoryCount()) return;
  inventory_names_.Remove(inventory_[static_cast<std::size_t>(index)]);
  inventory_.erase(inventory_.begin() + index);
}

void HeadlessHost::InventoryDeleteNamed(std::string_view lowered) {
  // Through InventoryDeleteLine, which a window built on this model watches.
  for (int left = inventory_names_.Count(lowered), i = InventoryCount() - 1; left > 0 && i >= 0;
       --i) {
    if (!IsLoweredAs(inventory_[static_cast<std::size_t>(i)], lowered)) continue;
    InventoryDeleteLine(i);
    --left;
  }
}

std::optional<std::string> HeadlessHost::TakeAnswer() {
  if (answers_.empty()) return std::nullopt;
  // Moved out before pop_front destroys the element.
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::string HeadlessHost::AskText() {
  // An exhausted queue and a queued empty answer look alike here; TakeAnswer tells them apart.
  return TakeAnswer().value_or(std::string());
}

void HeadlessHost::ProcessMessages() {
  if (message_hook_) message_hook_();
}

void HeadlessHost::ReportError(const std::string& message) {
  errors_.push_back(ErrorBoxText(message));
  error_places_.emplace_back();
}

void HeadlessHost::ReportErrorAt(const std::string& message, const ErrorPlace& place) {
  // Through ReportError, which a derived window may extend; it adds one entry.
  ReportError(message);
  error_places_.back() = place;
}

std::vector<HeadlessHost::Range> HeadlessHost::BoldRanges() const {
  return MergeRanges(bold_);
}

HostState HeadlessHost::CaptureState() {
  // The values are positional, so their order must match HostState.
  return {story_, BoldRanges(), selection_, links_, log_.Text(), inventory_};
}

void HeadlessHost::RestoreState(const HostState& state) {
  story_ = state.story;
  bold_ = state.bold;
  selection_ = state.selection;
  links_ = state.links;
  // A link record held by a statement in progress is no longer there.
  ++link_epoch_;
  log_ = BoundedLog(state.log);
  inventory_ = state.inventory;
  inventory_names_.Clear();
  for (const std::string& line : inventory_) inventory_names_.Add(line);
}

}  // namespace beresta
