// The story pane's story and its showing: the whole text as the core reads
// it, bold and the selection in story offsets, and the document that shows
// the story's end, brought up to date at each flush.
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

constexpr std::size_t kHalfShownChars = limits::kStoryShownChars / 2;
constexpr std::size_t kHalfShownLines = limits::kStoryShownLines / 2;

bool IsBreakAt(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

}  // namespace

void TLinksRichEdit::ConnectStory() {
  // A document set or cleared from outside (setPlainText) is the story.
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (!own_edit_ && removed != added) TakeDocument();
  });
  // The player's own selection (the mouse, the keys) is the pane's.
  const auto take_selection = [this] {
    if (own_edit_) return;
    const QTextCursor cursor = textCursor();
    const std::int32_t start = StoryOffset(cursor.selectionStart());
    selection_ = {start, StoryOffset(cursor.selectionEnd()) - start};
    selection_shown_ = true;
  };
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, take_selection);
  connect(this, &QPlainTextEdit::selectionChanged, this, take_selection);
}

std::int32_t TLinksRichEdit::Length() const {
  return static_cast<std::int32_t>(std::min<std::size_t>(story_.size(), INT32_MAX));
}

TLinksRichEdit::Growth TLinksRichEdit::Grown(std::string_view bytes) const {
  if (story_.size() + bytes.size() > limits::kWindowStoryBytes) throw std::bad_alloc();
  Growth grown{story_lines_, last_paragraph_};
  std::size_t from = 0;
  // A CR at the end and an LF in front of the bytes make a break.
  if (!bytes.empty() && bytes.front() == '\n' && !story_.empty() && story_.back() == '\r') {
    ++grown.lines;
    grown.last_paragraph = story_.size() + 1;
    from = 1;
  }
  for (;;) {
    const std::size_t at = bytes.find("\r\n", from);
    const std::size_t end = at == std::string_view::npos ? bytes.size() : at;
    if (story_.size() + end - grown.last_paragraph > limits::kWindowParagraphBytes)
      throw std::bad_alloc();
    if (at == std::string_view::npos) break;
    if (++grown.lines > limits::kWindowStoryLines) throw std::bad_alloc();
    grown.last_paragraph = story_.size() + at + 2;
    from = at + 2;
  }
  if (grown.lines > limits::kWindowStoryLines) throw std::bad_alloc();
  return grown;
}

void TLinksRichEdit::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  const Growth grown = Grown(bytes);
  const auto end = static_cast<std::int64_t>(story_.size());
  story_ += bytes;
  story_lines_ = grown.lines;
  last_paragraph_ = grown.last_paragraph;
  const std::int64_t start = selection_.start;
  if (start + selection_.length == end) {
    const auto added = static_cast<std::int32_t>(bytes.size());
    if (start == end)
      selection_.start += added;
    else
      selection_.length += added;
    selection_shown_ = false;
  }
  ScheduleFlush();
}

std::int32_t TLinksRichEdit::AppendLine(std::string_view bytes) {
  // The panes' line rule over the story.
  class StoryPane {
   public:
    explicit StoryPane(TLinksRichEdit& pane) : pane_(pane) {}
    bool AtLineStart() const { return EndsLine(pane_.story_); }
    std::int32_t Length() const { return pane_.Length(); }
    void Add(std::string_view text) { pane_.Add(text); }
    void AddBreak() { pane_.Add("\r\n"); }

   private:
    TLinksRichEdit& pane_;
  } pane(*this);
  CheckStoryGrowth(Length(), LineGrowth(bytes));
  return AppendPaneLine(pane, bytes);
}

void TLinksRichEdit::Append(std::string_view bytes) {
  CheckStoryGrowth(Length(), bytes.size());
  Add(bytes);
}

std::int64_t TLinksRichEdit::OnCharacter(std::int64_t offset) const {
  offset = std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(story_.size()));
  if (offset > 0 && IsBreakAt(story_, static_cast<std::size_t>(offset - 1))) ++offset;
  return offset;
}

int TLinksRichEdit::ShownPosition(std::int64_t offset) const {
  const std::int64_t within = offset - static_cast<std::int64_t>(shown_from_);
  return within <= 0 ? 0 : ToQtPosition(*document(), within);
}

std::int32_t TLinksRichEdit::StoryOffset(int position) const {
  const std::int64_t offset =
      static_cast<std::int64_t>(shown_from_) + ToPaneOffset(*document(), position);
  return static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT32_MAX));
}

void TLinksRichEdit::Select(std::int32_t start, std::int32_t length) {
  const PaneRange range = ClampSelection(start, length, Length());
  const std::int64_t from = OnCharacter(range.start);
  const std::int64_t to = OnCharacter(std::int64_t{range.start} + range.length);
  const PaneRange wanted{static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from)};
  // A pass over many links collapses the selection at each: asked again for
  // what it already is, nothing changes.
  if (wanted == selection_) return;
  selection_ = wanted;
  selection_shown_ = false;
  ScheduleFlush();
}

void TLinksRichEdit::ShowBold(PaneRange range) {
  const std::int64_t from =
      std::max<std::int64_t>(range.start, static_cast<std::int64_t>(shown_from_));
  const std::int64_t to = std::min<std::int64_t>(std::int64_t{range.start} + range.length,
                                                 static_cast<std::int64_t>(shown_to_));
  if (from >= to) return;
  const OwnEdit own(*this);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  QTextCursor cursor(document());
  cursor.setPosition(ShownPosition(from));
  cursor.setPosition(ShownPosition(to), QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(bold);
}

void TLinksRichEdit::BoldSelection() {
  if (selection_.length <= 0) return;
  bold_.push_back(selection_);
  if (bold_.size() > 2 * bold_merged_ + 64) {
    bold_ = MergeRanges(std::move(bold_));
    bold_merged_ = bold_.size();
  }
  ShowBold(selection_);
  if (static_cast<std::size_t>(selection_.start) + static_cast<std::size_t>(selection_.length) >
      shown_to_)
    pending_bold_.push_back(selection_);
}

void TLinksRichEdit::DropBold() {
  // Nothing bold, nothing to do: a run of prints costs no pass over the text.
  if (bold_.empty()) return;
  ForgetBold();
  pending_bold_.clear();
  const OwnEdit own(*this);
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  cursor.mergeCharFormat(plain);
}

std::vector<PaneRange> TLinksRichEdit::BoldRanges() {
  bold_ = MergeRanges(std::move(bold_));
  bold_merged_ = bold_.size();
  // The document's bold runs lie within paragraphs: a break shows no
  // format of its own, so the ranges are cut there as the document's are.
  const std::string_view story(story_);
  std::vector<PaneRange> shown;
  for (const PaneRange& range : bold_) {
    const auto end =
        static_cast<std::size_t>(OnCharacter(std::int64_t{range.start} + range.length));
    for (auto from = static_cast<std::size_t>(OnCharacter(range.start)); from < end;) {
      const std::size_t at = story.substr(0, end + 1).find("\r\n", from);
      const std::size_t to = std::min(at, end);
      if (to > from)
        shown.push_back({static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from)});
      if (at >= end) break;
      from = at + 2;
    }
  }
  return MergeRanges(std::move(shown));
}

void TLinksRichEdit::MakeBold(PaneRange range) {
  Flush();
  const PaneRange clamped = ClampSelection(range.start, range.length, Length());
  const std::int64_t from = OnCharacter(clamped.start);
  const std::int64_t to = OnCharacter(std::int64_t{clamped.start} + clamped.length);
  if (to <= from) return;
  const PaneRange bold{static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from)};
  bold_.push_back(bold);
  ShowBold(bold);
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

void TLinksRichEdit::ChooseWrap(std::size_t from) {
  const QTextDocument& doc = *document();
  const std::string_view adding = std::string_view(story_).substr(from);
  bool long_paragraph = false;
  if (wrap_anywhere_) {
    long_paragraph =
        static_cast<std::size_t>(doc.characterCount()) + adding.size() >= kLongParagraph;
  } else {
    // The paragraphs that change: the document's last, which the new text
    // continues, and those of the new text.
    std::size_t run = static_cast<std::size_t>(doc.lastBlock().length() - 1);
    for (std::size_t at = 0;;) {
      const std::size_t next = adding.find("\r\n", at);
      const std::size_t end = next == std::string_view::npos ? adding.size() : next;
      long_paragraph = long_paragraph || run + (end - at) >= kLongParagraph;
      if (next == std::string_view::npos || long_paragraph) break;
      run = 0;
      at = next + 2;
    }
  }
  if (long_paragraph == wrap_anywhere_) return;
  wrap_anywhere_ = long_paragraph;
  setWordWrapMode(long_paragraph ? QTextOption::WrapAnywhere
                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

std::size_t TLinksRichEdit::TailStart(std::size_t chars, std::size_t lines) const {
  const std::string_view story(story_);
  std::size_t from = story.size() > chars ? story.size() - chars : 0;
  // No more paragraphs than `lines` either.
  std::size_t breaks = 0;
  for (std::size_t at = story.size(); at > from + 1; --at)
    if (IsBreakAt(story, at - 2) && ++breaks == lines) {
      from = at;
      break;
    }
  // From a line's start, unless the last paragraph is all there is.
  if (from > 0 && !IsBreakAt(story, from - 2)) {
    const std::size_t at = story.find("\r\n", from);
    if (at != std::string_view::npos && at + 2 < story.size())
      from = at + 2;
    else
      from = static_cast<std::size_t>(OnCharacter(static_cast<std::int64_t>(from)));
  }
  return from;
}

void TLinksRichEdit::ShowFrom(std::size_t from) {
  const OwnEdit own(*this);
  document()->clear();
  shown_from_ = shown_to_ = from;
  ChooseWrap(from);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.insertText(PaneString(std::string_view(story_).substr(from)), QTextCharFormat());
  cursor.endEditBlock();
  shown_to_ = story_.size();
  for (const PaneRange& range : bold_) ShowBold(range);
  if (OnFrontDropped) OnFrontDropped(kAllShown);
}

void TLinksRichEdit::DropFront() {
  QTextDocument& doc = *document();
  const int chars = doc.characterCount() - 1;
  const int blocks = doc.blockCount();
  if (chars <= limits::kStoryShownChars && blocks <= limits::kStoryShownLines) return;
  int cut = std::max(0, chars - static_cast<int>(kHalfShownChars));
  if (blocks > static_cast<int>(kHalfShownLines))
    cut =
        std::max(cut, doc.findBlockByNumber(blocks - static_cast<int>(kHalfShownLines)).position());
  // At a paragraph's start, unless the last paragraph is that long.
  const QTextBlock block = doc.findBlock(cut);
  if (block.position() < cut && block.next().isValid()) cut = block.next().position();
  if (cut <= 0) return;
  const std::size_t from = shown_from_ + static_cast<std::size_t>(ToPaneOffset(doc, cut));
  const OwnEdit own(*this);
  QTextCursor cursor(&doc);
  cursor.setPosition(cut, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  shown_from_ = from;
  if (OnFrontDropped) OnFrontDropped(cut);
}

void TLinksRichEdit::Flush() {
  // Screen readers hear each turn once, at its end, not each batch.
  const QuietPanes quiet;
  // While a run goes on, a batch too large for the bound shows only its
  // last lines (the reader cannot read faster), so that the event loop
  // comes back quickly; once the run has ended the document takes in the
  // whole end of the story it can hold.
  const bool running = KeysChoose && !KeysChoose();
  const std::size_t chars = running ? kRunShownChars : kHalfShownChars;
  const std::size_t lines = running ? kRunShownLines : kHalfShownLines;
  const bool refill = short_tail_ && !running;
  if (HasBatch() || refill) {
    QElapsedTimer cost;
    cost.start();
    follower_->BeforeAdding();
    {
      const OwnEdit own(*this);
      // A batch larger than that shows its end only: the rest would leave
      // the document again at once.
      if (refill || story_.size() - shown_to_ > chars || story_lines_ - shown_lines_ > lines) {
        ShowFrom(TailStart(chars, lines));
        short_tail_ = running;
      } else {
        std::size_t from = shown_to_;
        ChooseWrap(from);
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        // A CR shown alone pairs with the LF that came behind it.
        if (from > shown_from_ && IsBreakAt(story_, from - 1)) {
          cursor.deletePreviousChar();
          --from;
        }
        // One edit: the document is laid out once for the whole batch.
        cursor.insertText(PaneString(std::string_view(story_).substr(from)), QTextCharFormat());
        cursor.endEditBlock();
        shown_to_ = story_.size();
        for (const PaneRange& range : pending_bold_) ShowBold(range);
        DropFront();
      }
      pending_bold_.clear();
      shown_lines_ = story_lines_;
    }
    follower_->TextAdded();
    // Only a long last paragraph, laid out whole at every showing, spaces
    // the showings by their cost: a batch of many lines costs as much as
    // its lines, and spacing it so would only make the batches larger.
    show_interval_ms_ =
        document()->lastBlock().length() >= kLongParagraph
            ? static_cast<int>(std::clamp<qint64>(kShowCostFactor * cost.elapsed(), kShowIntervalMs,
                                                  kMaxShowIntervalMs))
            : kShowIntervalMs;
    // The document's edits moved its cursor.
    selection_shown_ = false;
  }
  if (!selection_shown_) ShowSelection();
}

void TLinksRichEdit::Recount() {
  story_lines_ = 1;
  last_paragraph_ = 0;
  for (std::size_t at = story_.find("\r\n"); at != std::string::npos;
       at = story_.find("\r\n", at + 2)) {
    ++story_lines_;
    last_paragraph_ = at + 2;
  }
}

void TLinksRichEdit::TakeDocument() {
  story_ = PaneText(*document());
  Recount();
  shown_from_ = 0;
  shown_to_ = story_.size();
  shown_lines_ = story_lines_;
  short_tail_ = false;
  ForgetBold();
  pending_bold_.clear();
  const QTextCursor cursor = textCursor();
  const std::int32_t start = StoryOffset(cursor.selectionStart());
  selection_ = {start, StoryOffset(cursor.selectionEnd()) - start};
  selection_shown_ = true;
}

void TLinksRichEdit::DropBatch() {
  story_.resize(shown_to_);
  Recount();
  shown_lines_ = story_lines_;
  pending_bold_.clear();
  selection_ = ClampSelection(selection_.start, selection_.length, Length());
  selection_shown_ = true;
}

void TLinksRichEdit::ShowSelection() {
  selection_shown_ = true;
  const OwnEdit own(*this);
  QTextCursor cursor(document());
  cursor.setPosition(ShownPosition(std::int64_t{selection_.start} + selection_.length));
  cursor.setPosition(ShownPosition(selection_.start), QTextCursor::KeepAnchor);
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
