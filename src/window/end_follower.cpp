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
  // Within a line of the end counts as the end: moving the caret to the
  // last line shows it without the document's bottom margin.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!quiet_) at_end_ = value >= bar_->maximum() - bar_->singleStep();
  });
}

void EndFollower::BeforeAdding() {
  // A jump to the end still to come counts as being there.
  if (scheduled_ || quiet_) return;
  at_end_ = bar_->value() >= bar_->maximum() - bar_->singleStep();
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
