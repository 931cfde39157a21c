// The story pane's batch: text, bold and the selection the runtime asked for
// since the last flush, answered from the batch as the document would answer
// once they are in it.
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <new>

#include "base/limits.h"
#include "host/host_state.h"
#include "host/pane_lines.h"
#include "window/accessibility.h"
#include "window/end_follower.h"
#include "window/links_rich_edit.h"
#include "window/pane_text.h"

namespace beresta {
namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;
constexpr char16_t kControlPictures = 0x2400;

}  // namespace

std::int32_t TLinksRichEdit::CommittedLength() const {
  return pending_.isEmpty() ? PaneLength(*document()) : base_length_;
}

int TLinksRichEdit::CommittedEnd() const {
  return pending_.isEmpty() ? document()->characterCount() - 1 : base_end_;
}

std::int32_t TLinksRichEdit::Length() const {
  const std::int64_t length = std::int64_t{CommittedLength()} + pending_.size() +
                              static_cast<std::int64_t>(pending_breaks_.size());
  return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

bool TLinksRichEdit::BatchAtLineStart() const {
  if (pending_.isEmpty()) return AtLineStart(*document());
  const char16_t last = pending_.back().unicode();
  return last == kBreak || last == kControlPictures + '\r' || last == kControlPictures + '\n';
}

void TLinksRichEdit::BeginBatch() {
  // The document changes only at a flush (or is replaced with the batch
  // dropped), so its end is read once per batch.
  base_end_ = document()->characterCount() - 1;
  base_length_ = PaneLength(*document());
  // The widget's cursor moves only after a flush or through Select, so
  // whether it has an end where text is added is seen here once.
  if (!selection_pending_) {
    const QTextCursor cursor = textCursor();
    if (cursor.anchor() == base_end_ || cursor.position() == base_end_) {
      selection_anchor_ = cursor.anchor();
      selection_position_ = cursor.position();
      selection_pending_ = true;
    }
  }
  ScheduleFlush();
}

std::size_t TLinksRichEdit::LastParagraphLength() const {
  if (!pending_breaks_.empty())
    return static_cast<std::size_t>(pending_.size() - pending_breaks_.back() - 1);
  return static_cast<std::size_t>(document()->lastBlock().length() - 1 + pending_.size());
}

void TLinksRichEdit::CheckRoom(std::string_view bytes, bool line_break) const {
  const std::size_t lines =
      static_cast<std::size_t>(document()->blockCount()) + pending_breaks_.size();
  const auto length = static_cast<std::size_t>(Length());
  if (length + bytes.size() + (line_break ? 2 : 0) > limits::kWindowStoryBytes ||
      lines + (line_break ? 1 : 0) > limits::kWindowStoryLines)
    throw std::bad_alloc();
  // The paragraphs the bytes make: the last one goes on.
  std::size_t paragraph = LastParagraphLength();
  std::size_t breaks = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = bytes.find("\r\n", from);
    const std::size_t end = at == std::string_view::npos ? bytes.size() : at;
    if (paragraph + (end - from) > limits::kWindowParagraphBytes) throw std::bad_alloc();
    if (at == std::string_view::npos) break;
    if (lines + ++breaks > limits::kWindowStoryLines) throw std::bad_alloc();
    paragraph = 0;
    from = at + 2;
  }
}

void TLinksRichEdit::AddPending(std::string_view bytes) {
  if (bytes.empty()) return;
  CheckRoom(bytes, false);
  if (pending_.isEmpty()) BeginBatch();
  const int end = base_end_ + static_cast<int>(pending_.size());
  AppendPaneString(pending_, bytes, &pending_breaks_);
  PendingAdded(end);
}

void TLinksRichEdit::AddPendingBreak() {
  CheckRoom({}, true);
  if (pending_.isEmpty()) BeginBatch();
  const int end = base_end_ + static_cast<int>(pending_.size());
  pending_breaks_.push_back(static_cast<int>(pending_.size()));
  pending_ += QChar(kBreak);
  PendingAdded(end);
}

void TLinksRichEdit::PendingAdded(int end) {
  // Text added at the end carries a selection end that lies there along,
  // as the document's cursor moves with an insertion at its place.
  if (!selection_pending_ || (selection_anchor_ != end && selection_position_ != end)) return;
  const int added = base_end_ + static_cast<int>(pending_.size()) - end;
  if (selection_anchor_ == end) selection_anchor_ += added;
  if (selection_position_ == end) selection_position_ += added;
  selection_start_ = PaneOffset(std::min(selection_anchor_, selection_position_));
  selection_length_ =
      PaneOffset(std::max(selection_anchor_, selection_position_)) - selection_start_;
}

int TLinksRichEdit::QtPosition(std::int64_t offset) const {
  offset = std::clamp<std::int64_t>(offset, 0, Length());
  const std::int32_t committed = CommittedLength();
  if (offset <= committed) return ToQtPosition(*document(), offset);
  const std::int64_t within = offset - committed;
  // The breaks whose CR lies in front of the offset; an offset on a break's
  // LF maps behind the break, as in the document.
  std::size_t low = 0, high = pending_breaks_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (pending_breaks_[mid] + static_cast<std::int64_t>(mid) < within)
      low = mid + 1;
    else
      high = mid;
  }
  std::int64_t position = within - static_cast<std::int64_t>(low);
  if (low > 0 && within == pending_breaks_[low - 1] + static_cast<std::int64_t>(low))
    position = pending_breaks_[low - 1] + 1;
  return CommittedEnd() + static_cast<int>(position);
}

std::int32_t TLinksRichEdit::PaneOffset(int position) const {
  const int end = CommittedEnd();
  if (position <= end) return ToPaneOffset(*document(), position);
  const int within = std::min(position - end, static_cast<int>(pending_.size()));
  const auto breaks = std::lower_bound(pending_breaks_.begin(), pending_breaks_.end(), within) -
                      pending_breaks_.begin();
  const std::int64_t offset = std::int64_t{CommittedLength()} + within + breaks;
  return static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT32_MAX));
}

std::int32_t TLinksRichEdit::AppendLine(std::string_view bytes) {
  // The panes' line rule over the document and its batch.
  class BatchPane {
   public:
    explicit BatchPane(TLinksRichEdit& pane) : pane_(pane) {}
    bool AtLineStart() const { return pane_.BatchAtLineStart(); }
    std::int32_t Length() const { return pane_.Length(); }
    void Add(std::string_view text) { pane_.AddPending(text); }
    void AddBreak() { pane_.AddPendingBreak(); }

   private:
    TLinksRichEdit& pane_;
  } pane(*this);
  CheckStoryGrowth(Length(), LineGrowth(bytes));
  return AppendPaneLine(pane, bytes);
}

void TLinksRichEdit::Append(std::string_view bytes) {
  CheckStoryGrowth(Length(), bytes.size());
  AddPending(bytes);
}

std::string TLinksRichEdit::Text() const {
  return PaneText(*document()) + PaneBytes(pending_);
}

void TLinksRichEdit::Select(std::int32_t start, std::int32_t length) {
  // A pass over many links collapses the selection at each: asked again for
  // what it already is, nothing needs converting.
  if (selection_pending_ && start == selection_start_ && length == selection_length_) return;
  const PaneRange range = ClampSelection(start, length, Length());
  selection_anchor_ = QtPosition(std::int64_t{range.start} + range.length);
  selection_position_ = QtPosition(range.start);
  selection_start_ = PaneOffset(selection_position_);
  selection_length_ = PaneOffset(selection_anchor_) - selection_start_;
  selection_pending_ = true;
  ScheduleFlush();
}

void TLinksRichEdit::BoldSelection() {
  int from = 0, to = 0;
  if (selection_pending_) {
    from = std::min(selection_anchor_, selection_position_);
    to = std::max(selection_anchor_, selection_position_);
  } else {
    const QTextCursor cursor = textCursor();
    from = cursor.selectionStart();
    to = cursor.selectionEnd();
  }
  if (from >= to) return;
  // As the document will give it back: a range that ends on a break's LF
  // covers the whole break.
  bold_.push_back({PaneOffset(from), PaneOffset(to) - PaneOffset(from)});
  if (bold_.size() > 2 * bold_merged_ + 64) {
    bold_ = MergeRanges(std::move(bold_));
    bold_merged_ = bold_.size();
  }
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  const int end = CommittedEnd();
  if (from < end) {
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(std::min(to, end), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(bold);
  }
  if (to > end) pending_bold_.push_back({std::max(from, end) - end, to - end});
}

void TLinksRichEdit::DropBold() {
  // Nothing bold, nothing to do: a run of prints costs no pass over the text.
  if (bold_.empty()) return;
  bold_.clear();
  bold_merged_ = 0;
  pending_bold_.clear();
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  cursor.mergeCharFormat(plain);
}

std::int32_t TLinksRichEdit::SelectionStart() const {
  if (selection_pending_) return selection_start_;
  return ToPaneOffset(*document(), textCursor().selectionStart());
}

std::int32_t TLinksRichEdit::SelectionLength() const {
  if (selection_pending_) return selection_length_;
  const QTextCursor cursor = textCursor();
  return ToPaneOffset(*document(), cursor.selectionEnd()) -
         ToPaneOffset(*document(), cursor.selectionStart());
}

void TLinksRichEdit::ScheduleFlush() {
  // Shown by whatever event loop runs once the interval has passed, the
  // runtime's message processing or the window's own. Not at every round:
  // each showing lays out the last paragraph again, which a run of appends
  // to one line makes longer and longer.
  if (flush_scheduled_) return;
  flush_scheduled_ = true;
  QTimer::singleShot(show_interval_ms_, this, [this] {
    flush_scheduled_ = false;
    Flush();
  });
}

void TLinksRichEdit::ChooseWrap() {
  const QTextDocument& doc = *document();
  bool long_paragraph = false;
  if (wrap_anywhere_) {
    long_paragraph = doc.characterCount() + pending_.size() >= kLongParagraph;
  } else {
    // The paragraphs that change: the document's last, which the batch
    // continues, and those of the batch.
    qsizetype run = doc.lastBlock().length() - 1;
    qsizetype from = 0;
    for (const int at : pending_breaks_) {
      long_paragraph = long_paragraph || run + (at - from) >= kLongParagraph;
      run = 0;
      from = at + 1;
    }
    long_paragraph = long_paragraph || run + (pending_.size() - from) >= kLongParagraph;
  }
  if (long_paragraph == wrap_anywhere_) return;
  wrap_anywhere_ = long_paragraph;
  setWordWrapMode(long_paragraph ? QTextOption::WrapAnywhere
                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TLinksRichEdit::Flush() {
  // Screen readers hear each turn once, at its end, not each batch.
  const QuietPanes quiet;
  if (!pending_.isEmpty()) {
    QElapsedTimer cost;
    cost.start();
    ChooseWrap();
    std::sort(pending_bold_.begin(), pending_bold_.end(),
              [](const Piece& a, const Piece& b) { return a.from < b.from; });
    QTextCharFormat plain, bold;
    bold.setFontWeight(QFont::Bold);
    follower_->BeforeAdding();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // One edit: the document is laid out once for the whole batch.
    cursor.beginEditBlock();
    int at = 0;
    const int size = static_cast<int>(pending_.size());
    for (const Piece& piece : pending_bold_) {
      const int from = std::clamp(piece.from, at, size);
      const int to = std::clamp(piece.to, from, size);
      if (from > at) cursor.insertText(pending_.mid(at, from - at), plain);
      if (to > from) cursor.insertText(pending_.mid(from, to - from), bold);
      at = std::max(at, to);
    }
    if (at == 0)
      cursor.insertText(pending_, plain);  // the whole batch, without a copy
    else if (at < size)
      cursor.insertText(pending_.mid(at), plain);
    cursor.endEditBlock();
    ClearPending();
    pending_breaks_.clear();
    pending_bold_.clear();
    follower_->TextAdded();
    show_interval_ms_ = static_cast<int>(
        std::clamp<qint64>(kShowCostFactor * cost.elapsed(), kShowIntervalMs, kMaxShowIntervalMs));
  }
  if (selection_pending_) {
    selection_pending_ = false;
    ShowSelection(selection_anchor_, selection_position_);
  }
}

std::vector<PaneRange> TLinksRichEdit::BoldRanges() {
  Flush();
  bold_ = MergeRanges(std::move(bold_));
  bold_merged_ = bold_.size();
  // The document's bold runs lie within paragraphs: a break shows no
  // format of its own, so the ranges are cut there as the document's are.
  const QTextDocument& doc = *document();
  std::vector<PaneRange> shown;
  for (const PaneRange& range : bold_) {
    const std::int64_t end = std::int64_t{range.start} + range.length;
    for (QTextBlock block = doc.findBlock(ToQtPosition(doc, range.start)); block.isValid();
         block = block.next()) {
      const std::int64_t from = std::int64_t{block.position()} + block.blockNumber();
      if (from >= end) break;
      const std::int64_t to = from + block.length() - 1;
      const std::int64_t s = std::max<std::int64_t>(from, range.start);
      const std::int64_t e = std::min(to, end);
      if (e > s) shown.push_back({static_cast<std::int32_t>(s), static_cast<std::int32_t>(e - s)});
    }
  }
  return MergeRanges(std::move(shown));
}

void TLinksRichEdit::MakeBold(PaneRange range) {
  Flush();
  QTextCursor cursor(document());
  cursor.setPosition(ToQtPosition(*document(), range.start));
  cursor.setPosition(ToQtPosition(*document(), std::int64_t{range.start} + range.length),
                     QTextCursor::KeepAnchor);
  if (!cursor.hasSelection()) return;
  bold_.push_back({ToPaneOffset(*document(), cursor.selectionStart()),
                   ToPaneOffset(*document(), cursor.selectionEnd()) -
                       ToPaneOffset(*document(), cursor.selectionStart())});
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(bold);
}

void TLinksRichEdit::ClearPending() {
  // The next batch likely grows as large: its room is kept, unless a whole
  // story went through at once.
  if (pending_.capacity() > kKeptBatchRoom)
    pending_.clear();
  else
    pending_.resize(0);
}

void TLinksRichEdit::DropBatch() {
  ClearPending();
  pending_breaks_.clear();
  pending_bold_.clear();
  selection_pending_ = false;
}

void TLinksRichEdit::ShowSelection(int anchor, int position) {
  QTextCursor cursor(document());
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  // Selecting never scrolls: a hot link's highlight or a caption's bold must
  // not pull the view away from where the reader is.
  const int x = horizontalScrollBar()->value();
  const int y = verticalScrollBar()->value();
  follower_->Quietly([&] {
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
  });
}

}  // namespace beresta
