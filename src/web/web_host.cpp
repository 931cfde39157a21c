#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "host/cp1251.h"
#include "web/text_encoding.h"

// The page's side of the host: Module.webUi, which the page's script hands
// the module when it creates it (web/js/player.js).

// clang-format off
EM_JS(void, page_story, (int from, const char* tail), {
  Module.webUi.story(from, UTF8ToString(tail));
});
EM_JS(void, page_bold, (int reset, const int* pairs, int count), {
  Module.webUi.bold(reset !== 0, Array.from(HEAP32.subarray(pairs >> 2, (pairs >> 2) + count)));
});
EM_JS(void, page_links_begin, (unsigned epoch), {
  Module.webUi.linksBegin(epoch >>> 0);
});
EM_JS(void, page_link, (int start, int length, const char* target), {
  Module.webUi.link(start, length, UTF8ToString(target));
});
EM_JS(void, page_log, (const char* tail), {
  Module.webUi.log(UTF8ToString(tail));
});
// The page's log starts again empty (what it had is no longer all there).
EM_JS(void, page_log_reset, (), {
  Module.webUi.logReset();
});
// Whether the page shows its log now.
EM_JS(int, page_log_shown, (), {
  return Module.webUi.logShown() ? 1 : 0;
});
EM_JS(void, page_inventory_begin, (), {
  Module.webUi.inventoryBegin();
});
EM_JS(void, page_inventory_line, (const char* line), {
  Module.webUi.inventoryLine(UTF8ToString(line));
});
EM_JS(void, page_replaced, (), {
  Module.webUi.replaced();
});
EM_JS(void, page_flushed, (int start, int length), {
  Module.webUi.flushed(start, length);
});
EM_ASYNC_JS(void, page_yield, (), {
  await Module.webUi.yieldToBrowser();
});
EM_ASYNC_JS(char*, page_ask, (), {
  const text = await Module.webUi.ask();
  if (text === null || text === undefined) return 0;
  const size = lengthBytesUTF8(String(text)) + 1;
  const copy = _malloc(size);
  stringToUTF8(String(text), copy, size);
  return copy;
});
EM_ASYNC_JS(void, page_error, (const char* message), {
  await Module.webUi.error(UTF8ToString(message));
});
// 0: nothing waits; 1: stop the run; 2: a click on link out[0] as shown at
// link epoch out[1].
EM_JS(int, page_take_event, (int* out), {
  const event = Module.webUi.takeEvent();
  if (!event) return 0;
  if (event.stop) return 1;
  HEAP32[out >> 2] = event.index;
  HEAP32[(out >> 2) + 1] = event.epoch;
  return 2;
});
// Whether the player asked to stop the run.
EM_JS(int, page_stop_asked, (), {
  return Module.webUi.stopAsked() ? 1 : 0;
});
// clang-format on

namespace beresta::web {

std::string MessageUtf8(const std::string& bytes) {
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}

void WebHost::StoryBoldSelection() {
  HeadlessHost::StoryBoldSelection();
  const Range selection = Selection();
  if (selection.length <= 0) return;
  bold_new_.push_back(selection.start);
  bold_new_.push_back(selection.length);
}

void WebHost::StoryDropBold() {
  if (BoldRanges().empty()) return;
  HeadlessHost::StoryDropBold();
  // Pairs still waiting describe dropped bold and would bring it back after the reset.
  bold_new_.clear();
  bold_reset_ = true;
}

void WebHost::InventoryAddLine(const std::string& text) {
  HeadlessHost::InventoryAddLine(text);
  inventory_changed_ = true;
}

void WebHost::InventoryDeleteLine(int index) {
  HeadlessHost::InventoryDeleteLine(index);
  inventory_changed_ = true;
}

void WebHost::InventoryClear() {
  HeadlessHost::InventoryClear();
  inventory_changed_ = true;
}

void WebHost::RestoreState(const HostState& state) {
  HeadlessHost::RestoreState(state);
  resend_ = true;
}

void WebHost::Flush(Log log) {
  if (resend_) {
    page_replaced();
    story_sent_ = 0;
    log_sent_ = 0;
    bold_new_.clear();
    for (const Range& r : BoldRanges()) {
      bold_new_.push_back(r.start);
      bold_new_.push_back(r.length);
    }
  }
  const std::string story = StoryText();
  if (resend_ || story_sent_ != story.size()) {
    page_story(static_cast<int>(story_sent_), Cp1251ToUtf8(story.substr(story_sent_)).c_str());
    story_sent_ = story.size();
  }
  if (resend_ || bold_reset_ || !bold_new_.empty()) {
    page_bold(resend_ || bold_reset_, bold_new_.data(), static_cast<int>(bold_new_.size()));
    bold_new_.clear();
    bold_reset_ = false;
  }
  const std::vector<TLink>& links = LinkList();
  const bool links_same = LinkEpoch() == epoch_sent_ &&
                          std::equal(links.begin(), links.end(), links_sent_.begin(),
                                     links_sent_.end(), [](const TLink& a, const TLink& b) {
                                       return a.LinkStart == b.LinkStart &&
                                              a.LinkLength == b.LinkLength &&
                                              a.LinkTarget == b.LinkTarget;
                                     });
  if (resend_ || !links_same) {
    page_links_begin(static_cast<unsigned>(LinkEpoch()));
    for (const TLink& link : links)
      page_link(link.LinkStart, link.LinkLength, Cp1251ToUtf8(link.LinkTarget).c_str());
    links_sent_ = links;
    epoch_sent_ = LinkEpoch();
  }
  // What was logged since the last flush (once the pane drops its oldest
  // lines its size stays about the same, so the count is of all ever logged).
  const std::uint64_t written = LogPane().Written();
  if ((resend_ || log_sent_ != written) && (log == Log::kAlways || page_log_shown())) {
    std::string added;
    LogPane().ForEachPiece([&](std::string_view piece) { added += piece; }, log_sent_);
    // Lines logged after what the page has have dropped out of the pane
    // since: the page then takes the pane's text whole.
    if (added.size() != written - log_sent_) {
      page_log_reset();
      added.clear();
      LogPane().ForEachPiece([&](std::string_view piece) { added += piece; });
    }
    page_log(Cp1251ToUtf8(added).c_str());
    log_sent_ = written;
  }
  if (resend_ || inventory_changed_) {
    page_inventory_begin();
    for (const std::string& line : InventoryLines())
      page_inventory_line(Cp1251ToUtf8(line).c_str());
    inventory_changed_ = false;
  }
  resend_ = false;
  page_flushed(Selection().start, Selection().length);
}

std::string WebHost::AskText() {
  Flush();
  char* answer = page_ask();
  if (!answer) return {};
  std::string bytes = Utf8ToCp1251Lossy(answer);
  std::free(answer);
  return bytes;
}

bool WebHost::RoundDue(double now) const {
  return last_round_ms_ < 0 || now - last_round_ms_ >= message_interval_ms_;
}

void WebHost::EndRound(double start) {
  // As in the window: rounds spaced by twice their cost keep the run at two
  // thirds of the time at least, and a click is still handled soon.
  const double now = emscripten_get_now();
  message_interval_ms_ =
      std::clamp(2 * (now - start), kMinMessageIntervalMs, kMaxMessageIntervalMs);
  last_round_ms_ = now;
  // The round's own time is not the run's pace.
  last_clock_read_ms_ = now;
}

double WebHost::ClockAtStrideEnd() {
  const double now = emscripten_get_now();
  const double since = now - last_clock_read_ms_;
  if (since < kClockReadMs / 2)
    clock_stride_ = std::min(clock_stride_ * 2, kMaxClockStride);
  else if (since > kClockReadMs)
    clock_stride_ = std::max(clock_stride_ / 2, 1);
  last_clock_read_ms_ = now;
  calls_to_clock_read_ = clock_stride_;
  return now;
}

void WebHost::ProcessMessages() {
  // The calls within a stride return here, before anything that may yield
  // (what Asyncify makes each call pay for).
  if (--calls_to_clock_read_ > 0) return;
  Round();
}

void WebHost::Round() {
  // The first call of all is a round at once.
  const double now = last_round_ms_ < 0 ? emscripten_get_now() : ClockAtStrideEnd();
  if (!RoundDue(now)) return;
  Flush(Log::kWhenShown);
  page_yield();
  HandleWaitingEvents();
  EndRound(now);
}

void WebHost::PauseTick() {
  // Ticks come every few milliseconds already: each reads the clock.
  const double now = emscripten_get_now();
  if (!RoundDue(now)) return;
  Flush(Log::kWhenShown);
  page_yield();
  CheckStop();
  EndRound(now);
}

void WebHost::CheckStop() {
  if (page_stop_asked()) throw RunStopped{};
}

void WebHost::HandleWaitingEvents() {
  int event[2];
  for (;;) {
    switch (page_take_event(event)) {
      case 0:
        return;
      case 1:
        // Leaves before the interval is updated; later events stay with the page.
        throw RunStopped{};
      default:
        on_click_(event[0], static_cast<std::uint32_t>(event[1]));
    }
  }
}

void WebHost::ReportError(const std::string& message) {
  HeadlessHost::ReportError(message);
  Flush();
  page_error(MessageUtf8(ErrorBoxText(message)).c_str());
}

}  // namespace beresta::web
