#include "window/story_notice.h"

#include <QEvent>
#include <QMouseEvent>
#include "window/ui_text.h"

namespace beresta {

StoryNotice::StoryNotice(QWidget* story) : QLabel(story) {
  setWordWrap(true);
  setFrameShape(QFrame::Box);
  setMargin(6);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setAccessibleName(Ui::tr("Уведомление"));
  setCursor(Qt::PointingHandCursor);
  story->installEventFilter(this);
  hide();
}

void StoryNotice::Show(const QString& text) {
  setText(text);
  setToolTip(Ui::tr("Щелчок скрывает уведомление"));
  Place();
  show();
  raise();
}

void StoryNotice::Place() {
  const QWidget* story = parentWidget();
  const int width = std::max(80, story->width() - 40);
  setGeometry(12, 8, width, heightForWidth(width));
}

bool StoryNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) Place();
  return QLabel::eventFilter(watched, event);
}

void StoryNotice::mousePressEvent(QMouseEvent* event) {
  hide();
  event->accept();
}

}  // namespace beresta
