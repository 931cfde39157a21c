#include "window/end_follower.h"

#include <QMetaObject>

namespace beresta {

EndFollower::EndFollower(QAbstractScrollArea* area)
    : QObject(area), bar_(area->verticalScrollBar()) {
  // The layout may grow the range after the text went in. A range that
  // shrank to the view's place (the text cleared) leaves the view at the end.
  connect(bar_, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (bar_->value() >= maximum) at_end_ = true;
    if (at_end_) Schedule();
  });
  // Emitted only for the player's own scrolling (wheel, keys, the bar),
  // with the position already moved.
  connect(bar_, &QScrollBar::actionTriggered, this,
          [this] { at_end_ = bar_->sliderPosition() >= bar_->maximum(); });
}

void EndFollower::TextAdded() {
  if (at_end_) Schedule();
}

void EndFollower::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        if (at_end_) bar_->setValue(bar_->maximum());
      },
      Qt::QueuedConnection);
}

}  // namespace beresta
