// Says whether a round of event processing is due. The runtime asks at every
// tokenized text, millions of times a second in a tight loop; reading the
// clock each time would cost more than the loop's own work, so a helper
// thread raises a flag once the interval has passed and the question is a
// load of that flag. Tests drive the rounds instead of the thread (see Pace),
// so that what they check does not depend on how fast the machine is.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace beresta {

class MessageClock {
 public:
  MessageClock();
  ~MessageClock();
  MessageClock(const MessageClock&) = delete;
  MessageClock& operator=(const MessageClock&) = delete;

  // How rounds come due. kTimed: once the interval has passed, as the
  // player runs. kEveryPlace: at every message place, so that whatever a
  // test queued is handled at the run's next place. kOnDemand: only when
  // MakeDue is called, so that a test holds the rounds back.
  enum class Pace { kTimed, kEveryPlace, kOnDemand };
  void SetPace(Pace pace);
  Pace GetPace() const { return pace_.load(std::memory_order_relaxed); }

  bool Due() const { return due_.load(std::memory_order_relaxed); }
  // The flag itself, for a caller that tests it inline.
  const std::atomic<bool>* DueFlag() const { return &due_; }
  // A round is due now (an abort must be seen at the next message place).
  void MakeDue() { due_.store(true, std::memory_order_relaxed); }
  // A round was held: the next one is due after this many milliseconds.
  void Restart(int interval_ms);

 private:
  void Run();

  std::atomic<bool> due_{true};  // the first round is due at once
  std::atomic<Pace> pace_{Pace::kTimed};
  std::mutex mutex_;
  std::condition_variable wake_;
  int interval_ms_ = 0;
  bool restarted_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace beresta
