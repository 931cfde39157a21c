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
  // Before text goes in: the plain-text view scrolls for the keys with its
  // scroll bar's signals blocked, so where the view is gets read here too.
  void BeforeAdding();
  void TextAdded();
  // Runs work that moves the view for the program, not for the player (a
  // scroll put back after it), so the view's place does not count as the
  // player's choice.
  template <typename Work>
  void Quietly(Work&& work) {
    quiet_ = true;
    work();
    quiet_ = false;
  }

 private:
  void Schedule();

  QScrollBar* bar_;
  // Whether the player left the view at the end: any scroll but the
  // program's own counts, the wheel, the keys and the bar alike.
  bool at_end_ = true;
  bool scheduled_ = false;
  bool quiet_ = false;
};

}  // namespace beresta
