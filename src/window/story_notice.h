// A line of the window's own over the top of the story pane: what happened
// that the story does not tell (a run stopped, a file not written). It is no
// part of the pane's text, so the quest never sees it. A click on it or the
// next event hides it.
#pragma once

#include <QLabel>

namespace beresta {

class StoryNotice : public QLabel {
 public:
  explicit StoryNotice(QWidget* story);
  void Show(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Across the pane's top, as tall as the text needs at that width.
  void Place();
};

}  // namespace beresta
