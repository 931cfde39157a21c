#include "window/links_rich_edit.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "host/hot_link.h"
#include "host/pane_lines.h"
#include "window/accessibility.h"
#include "window/end_follower.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {

TLinksRichEdit::TLinksRichEdit(QWidget* parent)
    : QPlainTextEdit(parent), follower_(new EndFollower(this)) {
  setUndoRedoEnabled(false);
  viewport()->setMouseTracking(true);
  ConnectStory();
}

void TLinksRichEdit::UpdateHotLink() {
  // The highlight of a hover is no selection a screen reader should tell.
  const QuietPanes quiet;
  if (host_) beresta::UpdateHotLink(*host_, MouseCharPos);
}

// The paragraph's top in viewport coordinates, found by adding up heights from the first visible
// block. Gives nullopt for a block that lies above that one or starts at or below the viewport's
// bottom.
std::optional<qreal> TLinksRichEdit::BlockTop(const QTextBlock& wanted) const {
  QTextBlock block = firstVisibleBlock();
  if (!wanted.isValid() || !block.isValid() || wanted.blockNumber() < block.blockNumber())
    return std::nullopt;
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  const int bottom = viewport()->height();
  while (block.isValid() && top < bottom) {
    if (block == wanted) return top;
    top += blockBoundingRect(block).height();
    block = block.next();
  }
  return std::nullopt;
}

std::int32_t TLinksRichEdit::CharFromPos(QPoint point) const {
  // The paragraph under the point, among those in view.
  QTextBlock block = firstVisibleBlock();
  if (!block.isValid()) return kNoChar;
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  if (point.y() < top) return kNoChar;
  while (block.isValid() && point.y() >= top + blockBoundingRect(block).height()) {
    top += blockBoundingRect(block).height();
    block = block.next();
    if (top > viewport()->height()) return kNoChar;
  }
  const QTextLayout* lines = block.isValid() ? block.layout() : nullptr;
  if (!lines) return kNoChar;
  // The nearest character is not the one under the mouse: below the text,
  // in a margin or far right of a line's end there is none.
  const QPointF in_block(point.x() - contentOffset().x(), point.y() - top);
  for (int i = 0; i < lines->lineCount(); ++i) {
    const QTextLine line = lines->lineAt(i);
    if (in_block.y() < line.y() || in_block.y() >= line.y() + line.height()) continue;
    const qreal x = in_block.x() - line.x();
    if (x < 0) return kNoChar;
    if (x < line.naturalTextWidth()) {
      const int in_line = line.xToCursor(in_block.x(), QTextLine::CursorOnCharacter);
      return StoryOffset(block.position() + in_line);
    }
    // The box just behind the last character of the paragraph holds the
    // line break (or the end of the text); two characters wide, so that a
    // one-letter caption is easy to hit.
    const bool last = i == lines->lineCount() - 1;
    if (last && x < line.naturalTextWidth() + 2 * fontMetrics().averageCharWidth())
      return StoryOffset(block.position() + block.length() - 1);
    return kNoChar;
  }
  return kNoChar;
}

QPoint TLinksRichEdit::PointOfChar(std::int32_t offset) {
  Flush();
  QTextCursor cursor(document());
  cursor.setPosition(ShownPosition(offset));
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
  Flush();
  QPlainTextEdit::mouseMoveEvent(event);
  // A drag that began off a link selects text; hover tracking would
  // collapse that selection at every move.
  if (selecting_ && event->buttons() != Qt::NoButton) return;
  // Reached on a plain hover, or on a drag that began on a link.
  selecting_ = false;
  MouseCharPos = CharFromPos(event->position().toPoint());
  UpdateHotLink();
  // The hot flags and the selection as the whole pass over the links left
  // them, shown once.
  Flush();
}

void TLinksRichEdit::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void TLinksRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press too.
  Press(event, true);
}

// The hot link is the one already flagged; the press does not work it out again from its point.
// OnMouseDown comes last, after the flags for the coming release are set.
void TLinksRichEdit::Press(QMouseEvent* event, bool double_click) {
  Flush();
  // A press on a hot link is a click on the link, not the start of a text
  // selection: the base's handling would, at the release, put the caret
  // where the press was and undo the selection that the link's run made.
  const bool on_link = FirstHotLink(LinkList) >= 0;
  selecting_ = !on_link;
  if (on_link)
    swallow_release_ = true;
  else if (double_click)
    QPlainTextEdit::mouseDoubleClickEvent(event);
  else
    QPlainTextEdit::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
}

void TLinksRichEdit::mouseReleaseEvent(QMouseEvent* event) {
  Flush();
  if (event->buttons() == Qt::NoButton) selecting_ = false;
  // buttons() leaves out the button just released, so the flag falls only with the last one. If a
  // second button goes down during a press on a link, both releases are kept from the base class.
  if (swallow_release_ && event->buttons() == Qt::NoButton) {
    swallow_release_ = false;
    return;
  }
  if (!swallow_release_) QPlainTextEdit::mouseReleaseEvent(event);
}

}  // namespace beresta

namespace beresta {

QString TLinksRichEdit::Description() {
  return Ui::tr("Текст квеста; выборы выделены жирным. Цифры 1–9 или Tab и Enter выбирают.");
}

// Indices into LinkList, in its order, of links with a caption. The caption has LinkLength - 1
// characters, so lengths 1, 6, 1, 4 give indices 1 and 3.
std::vector<std::size_t> TLinksRichEdit::Choices() const {
  std::vector<std::size_t> choices;
  for (std::size_t i = 0; i < LinkList.size(); ++i)
    if (LinkList[i].LinkLength > 1) choices.push_back(i);
  return choices;
}

// Does what a hover and a left press would: moves MouseCharPos into the link, updates the hot
// flags, then calls the handler. It bypasses Press, so no release is left to swallow.
void TLinksRichEdit::ChooseLink(std::size_t index) {
  if (index >= LinkList.size()) return;
  MouseCharPos = LinkList[index].LinkStart + 1;
  UpdateHotLink();
  Flush();
  if (OnMouseDown) OnMouseDown(Qt::LeftButton, PointOfChar(MouseCharPos));
}

// Reads the mark through its checks: once the epoch has moved on, the same index may mean another
// link, so the answer is -1. Code here should ask this and not read mark_.
int TLinksRichEdit::MarkedLink() const {
  if (mark_ < 0 || !host_ || host_->LinkEpoch() != mark_epoch_) return -1;
  if (static_cast<std::size_t>(mark_) >= LinkList.size()) return -1;
  return mark_;
}

void TLinksRichEdit::MarkLink(int index) {
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < LinkList.size();
  mark_ = valid ? index : -1;
  mark_epoch_ = host_ ? host_->LinkEpoch() : 0;
  ShowMark();
  if (OnMarked) OnMarked(mark_);
}

void TLinksRichEdit::ShowMark() {
  viewport()->update();
  const int marked = MarkedLink();
  QString description = Description();
  if (marked >= 0) {
    const std::vector<std::size_t> choices = Choices();
    const auto at = std::find(choices.begin(), choices.end(), static_cast<std::size_t>(marked));
    const TLink& link = LinkList[static_cast<std::size_t>(marked)];
    const auto start = static_cast<std::size_t>(std::max(link.LinkStart, 0));
    const std::string caption =
        start < story_.size()
            ? story_.substr(start, static_cast<std::size_t>(std::max(link.LinkLength - 1, 0)))
            : std::string();
    description = Ui::tr("Выбор %1 из %2: %3")
                      .arg(at - choices.begin() + 1)
                      .arg(choices.size())
                      .arg(PaneString(caption));
    // Into view: the player steps to a choice that may be scrolled away.
    ScrollToBlock(document()->findBlock(ShownPosition(link.LinkStart)));
  }
  if (accessibleDescription() != description) {
    setAccessibleDescription(description);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void TLinksRichEdit::ScrollToOffset(std::int32_t offset) {
  Flush();
  ScrollToBlock(document()->findBlock(ShownPosition(offset)));
}

// Scrolls only if the block is not wholly in view: one at or above the first visible block gets
// its first line at the top, one further down its last line at the bottom.
void TLinksRichEdit::ScrollToBlock(const QTextBlock& block) {
  if (!block.isValid()) return;
  const std::optional<qreal> top = BlockTop(block);
  if (top && *top >= 0 && *top + blockBoundingRect(block).height() <= viewport()->height()) return;
  // The plain-text layout scrolls by lines.
  QScrollBar* bar = verticalScrollBar();
  if (block.blockNumber() <= firstVisibleBlock().blockNumber()) {
    bar->setValue(block.firstLineNumber());
    return;
  }
  const int shown = std::max(1, viewport()->height() / fontMetrics().lineSpacing());
  bar->setValue(block.firstLineNumber() + std::max(1, block.lineCount()) - shown);
}

QList<QRectF> TLinksRichEdit::CaptionBoxes(const TLink& link) const {
  QList<QRectF> boxes;
  const QTextDocument& doc = *document();
  // A caption whose text left the document has no boxes.
  if (std::int64_t{link.LinkStart} + link.LinkLength <= static_cast<std::int64_t>(ShownFrom()))
    return boxes;
  const int from = ShownPosition(link.LinkStart);
  const int to = ShownPosition(std::int64_t{link.LinkStart} + link.LinkLength - 1);
  for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const std::optional<qreal> top = BlockTop(block);
    const QTextLayout* layout = block.layout();
    if (!top || !layout) continue;
    const QPointF origin(contentOffset().x(), *top);
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int line_start = block.position() + line.textStart();
      const int s = std::max(from, line_start);
      const int e = std::min(to, line_start + line.textLength());
      if (s >= e) continue;
      const qreal x1 = line.cursorToX(s - block.position());
      const qreal x2 = line.cursorToX(e - block.position());
      boxes << QRectF(origin.x() + x1, origin.y() + line.y(), x2 - x1, line.height());
    }
  }
  return boxes;
}

bool TLinksRichEdit::StepMark(bool next) {
  const std::vector<std::size_t> choices = Choices();
  if (choices.empty()) return false;
  const int marked = MarkedLink();
  const auto at = std::find(choices.begin(), choices.end(), static_cast<std::size_t>(marked));
  const std::ptrdiff_t pos = marked < 0 || at == choices.end() ? -1 : at - choices.begin();
  const std::ptrdiff_t to =
      next ? pos + 1 : (pos < 0 ? static_cast<std::ptrdiff_t>(choices.size()) - 1 : pos - 1);
  if (to < 0 || to >= static_cast<std::ptrdiff_t>(choices.size())) return false;
  MarkLink(static_cast<int>(choices[static_cast<std::size_t>(to)]));
  return true;
}

bool TLinksRichEdit::focusNextPrevChild(bool next) {
  if (hasFocus() && KeysChoose && !KeysChoose()) return true;
  if (hasFocus() && StepMark(next)) return true;
  MarkLink(-1);
  return QPlainTextEdit::focusNextPrevChild(next);
}

void TLinksRichEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  const std::vector<std::size_t> choices = Choices();
  if (choices.empty()) return;
  // Entering by keyboard marks the choice at the end the player came from; focus gained by a click
  // leaves the mark alone.
  if (event->reason() == Qt::TabFocusReason) MarkLink(static_cast<int>(choices.front()));
  if (event->reason() == Qt::BacktabFocusReason) MarkLink(static_cast<int>(choices.back()));
}

void TLinksRichEdit::keyPressEvent(QKeyEvent* event) {
  Flush();
  const int marked = MarkedLink();
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && marked >= 0) {
    if (!KeysChoose || KeysChoose()) ChooseLink(static_cast<std::size_t>(marked));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TLinksRichEdit::paintEvent(QPaintEvent* event) {
  // The text is painted first, so that the dashed frame lies over it.
  QPlainTextEdit::paintEvent(event);
  const int marked = MarkedLink();
  if (marked < 0) return;
  QPainter painter(viewport());
  QPen pen(palette().color(QPalette::Text));
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  for (const QRectF& box : CaptionBoxes(LinkList[static_cast<std::size_t>(marked)]))
    painter.drawRect(box.adjusted(-2, 0, 1, -1));
}

}  // namespace beresta
