#include "window/links_rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "host/hot_link.h"
#include "host/pane_lines.h"
#include "window/end_follower.h"
#include "window/pane_text.h"

namespace beresta {

TLinksRichEdit::TLinksRichEdit(QWidget* parent)
    : QTextEdit(parent), follower_(new EndFollower(this)) {
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  viewport()->setMouseTracking(true);
}

void TLinksRichEdit::UpdateHotLink() {
  if (host_) beresta::UpdateHotLink(*host_, MouseCharPos);
}

std::int32_t TLinksRichEdit::AppendLine(std::string_view bytes) {
  const std::int32_t start = AppendPaneLine(*document(), bytes, QTextCharFormat());
  follower_->TextAdded();
  return start;
}

void TLinksRichEdit::Append(std::string_view bytes) {
  AppendPaneText(*document(), bytes, QTextCharFormat());
  follower_->TextAdded();
}

std::string TLinksRichEdit::Text() const {
  return PaneText(*document());
}

void TLinksRichEdit::Select(std::int32_t start, std::int32_t length) {
  const PaneRange range = ClampSelection(start, length, PaneLength(*document()));
  QTextCursor cursor(document());
  cursor.setPosition(ToQtPosition(*document(), std::int64_t{range.start} + range.length));
  cursor.setPosition(ToQtPosition(*document(), range.start), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void TLinksRichEdit::BoldSelection() {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(bold);
}

std::int32_t TLinksRichEdit::SelectionStart() const {
  return ToPaneOffset(*document(), textCursor().selectionStart());
}

std::int32_t TLinksRichEdit::SelectionLength() const {
  const QTextCursor cursor = textCursor();
  return ToPaneOffset(*document(), cursor.selectionEnd()) -
         ToPaneOffset(*document(), cursor.selectionStart());
}

std::int32_t TLinksRichEdit::CharFromPos(QPoint point) const {
  const QPointF in_document(point.x() + horizontalScrollBar()->value(),
                            point.y() + verticalScrollBar()->value());
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  const int near = layout->hitTest(in_document, Qt::FuzzyHit);
  const QTextBlock block = document()->findBlock(std::max(near, 0));
  const QTextLayout* lines = block.layout();
  if (!block.isValid() || !lines || lines->lineCount() == 0)
    return ToPaneOffset(*document(), std::max(near, 0));
  const QPointF in_block = in_document - layout->blockBoundingRect(block).topLeft();
  QTextLine line = lines->lineAt(lines->lineCount() - 1);
  for (int i = 0; i < lines->lineCount(); ++i) {
    if (in_block.y() < lines->lineAt(i).rect().bottom()) {
      line = lines->lineAt(i);
      break;
    }
  }
  // The between-characters hit test rounds to the nearer edge; the pane asks
  // for the character whose cell holds the point.
  const int in_line = line.xToCursor(in_block.x(), QTextLine::CursorOnCharacter);
  return ToPaneOffset(*document(), block.position() + in_line);
}

QPoint TLinksRichEdit::PointOfChar(std::int32_t offset) const {
  QTextCursor cursor(document());
  cursor.setPosition(ToQtPosition(*document(), offset));
  const QRect left = cursorRect(cursor);
  int right = left.x() + fontMetrics().averageCharWidth();
  if (!cursor.atBlockEnd()) {
    QTextCursor next = cursor;
    next.movePosition(QTextCursor::NextCharacter);
    const QRect r = cursorRect(next);
    if (r.y() == left.y()) right = r.x();
  }
  return QPoint((left.x() + right) / 2, left.center().y());
}

void TLinksRichEdit::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  MouseCharPos = CharFromPos(event->position().toPoint());
  UpdateHotLink();
}

void TLinksRichEdit::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void TLinksRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press too.
  Press(event, true);
}

void TLinksRichEdit::Press(QMouseEvent* event, bool double_click) {
  // A press on a hot link is a click on the link, not the start of a text
  // selection: the base's handling would, at the release, put the caret
  // where the press was and undo the selection that the link's run made.
  const bool on_link = FirstHotLink(LinkList) >= 0;
  if (on_link)
    swallow_release_ = true;
  else if (double_click)
    QTextEdit::mouseDoubleClickEvent(event);
  else
    QTextEdit::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
}

void TLinksRichEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (swallow_release_ && event->buttons() == Qt::NoButton) {
    swallow_release_ = false;
    return;
  }
  if (!swallow_release_) QTextEdit::mouseReleaseEvent(event);
}

}  // namespace beresta
