// The headless window with a budget per event, for the tools that play quests
// unattended: an endless loop is reported, not waited for.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/messages.h"
#include "host/headless_host.h"

namespace beresta {

// Thrown through the engine to end an event that ran out of its budget.
struct OutOfBudget {
  std::string what;  // which budget, for the report
};

struct Budget {
  std::size_t lines = 200000;  // lines run (log lines) per event
  std::chrono::milliseconds time{5000};
  // Pauses run on a virtual clock: their steps are counted, not waited for,
  // and an event may count this many (pause 100000000).
  std::uint64_t pause_steps = 1'000'000'000'000;
};

class BudgetHost : public HeadlessHost {
 public:
  // Why an event ran out is said in the language.
  explicit BudgetHost(Budget budget = {}, Language language = Language::kEnglish)
      : budget_(budget), language_(language) {}

  // Starts an event's budget.
  void StartEvent();
  // Why the event ran out of its budget, if it did: set even when a handler
  // on the way caught the exception.
  const std::optional<std::string>& exhausted() const { return exhausted_; }
  // The same in English, which a walkthrough's {budget} check may quote in
  // any language.
  const std::optional<std::string>& exhausted_english() const { return exhausted_english_; }
  // Called with each line the log pane gets.
  void SetLineWatcher(std::function<void(const std::string&)> watcher) {
    watcher_ = std::move(watcher);
  }
  // Gives the answers of the input box once the queued ones are used up;
  // without it the box is cancelled.
  void SetAnswerer(std::function<std::string()> answerer) { answerer_ = std::move(answerer); }

  void LogAppendLine(const std::string& text) override;
  void ProcessMessages() override;
  // A pause runs no lines; only the clock ends it.
  void PauseTick() override;
  bool PausesOnVirtualClock() const override { return true; }
  void PauseCounted(std::uint64_t steps) override;
  // The pause steps counted since the first event.
  std::uint64_t pause_steps_counted() const { return pause_total_; }
  std::string AskText() override;

 private:
  void Spend();
  void CheckTime();

  Budget budget_;
  Language language_;
  [[noreturn]] void Exhaust(Message why, std::uint64_t limit);

  std::size_t lines_ = 0;
  std::uint64_t pause_steps_ = 0;  // this event's
  std::uint64_t pause_total_ = 0;
  std::optional<std::string> exhausted_, exhausted_english_;
  std::chrono::steady_clock::time_point deadline_;
  std::function<void(const std::string&)> watcher_;
  std::function<std::string()> answerer_;
};

}  // namespace beresta
