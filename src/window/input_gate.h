// Keeping the player's input away from the window while script cannot take
// it, without blocking the window itself: a close request still gets
// through, so that the window can always be closed.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace beresta {

// Mouse, wheel, key and shortcut input: what may start script.
bool IsInputEvent(QEvent::Type type);

// An input event taken out of the queue, to be delivered later.
struct HeldEvent {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};

// While it lives, holds every mouse event in `held` (in order) and drops
// keys, except Esc, which calls on_escape instead: during a pause, clicks
// wait as they would in a loop that processes no messages, and Esc can
// still stop the run.
class InputHold : public QObject {
 public:
  InputHold(std::deque<HeldEvent>& held, std::function<void()> on_escape);
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  // Hands held events back to the event queue, in order.
  static void Release(std::deque<HeldEvent>& held);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::deque<HeldEvent>& held_;
  std::function<void()> on_escape_;
};

// While it lives, drops input aimed anywhere but the given window: the main
// window takes no clicks while the input box is open, yet it can be closed.
class InputOnlyTo : public QObject {
 public:
  explicit InputOnlyTo(QWidget* window);
  ~InputOnlyTo() override;
  InputOnlyTo(const InputOnlyTo&) = delete;
  InputOnlyTo& operator=(const InputOnlyTo&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace beresta
