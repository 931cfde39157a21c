#include "window/end_follower.h"

namespace beresta {

EndFollower::EndFollower(QAbstractScrollArea* area)
    : QObject(area), bar_(area->verticalScrollBar()) {
  connect(bar_, &QScrollBar::rangeChanged, this, [this](int, int max) {
    if (pending_) bar_->setValue(max);
  });
  // Emitted only for the player's own scrolling.
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int) { pending_ = false; });
}

void EndFollower::TextAdded() {
  pending_ = true;
  bar_->setValue(bar_->maximum());
}

}  // namespace beresta
