#include "window/message_clock.h"

#include <chrono>

namespace beresta {

// thread_ is declared last, so the mutex, the condition and the flags exist before Run uses them.
MessageClock::MessageClock() : thread_([this] { Run(); }) {}

MessageClock::~MessageClock() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void MessageClock::SetPace(Pace pace) {
  pace_.store(pace, std::memory_order_relaxed);
  if (pace == Pace::kEveryPlace) due_.store(true, std::memory_order_relaxed);
  if (pace == Pace::kOnDemand) due_.store(false, std::memory_order_relaxed);
}

void MessageClock::Restart(int interval_ms) {
  const Pace pace = pace_.load(std::memory_order_relaxed);
  if (pace == Pace::kEveryPlace) return;  // still due
  due_.store(false, std::memory_order_relaxed);
  if (pace == Pace::kOnDemand) return;  // the thread raises nothing
  {
    const std::lock_guard lock(mutex_);
    interval_ms_ = interval_ms;
    restarted_ = true;
  }
  wake_.notify_one();
}

void MessageClock::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Idle until a round starts the interval.
    wake_.wait(lock, [this] { return stopping_ || restarted_; });
    while (!stopping_ && restarted_) {
      restarted_ = false;
      const auto interval = std::chrono::milliseconds(interval_ms_);
      // Another round before the interval ended starts it again.
      if (!wake_.wait_for(lock, interval, [this] { return stopping_ || restarted_; }) &&
          pace_.load(std::memory_order_relaxed) == Pace::kTimed)
        due_.store(true, std::memory_order_relaxed);
    }
    if (stopping_) return;
  }
}

}  // namespace beresta
