// Keeps a pane scrolled to its newest text. The document's layout may grow
// the scroll range after the text went in, so the jump to the end is repeated
// when the range changes, until the player scrolls.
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
  QScrollBar* bar_;
  bool pending_ = false;
};

}  // namespace beresta
