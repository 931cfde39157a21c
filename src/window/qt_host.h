// The Host over the window's widgets: the story pane, the log pane, the
// inventory list and the two modal boxes. It behaves as HeadlessHost does, so
// a quest plays the same in the window and in the batch runner.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "host/host.h"
#include "host/host_state.h"
#include "host/inventory_names.h"
#include "window/input_gate.h"
#include "window/links_rich_edit.h"
#include "window/log_pane.h"
#include "window/message_clock.h"
#include "window/test_hooks.h"

namespace beresta {

class EndFollower;

// Thrown out of message processing once the window was closed during a run;
// every event handler that runs script catches it. Not a QuestError, which
// would reach the error box.
struct RunAborted {};

class QtHost : public Host {
 public:
  QtHost(TLinksRichEdit* story, LogPane* log, QListWidget* inventory, QWidget* dialog_parent);

  std::int32_t StoryAppendLine(const std::string& text) override;
  void StoryAppend(const std::string& text) override;
  std::string StoryText() const override;
  void StorySelect(std::int32_t start, std::int32_t length) override;
  void StoryBoldSelection() override;
  void StoryDropBold() override;
  std::int32_t StorySelectionStart() const override;

  std::vector<TLink>& LinkList() override;
  void ClearLinks() override;
  std::uint64_t LinkEpoch() const override { return link_epoch_; }

  void LogAppendLine(const std::string& text) override;

  void InventoryAddLine(const std::string& text) override;
  int InventoryCount() const override;
  std::string InventoryLine(int index) const override;
  void InventoryDeleteLine(int index) override;
  void InventoryClear() override;
  void InventoryDeleteNamed(std::string_view lowered) override;

  std::string AskText() override;
  // Handles waiting events only when some milliseconds have passed since the
  // last round: the window stays responsive at a small cost per tokenized
  // text. Input held by a pause comes first.
  void ProcessMessages() override;
  // The message clock's flag: up once the interval since the last round has
  // passed.
  const std::atomic<bool>& MessagesDue() const override { return *messages_due_.DueFlag(); }
  // Handles waiting events as ProcessMessages does, but holds the player's
  // input back until the next message processing, except Esc; a close
  // request or Stop ends the run here.
  void PauseTick() override;
  void ReportError(const std::string& message) override;
  // The box's detailed text says where the error happened.
  void ReportErrorAt(const std::string& message, const ErrorPlace& place) override;
  // qt_host_state.cpp
  HostState CaptureState() override;
  void RestoreState(const HostState& state) override;
  std::string CannotShow(const HostState& state) const override;

  static constexpr qint64 kMinMessageIntervalMs = 5;
  static constexpr qint64 kMaxMessageIntervalMs = 50;
  static constexpr qint64 kRoundCostFactor = 4;

  // Log lines go into the pane's lines at once; the pane shows them at the
  // next message processing or the end of the event, or now with this.
  void FlushLog();
  // Both panes' batches into their widgets.
  void FlushPanes();
  // The log pane's text, as the core would read it.
  std::string LogText();

  // The window was closed or Stop chosen during a run: the runs end at their
  // next message processing, pause tick or input box, open modal boxes are
  // cancelled and input held by a pause is dropped.
  void RequestAbort();
  bool Aborting() const { return aborting_; }
  // Whether the input box or the error box is open (its own message loop
  // runs), in a run or not.
  bool BoxOpen() const { return boxes_open_ > 0; }
  // Once every run has ended after a stop: the window goes on.
  void EndAbort() { aborting_ = false; }
  // What Esc does when it arrives during a pause.
  void OnEscapeInPause(std::function<void()> stop) { on_escape_ = std::move(stop); }
  // Input held during a pause goes back to the event queue (after the run,
  // for the message loop).
  void ReleaseHeldInput() { InputHold::Release(held_); }
  std::size_t HeldInputCount() const { return held_.size(); }
  // Whether events are handled from a pause's tick now.
  bool InPauseRound() const { return in_pause_round_; }

  // The test hooks every modal box goes through.
  ModalAnswers& Modals() { return modals_; }
  // When message rounds come due; tests drive it.
  MessageClock& Clock() { return messages_due_; }

 private:
  // One round of event processing, spaced as ProcessMessages says.
  void HandleEvents();
  // Shows a box and waits for its answer.
  void RunBox(QDialog& box);

  TLinksRichEdit* story_;
  LogPane* log_;
  QListWidget* inventory_;
  InventoryNames inventory_names_;  // of the list's lines
  QWidget* dialog_parent_;
  EndFollower* log_follower_;
  std::uint64_t link_epoch_ = 0;
  bool log_changed_ = false;
  QElapsedTimer log_shown_;  // since the log pane was last brought up to date
  MessageClock messages_due_;
  bool aborting_ = false;
  int boxes_open_ = 0;
  bool in_pause_round_ = false;
  ModalAnswers modals_;
  std::deque<HeldEvent> held_;  // input that came during a pause
  std::function<void()> on_escape_;
};

}  // namespace beresta
