#include "cli/budget_host.h"

namespace beresta {

void BudgetHost::StartEvent() {
  lines_ = 0;
  deadline_ = std::chrono::steady_clock::now() + budget_.time;
}

void BudgetHost::Spend() {
  if (lines_ > budget_.lines)
    throw OutOfBudget{"more than " + std::to_string(budget_.lines) + " lines run in one event"};
  // The clock is read now and then: it costs more than a line.
  if (lines_ % 256 == 0 && std::chrono::steady_clock::now() > deadline_)
    throw OutOfBudget{"the event ran longer than " + std::to_string(budget_.time.count()) + " ms"};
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
