// Keeps a pane scrolled to its newest text, until the player scrolls it.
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
  bool following_ = false;
  bool scheduled_ = false;
};

}  // namespace beresta
