/*
 * Shows the log's lines as rows, with a vertical scroll bar that counts lines and a horizontal one
 * that counts pixels. After lines are added or replaced through Lines(), Changed() has to run: it
 * sets both scroll ranges anew and asks for a repaint, which fetches the text of the rows in view.
 * The mouse handlers turn points into places with PlaceAt, using the same margin and row height as
 * paintEvent. The selection is the stretch between anchor_ and cursor_, in either order, and
 * painting, copying and SelectAll share it.
 */
#include "window/log_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "window/pane_text.h"

namespace beresta {
namespace {

constexpr int kMargin = 4;  // as a text document's margin

}  // namespace

LogPane::LogPane(const std::string& text, std::size_t max_lines, QWidget* parent)
    : QAbstractScrollArea(parent), lines_(text, max_lines) {
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  Changed();
}

int LogPane::RowHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

// Whole rows below the top margin, at least one however low the viewport is: 100 pixels with rows
// of 15 give (100 - 4) / 15 = 6.
int LogPane::Rows() const {
  return std::max(1, (viewport()->height() - kMargin) / RowHeight());
}

void LogPane::Changed() {
  // Scrolled by rows, as the plain-text views are. The empty line behind
  // the last break may stay below the view, so that at the end the view
  // shows the last written lines whole.
  const int empty_last = lines_.Line(lines_.Count() - 1).empty() ? 1 : 0;
  verticalScrollBar()->setRange(0, std::max(0, LineCount() - Rows() - empty_last));
  verticalScrollBar()->setPageStep(Rows());
  // The width is estimated from the byte count, so no line has to be measured. The cap of 1 << 20
  // bytes keeps the product with the character width within an int.
  const auto widest = static_cast<int>(std::min<std::size_t>(lines_.Widest(), 1 << 20));
  const int width = widest * fontMetrics().averageCharWidth() + 2 * kMargin;
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 2);
  viewport()->update();
}

QString LogPane::LineString(std::size_t line) const {
  return PaneString(lines_.Line(line));
}

void LogPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int row_height = RowHeight();
  const int x = kMargin - horizontalScrollBar()->value();
  const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
  const Place from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
  const QFontMetrics metrics = fontMetrics();
  // One row more than Rows(), for the row cut off at the lower edge.
  for (int row = 0; row <= Rows(); ++row) {
    const std::size_t line = first + static_cast<std::size_t>(row);
    if (line >= lines_.Count()) break;
    const QString text = LineString(line);
    const int top = kMargin + row * row_height;
    if (from < to && from.line <= line && line <= to.line) {
      const int a = line == from.line ? from.column : 0;
      // On lines before the selection's last, the end lies one past the text. left() then gives
      // the whole text and an average character's width is added for the break, so a selected
      // empty line shows too.
      const int b = line == to.line ? to.column : static_cast<int>(text.size()) + 1;
      const int left = x + metrics.horizontalAdvance(text.left(a));
      const int right = x + metrics.horizontalAdvance(text.left(b)) +
                        (b > text.size() ? metrics.averageCharWidth() : 0);
      const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
      painter.fillRect(QRect(left, top, right - left, row_height),
                       palette().color(group, QPalette::Highlight));
    }
    // Drawn after the highlight, which would otherwise cover the text. drawText takes the
    // baseline, hence the ascent.
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(x, top + metrics.ascent(), text);
  }
}

void LogPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Changed();
}

void LogPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Changed();
}

// A point above the view gives the first row in view, one below the text the last line. The column
// counts the characters whose middle lies left of the point: with characters 10 pixels wide, x =
// 14 gives column 1 and x = 16 gives column 2.
LogPane::Place LogPane::PlaceAt(QPoint point) const {
  Place place;
  const int row = std::max(0, (point.y() - kMargin) / RowHeight());
  place.line =
      std::min(static_cast<std::size_t>(verticalScrollBar()->value() + row), lines_.Count() - 1);
  const QString text = LineString(place.line);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  const QFontMetrics metrics = fontMetrics();
  int column = 0;
  while (column < text.size() && metrics.horizontalAdvance(text.left(column + 1)) -
                                         metrics.horizontalAdvance(text.at(column)) / 2 <
                                     x)
    ++column;
  place.column = column;
  return place;
}

void LogPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  cursor_ = PlaceAt(event->position().toPoint());
  // With Shift held the anchor stays, so the click extends the selection.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  dragging_ = true;
  viewport()->update();
}

void LogPane::mouseMoveEvent(QMouseEvent* event) {
  // The button is tested as well, so a move with it up changes nothing even if dragging_ is still
  // set.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  cursor_ = PlaceAt(event->position().toPoint());
  viewport()->update();
}

void LogPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  // Only some platforms have this second clipboard, X11 for one. A plain click selects nothing and
  // leaves its contents alone.
  if (QApplication::clipboard()->supportsSelection() && !SelectedText().isEmpty())
    QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
}

QString LogPane::SelectedText() const {
  const Place from = std::min(anchor_, cursor_), to = std::max(anchor_, cursor_);
  // The places may point past the end once the text has been replaced by a shorter one; that
  // counts as no selection.
  if (!(from < to) || to.line >= lines_.Count()) return {};
  QString text;
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const QString whole = LineString(line);
    const int a = line == from.line ? from.column : 0;
    const int b = line == to.line ? to.column : static_cast<int>(whole.size());
    text += whole.mid(a, b - a);
    if (line != to.line) text += QChar('\n');
  }
  return text;
}

void LogPane::SelectAll() {
  anchor_ = {};
  cursor_.line = lines_.Count() - 1;
  cursor_.column = static_cast<int>(LineString(cursor_.line).size());
  viewport()->update();
}

void LogPane::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    // Without a selection the clipboard keeps what it has.
    if (!SelectedText().isEmpty()) QApplication::clipboard()->setText(SelectedText());
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  QScrollBar* bar = verticalScrollBar();
  if (event->matches(QKeySequence::MoveToStartOfDocument)) return bar->setValue(0);
  if (event->matches(QKeySequence::MoveToEndOfDocument)) return bar->setValue(bar->maximum());
  // Arrows and pages scroll; a typed key does nothing in a read-only pane.
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace beresta
