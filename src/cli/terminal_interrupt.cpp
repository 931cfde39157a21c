#include "cli/terminal_interrupt.h"

namespace beresta {
namespace {

// Lock-free, so the handler may use them.
std::atomic<bool> interrupted{false};
std::atomic<bool> at_prompt{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt() {
  interrupted.store(true, std::memory_order_relaxed);
  if (at_prompt.load(std::memory_order_relaxed)) platform::EndStandardInput();
}

}  // namespace

InterruptWatch::InterruptWatch() : catch_(OnInterrupt) {
  interrupted.store(false);
}

InterruptWatch::~InterruptWatch() {
  at_prompt.store(false);
}

void InterruptWatch::SetAtPrompt(bool prompt) {
  at_prompt.store(prompt, std::memory_order_relaxed);
}

const std::atomic<bool>& InterruptWatch::Flag() {
  return interrupted;
}

bool InterruptWatch::Take() {
  return interrupted.exchange(false, std::memory_order_relaxed);
}

}  // namespace beresta
