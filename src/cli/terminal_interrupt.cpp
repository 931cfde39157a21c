#include "cli/terminal_interrupt.h"

#include <fcntl.h>
#include <unistd.h>

namespace beresta {
namespace {

// Lock-free, so the handler may use them.
std::atomic<bool> interrupted{false};
std::atomic<bool> at_prompt{false};
std::atomic<int> null_input{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void OnInterrupt(int) {
  interrupted.store(true, std::memory_order_relaxed);
  const int null = null_input.load(std::memory_order_relaxed);
  if (at_prompt.load(std::memory_order_relaxed) && null >= 0) ::dup2(null, STDIN_FILENO);
}

}  // namespace

InterruptWatch::InterruptWatch() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read at the prompt returns, so Ctrl+C there is seen.
  action.sa_flags = 0;
  if (null_input.load() < 0) null_input.store(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
  interrupted.store(false);
}

InterruptWatch::~InterruptWatch() {
  if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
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
