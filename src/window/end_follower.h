// Keeps a pane scrolled to its newest text while the player is at the
// bottom, as terminals and chat windows do: scrolled up to read back, the
// view stays where it is until the player scrolls down to the end again.
// The jump to the end waits for the next round of event processing: a
// scroll moves the pane's pixels at once, which per appended line would
// cost more than the line.
#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QScrollBar>

namespace beresta {

class EndFollower : public QObject {
 public:
  explicit EndFollower(QAbstractScrollArea* area);
  void TextAdded();

 private:
  void Schedule();

  QScrollBar* bar_;
  // Whether the player left the view at the end when they last scrolled.
  bool at_end_ = true;
  bool scheduled_ = false;
};

}  // namespace beresta
