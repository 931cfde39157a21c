#include "cli/budget_host.h"

#include <algorithm>
#include <limits>

namespace beresta {

void BudgetHost::StartEvent() {
  lines_ = 0;
  pause_steps_ = 0;
  exhausted_.reset();
  exhausted_english_.reset();
  deadline_ = std::chrono::steady_clock::now() + budget_.time;
}

void BudgetHost::Exhaust(Message why, std::uint64_t limit) {
  const std::string number = std::to_string(limit);
  exhausted_ = Say(why, language_, {number});
  exhausted_english_ = Say(why, Language::kEnglish, {number});
  throw OutOfBudget{*exhausted_};
}

void BudgetHost::Spend() {
  // Once spent, every later call ends the event again.
  if (exhausted_) throw OutOfBudget{*exhausted_};
  if (lines_ > budget_.lines) Exhaust(Message::kBudgetLines, budget_.lines);
  // The clock is read now and then: it costs more than a line.
  if (lines_ % 256 == 0) CheckTime();
}

void BudgetHost::CheckTime() {
  if (std::chrono::steady_clock::now() > deadline_)
    Exhaust(Message::kBudgetTime, static_cast<std::uint64_t>(budget_.time.count()));
}

void BudgetHost::PauseTick() {
  if (exhausted_) throw OutOfBudget{*exhausted_};
  CheckTime();
}

void BudgetHost::PauseCounted(std::uint64_t steps) {
  if (exhausted_) throw OutOfBudget{*exhausted_};
  pause_total_ += std::min(steps, std::numeric_limits<std::uint64_t>::max() - pause_total_);
  pause_steps_ += std::min(steps, std::numeric_limits<std::uint64_t>::max() - pause_steps_);
  if (pause_steps_ > budget_.pause_steps) Exhaust(Message::kBudgetPauseSteps, budget_.pause_steps);
}

void BudgetHost::LogAppendLine(const std::string& text) {
  HeadlessHost::LogAppendLine(text);
  if (watcher_) watcher_(text);
  ++lines_;
  Spend();
}

void BudgetHost::ProcessMessages() {
  HeadlessHost::ProcessMessages();
  Spend();
}

std::string BudgetHost::AskText() {
  if (std::optional<std::string> answer = TakeAnswer()) return *answer;
  return answerer_ ? answerer_() : std::string();
}

}  // namespace beresta
