#include "window/input_gate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace beresta {
namespace {

// Enough for any burst of clicks and keys; mouse moves beyond it drop out,
// the last one standing for them.
constexpr std::size_t kMaxHeld = 10000;

bool IsEscape(const QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
  if (event->type() == QEvent::Shortcut)
    return static_cast<const QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape);
  return false;
}

}  // namespace

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

InputHold::InputHold(std::deque<HeldEvent>& held, std::function<void()> on_escape)
    : held_(held), on_escape_(std::move(on_escape)) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInputEvent(event->type())) return false;
  // Qt turns a window's input into events of the widget under it; only
  // those are held, so that each comes back once.
  if (!watched->isWidgetType() && event->type() != QEvent::Shortcut) return false;
  if (IsEscape(event)) {
    // The Esc shortcut stops the run itself; a plain Esc key does it here.
    if (event->type() == QEvent::Shortcut) return false;
    if (event->type() == QEvent::KeyPress && on_escape_) on_escape_();
    return true;
  }
  // Keys choose among the choices on screen: held, they would choose after
  // the run among choices the player has not seen yet.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::Shortcut)
    return true;
  const bool move = event->type() == QEvent::MouseMove;
  if (move && !held_.empty() && held_.back().receiver == watched &&
      held_.back().event->type() == QEvent::MouseMove) {
    held_.back().event.reset(event->clone());
    return true;
  }
  if (held_.size() < kMaxHeld || !move)
    held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

void InputHold::Release(std::deque<HeldEvent>& held) {
  for (HeldEvent& h : held)
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
  held.clear();
}

InputOnlyTo::InputOnlyTo(QWidget* window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputOnlyTo::~InputOnlyTo() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool InputOnlyTo::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInputEvent(event->type()) || !window_) return false;
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() != window_;
  // Window-level input becomes widget events, checked above.
  if (event->type() != QEvent::Shortcut) return false;
  // A shortcut's action: those of the box itself are its children.
  for (QObject* o = watched; o; o = o->parent())
    if (o == window_) return false;
  return true;
}

}  // namespace beresta
