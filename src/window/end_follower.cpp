#include "window/end_follower.h"

#include <QMetaObject>

namespace beresta {

EndFollower::EndFollower(QAbstractScrollArea* area)
    : QObject(area), bar_(area->verticalScrollBar()) {
  // The layout may grow the range after the text went in.
  connect(bar_, &QScrollBar::rangeChanged, this, [this] {
    if (following_) Schedule();
  });
  // Emitted only for the player's own scrolling.
  connect(bar_, &QScrollBar::actionTriggered, this, [this] { following_ = false; });
}

void EndFollower::TextAdded() {
  following_ = true;
  Schedule();
}

void EndFollower::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        if (following_) bar_->setValue(bar_->maximum());
      },
      Qt::QueuedConnection);
}

}  // namespace beresta
