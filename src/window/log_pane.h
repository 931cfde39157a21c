// The log pane: a read-only view over the log's lines that draws only the
// rows in view, so a pane of 200,000 lines costs no more to add to or to
// paint than an empty one. The player scrolls it, selects lines' text with
// the mouse or the keys and copies it.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <cstddef>
#include <string>

#include "window/log_lines.h"

namespace beresta {

class LogPane : public QAbstractScrollArea {
 public:
  LogPane(const std::string& text, std::size_t max_lines, QWidget* parent = nullptr);

  LogLines& Lines() { return lines_; }
  const LogLines& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.Count()); }
  // After lines were added or replaced: the scroll range and the rows.
  void Changed();
  // The selected text, lines joined by line feeds.
  QString SelectedText() const;
  void SelectAll();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A place in the text: a line and a character within it.
  struct Place {
    std::size_t line = 0;
    int column = 0;
    bool operator<(const Place& other) const {
      return line != other.line ? line < other.line : column < other.column;
    }
    bool operator==(const Place&) const = default;
  };
  int RowHeight() const;
  int Rows() const;
  Place PlaceAt(QPoint point) const;
  QString LineString(std::size_t line) const;

  LogLines lines_;
  Place anchor_, cursor_;
  bool dragging_ = false;
};

}  // namespace beresta
