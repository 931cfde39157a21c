// A model of the player window without a screen: the panes as texts with
// CR LF breaks, bold ranges, the selection, the link list and the inventory
// list, exactly as the window keeps them. The batch runner and the tests
// play quests on it.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/bounded_log.h"
#include "host/host.h"
#include "host/host_state.h"
#include "host/inventory_names.h"
#include "host/pane_lines.h"

namespace beresta {

class HeadlessHost : public Host {
 public:
  using Range = PaneRange;

  HeadlessHost();

  std::int32_t StoryAppendLine(const std::string& text) override;
  void StoryAppend(const std::string& text) override;
  std::string StoryText() const override { return story_; }
  // The story without a copy, for a reader of a large one.
  const std::string& Story() const { return story_; }
  void StorySelect(std::int32_t start, std::int32_t length) override;
  void StoryBoldSelection() override;
  void StoryDropBold() override;
  std::int32_t StorySelectionStart() const override { return selection_.start; }

  std::vector<TLink>& LinkList() override { return links_; }
  void ClearLinks() override;
  std::uint64_t LinkEpoch() const override { return link_epoch_; }

  void LogAppendLine(const std::string& text) override;

  void InventoryAddLine(const std::string& text) override;
  int InventoryCount() const override { return static_cast<int>(inventory_.size()); }
  std::string InventoryLine(int index) const override;
  void InventoryDeleteLine(int index) override;
  void InventoryClear() override {
    inventory_.clear();
    inventory_names_.Clear();
  }
  void InventoryDeleteNamed(std::string_view lowered) override;

  std::string AskText() override;
  void ProcessMessages() override;
  const std::atomic<bool>& MessagesDue() const override { return due_; }
  void ReportError(const std::string& message) override;
  void ReportErrorAt(const std::string& message, const ErrorPlace& place) override;
  HostState CaptureState() override;
  void RestoreState(const HostState& state) override;

  // Answers for the input box, used in order; when they run out the box is
  // cancelled.
  void QueueAnswer(std::string answer) { answers_.push_back(std::move(answer)); }
  // Called at every message processing: tests use it to click in mid-run.
  void SetMessageHook(std::function<void()> hook) {
    message_hook_ = std::move(hook);
    if (idle_without_hook_) due_.store(static_cast<bool>(message_hook_));
  }
  // For a plain model (one that overrides no ProcessMessages): without a
  // hook, no message place calls ProcessMessages.
  void SetIdleWithoutHook() {
    idle_without_hook_ = true;
    due_.store(static_cast<bool>(message_hook_));
  }

  // The log pane: "Memo1" and its most recent kLogPaneLines lines, joined
  // into a copy; a writer of the whole log streams LogPane()'s pieces.
  std::string Log() const { return log_.Text(); }
  const BoundedLog& LogPane() const { return log_; }
  Range Selection() const { return selection_; }
  // Bold ranges sorted, with overlapping and adjacent ones merged.
  std::vector<Range> BoldRanges() const;
  const std::vector<std::string>& InventoryLines() const { return inventory_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // Beside each error, where it happened (all empty for one of no run).
  const std::vector<ErrorPlace>& ErrorPlaces() const { return error_places_; }

 protected:
  // The next queued answer, if any is left.
  std::optional<std::string> TakeAnswer();

 private:
  std::string story_ = "Memo2";
  BoundedLog log_{"Memo1"};
  std::vector<Range> bold_;
  Range selection_;
  std::vector<TLink> links_;
  std::uint64_t link_epoch_ = 0;
  std::vector<std::string> inventory_;
  InventoryNames inventory_names_;
  std::deque<std::string> answers_;
  std::function<void()> message_hook_;
  bool idle_without_hook_ = false;
  std::atomic<bool> due_{true};  // every place is due for a model that handles them itself
  std::vector<std::string> errors_;
  std::vector<ErrorPlace> error_places_;
};

}  // namespace beresta
