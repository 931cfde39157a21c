// The Host of the web page. The panes are kept exactly as the headless model
// keeps them (it is one); what changed is handed to the page's script in a
// batch at every message processing and at the end of each event, so that
// a long run costs the page one update per round, not one per line.
// Message processing yields to the browser, and the input box and the error
// box are the page's modal dialogs, which the run awaits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless_host.h"

namespace beresta::web {

// Thrown out of message processing when the player stopped the run (or
// opened another quest): it ends every run on the stack, up to the event
// that the page started. Not a QuestError, which would reach the error box.
struct RunStopped {};

class WebHost : public HeadlessHost {
 public:
  // Runs one of the page's link clicks from within message processing.
  using ClickHandler = void (*)(int index, std::uint32_t epoch);

  explicit WebHost(ClickHandler on_click) : on_click_(on_click) {}

  void StoryBoldSelection() override;
  // The page drops its bold at the next batch.
  void StoryDropBold() override;
  void InventoryAddLine(const std::string& text) override;
  void InventoryDeleteLine(int index) override;
  void InventoryClear() override;

  std::string AskText() override;
  // Yields to the browser only when some milliseconds have passed since the
  // last round, as the window does. The clock is looked at only once in a
  // stride of calls (kClockReadMs).
  void ProcessMessages() override;
  // During a pause the page is painted (what was printed before it shows)
  // and Stop is heard, on the same spacing; clicks wait in the page's queue
  // until the run processes messages again, as they would in a loop that
  // processes none.
  void PauseTick() override;
  void ReportError(const std::string& message) override;
  // A snapshot put back (undo, redo, a restore, a restart): the page is sent
  // the panes whole at the next batch.
  void RestoreState(const HostState& state) override;

  // Hands the page what changed since the last batch. The rounds of a run
  // leave the log out while the page does not show it (its pane folded):
  // carrying a loop's thousands of lines a round to the page costs more than
  // the loop; it gets them at the next batch that carries the log.
  enum class Log { kAlways, kWhenShown };
  void Flush(Log log = Log::kAlways);

  static constexpr double kMinMessageIntervalMs = 5;
  static constexpr double kMaxMessageIntervalMs = 50;
  // Reading the browser's clock costs more than a loop's work between two
  // message places, so ProcessMessages reads it once in a stride of calls,
  // which follows the run's pace: it doubles while reads come sooner than
  // half of kClockReadMs apart and halves when they come later, between 1
  // and kMaxClockStride. A stop or a click then waits a few milliseconds
  // more at most, unless a run turns at once from quick places to slow ones
  // (then once, for up to kMaxClockStride places).
  static constexpr double kClockReadMs = 1;
  static constexpr int kMaxClockStride = 1024;

 private:
  // Whether the next round of the browser's work is due at `now`, and the
  // spacing after a round that began at `start`.
  bool RoundDue(double now) const;
  void EndRound(double start);
  // The clock at the call of ProcessMessages that ends a stride; sets the
  // next stride.
  double ClockAtStrideEnd();
  // ProcessMessages at the end of a stride: a round when one is due.
  [[gnu::noinline]] void Round();
  void HandleWaitingEvents();
  // Ends the run when the page asked to stop it.
  void CheckStop();

  ClickHandler on_click_;
  // What the page already has: the story and the log up to a length (both
  // only grow), the bold ranges but the new ones, the link list as it was.
  std::size_t story_sent_ = 0;
  std::uint64_t log_sent_ = 0;          // of LogPane().Written()
  std::vector<std::int32_t> bold_new_;  // start, length pairs
  std::vector<TLink> links_sent_;
  std::uint64_t epoch_sent_ = 0;
  bool inventory_changed_ = false;
  // The page is sent everything: at the first batch and after the panes
  // were replaced.
  bool resend_ = true;
  bool bold_reset_ = false;  // the bold sent so far is gone
  double last_round_ms_ = -1;
  double message_interval_ms_ = kMinMessageIntervalMs;
  int clock_stride_ = 1;
  int calls_to_clock_read_ = 1;
  double last_clock_read_ms_ = -1;
};

// Messages for the page: UTF-8 when they are valid UTF-8 (a path from the
// system), otherwise Windows-1251 (a quest's own text).
std::string MessageUtf8(const std::string& bytes);

}  // namespace beresta::web
