#include "window/reading_view.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <algorithm>

#include "base/limits.h"
#include "host/hot_link.h"
#include "window/accessibility.h"
#include "window/end_follower.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;
constexpr int kMaxSeparatorCaption = 80;
const QString kChoiceScheme = QStringLiteral("choice:");

// The story pane's text between two of its positions.
QString StoryText(const QTextDocument& doc, int from, int to) {
  if (to <= from) return {};
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

}  // namespace

ReadingView::ReadingView(TLinksRichEdit* story, Host& host, QWidget* parent)
    : QTextEdit(parent), story_(story), host_(host), follower_(new EndFollower(this)) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  viewport()->setMouseTracking(true);
  setAccessibleName(Ui::tr("История"));
  // Text that leaves the story pane (a restore, a restart) is drawn anew;
  // text added to it, at the next sync.
  connect(story_->document(), &QTextDocument::contentsChange, this,
          [this](int, int removed, int added) {
            if (removed > added) reset_ = story_reset_ = true;
            if (sync_scheduled_) return;
            sync_scheduled_ = true;
            QTimer::singleShot(0, this, [this] {
              sync_scheduled_ = false;
              Sync();
            });
          });
}

void ReadingView::ApplyStyle(const ReadingStyle& style, int zoom, const ReadingColours& colours) {
  style_ = style;
  colours_ = colours;
  const QFont font = ReadingFont(style, zoom);
  document()->setDefaultFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, colours.page);
  palette.setColor(QPalette::Window, colours.page);
  palette.setColor(QPalette::Text, colours.text);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, colours.selection);
    palette.setColor(group, QPalette::HighlightedText, colours.text);
  }
  setPalette(palette);
  viewport()->setAutoFillBackground(true);

  const qreal em = QFontMetricsF(font).height();
  plain_ = QTextCharFormat();
  plain_.setForeground(colours.text);
  link_ = plain_;
  link_.setForeground(colours.link);
  link_.setAnchor(true);
  number_ = link_;
  number_.setFontWeight(QFont::DemiBold);
  separator_ = plain_;
  separator_.setForeground(colours.muted);
  separator_.setFontItalic(true);
  separator_.setFontPointSize(font.pointSizeF() * 0.85);
  body_ = QTextBlockFormat();
  body_.setLineHeight(style.spacing, QTextBlockFormat::ProportionalHeight);
  body_.setBottomMargin(em * 0.15);
  separator_block_ = QTextBlockFormat();
  separator_block_.setAlignment(Qt::AlignHCenter);
  // The line spacing of the story lines leaves room below each; the
  // separator's own stays close to the turn it opens.
  separator_block_.setTopMargin(em * 0.7);
  separator_block_.setBottomMargin(em * 0.45);
  reset_ = true;
  FitMargins();
  Sync();
}

void ReadingView::NoteClick(std::size_t followed) {
  story_->Flush();
  if (followed >= story_->LinkList.size()) return;
  const QTextDocument& doc = *story_->document();
  const TLink& link = story_->LinkList[followed];
  const int from = story_->ShownPosition(link.LinkStart);
  const int to =
      story_->ShownPosition(std::int64_t{link.LinkStart} + std::max(link.LinkLength - 1, 0));
  QString caption = StoryText(doc, from, to).replace(QChar(kBreak), QChar(' ')).simplified();
  if (caption.size() > kMaxSeparatorCaption) caption = caption.left(kMaxSeparatorCaption) + "…";
  const int at = doc.characterCount() - 1;
  // A turn taken back and made anew: its old separator goes.
  while (!marks_.empty() && marks_.back().at > at) marks_.pop_back();
  marks_.push_back({at, caption});
  reveal_pending_ = true;
}

void ReadingView::Restored(bool stepped) {
  if (!stepped) marks_.clear();
  // A turn that began where the restored text ends was taken back too.
  const int end = story_->document()->characterCount() - 1;
  while (!marks_.empty() && marks_.back().at >= end) marks_.pop_back();
  reset_ = true;
  Sync();
}

void ReadingView::StoryFrontDropped(int positions) {
  // The story pane's positions moved back; the view is drawn anew from its
  // document's start (the change itself said so).
  for (Mark& mark : marks_)
    mark.at = positions == TLinksRichEdit::kAllShown ? -1 : mark.at - positions;
  marks_.erase(std::remove_if(marks_.begin(), marks_.end(), [](const Mark& m) { return m.at < 0; }),
               marks_.end());
  reset_ = story_reset_ = true;
}

void ReadingView::Reset() {
  reset_ = false;
  if (story_reset_) base_ = 0;
  story_reset_ = false;
  // First: clearing moves the scroll bar, whose handlers read the choices
  // shown, which must not name places of the text that goes.
  extras_.clear();
  shown_.clear();
  document()->clear();
  QTextCursor cursor(document());
  cursor.setBlockFormat(body_);
  cursor.setBlockCharFormat(plain_);
  lead_ = 0;
  if (base_ > 0 || story_->ShownFrom() > 0) {
    // The story's start is left to the classic view while it holds it, and
    // to the saved text once the story outgrew what either view shows.
    cursor.setBlockFormat(separator_block_);
    cursor.insertText(
        story_->ShownFrom() > 0
            ? Ui::tr("Начало истории — в сохранённом тексте (Файл → Сохранить текст…)")
            : Ui::tr("Начало истории — в классическом виде (Вид → Классический вид)"),
        separator_);
    cursor.insertBlock(body_, plain_);
    lead_ = cursor.position();
  }
  marks_shown_ = static_cast<std::size_t>(
      std::find_if(marks_.begin(), marks_.end(), [this](const Mark& m) { return m.at >= base_; }) -
      marks_.begin());
  mirrored_ = base_;
  turn_start_ = -1;
}

std::vector<ReadingView::Choice> ReadingView::WantedChoices() const {
  const QTextDocument& doc = *story_->document();
  const int end = doc.characterCount() - 1;
  std::vector<Choice> wanted;
  int number = 0;
  for (const std::size_t index : story_->Choices()) {
    ++number;
    const TLink& link = story_->LinkList[index];
    Choice choice;
    choice.link = index;
    choice.number = number;
    choice.story_from = story_->ShownPosition(link.LinkStart);
    choice.story_to = story_->ShownPosition(std::int64_t{link.LinkStart} + link.LinkLength - 1);
    // Text not in the document yet: shown once it is; text before the
    // view's start, or gone from the story pane's document, is not shown.
    if (link.LinkStart < story_->ShownFrom()) continue;
    if (choice.story_from >= end || choice.story_to <= choice.story_from) continue;
    if (choice.story_from < base_) continue;
    wanted.push_back(choice);
  }
  return wanted;
}

void ReadingView::SetActive(bool active) {
  active_ = active;
  reset_ = true;
  if (active) {
    Sync();
    return;
  }
  const QuietPanes quiet;
  Reset();
  reset_ = true;
}

void ReadingView::Sync() {
  if (!active_) return;
  const QuietPanes quiet;
  if (reset_) Reset();
  const int end = story_->document()->characterCount() - 1;
  if (end - base_ > limits::kReadingViewChars) {
    // The oldest half goes, from a line's start where there is one near:
    // the view is drawn anew once for every half of its bound the story
    // grows, so its cost stays in proportion to the text.
    const int from = end - limits::kReadingViewChars / 2;
    const int line = story_->document()->findBlock(from).position();
    base_ = line > base_ ? line : from;
    Reset();
  }
  std::vector<Choice> wanted = WantedChoices();
  // What is shown stays where it is as long as the choices shown are still
  // the first ones wanted; only text behind it is drawn then.
  bool kept = host_.LinkEpoch() == epoch_ && wanted.size() >= shown_.size();
  for (std::size_t i = 0; kept && i < shown_.size(); ++i)
    kept = shown_[i].link == wanted[i].link && shown_[i].number == wanted[i].number &&
           shown_[i].story_from == wanted[i].story_from && shown_[i].story_to == wanted[i].story_to;
  int cut = std::max(mirrored_, base_);
  if (!kept)
    for (const Choice& choice : shown_) cut = std::min(cut, choice.story_from);
  for (std::size_t i = kept ? shown_.size() : 0; i < wanted.size(); ++i)
    cut = std::min(cut, wanted[i].story_from);
  if (marks_shown_ < marks_.size()) cut = std::min(cut, marks_[marks_shown_].at);
  epoch_ = host_.LinkEpoch();
  if (cut >= end && kept && wanted.size() == shown_.size() && marks_shown_ == marks_.size()) {
    ShowHover();
    return;
  }
  follower_->BeforeAdding();
  // Only the choices from the cut on are drawn again.
  wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                              [cut](const Choice& c) { return c.story_from < cut; }),
               wanted.end());
  const QTextDocument& story = *story_->document();
  const int view_cut = ViewPosition(cut);
  QTextCursor cursor(document());
  cursor.setPosition(view_cut);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  extras_.erase(
      std::find_if(extras_.begin(), extras_.end(), [cut](const Extra& e) { return e.at >= cut; }),
      extras_.end());
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                              [cut](const Choice& c) { return c.story_from >= cut; }),
               shown_.end());
  marks_shown_ = static_cast<std::size_t>(
      std::find_if(marks_.begin(), marks_.end(), [cut](const Mark& m) { return m.at >= cut; }) -
      marks_.begin());
  if (turn_start_ >= view_cut) turn_start_ = -1;

  // The events in the text from the cut: a choice ends, a turn begins, a
  // choice begins, in this order where they meet.
  struct Event {
    int at;
    int kind;  // 0 end of a choice, 1 separator, 2 start of a choice
    std::size_t index;
  };
  std::vector<Event> events;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    events.push_back({wanted[i].story_from, 2, i});
    events.push_back({std::min(wanted[i].story_to, end), 0, i});
  }
  for (std::size_t i = marks_shown_; i < marks_.size() && marks_[i].at <= end; ++i)
    events.push_back({marks_[i].at, 1, i});
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.at != b.at ? a.at < b.at : a.kind < b.kind;
  });
  const QString text = StoryText(story, cut, end);
  int at = cut;
  std::vector<std::size_t> open;  // the choices whose caption is being drawn
  auto format = [&] {
    if (open.empty()) return plain_;
    QTextCharFormat f = link_;
    f.setAnchorHref(kChoiceScheme + QString::number(wanted[open.back()].link));
    return f;
  };
  // A separator in the middle of a line (the story's lines begin with their
  // break) stays open until the text behind it comes: its break then
  // starts the turn's first line.
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t open_separator = kNone;  // its place in extras_
  auto close_separator = [&](bool take_break) {
    if (open_separator == kNone) return;
    cursor.insertBlock(body_, plain_);
    if (!take_break) ++extras_[open_separator].length;
    open_separator = kNone;
  };
  auto copy_to = [&](int to) {
    if (to <= at) return;
    QString piece = text.mid(at - cut, to - at);
    const bool on_break = piece.front() == QChar(kBreak);
    if (open_separator != kNone) {
      close_separator(on_break);
      if (on_break) piece.remove(0, 1);
    }
    if (!piece.isEmpty()) cursor.insertText(piece, format());
    at = to;
  };
  for (const Event& event : events) {
    copy_to(event.at);
    if (event.kind == 1) {  // a separator: its index is a mark's
      close_separator(false);
      const int before = cursor.position();
      const bool left_open = InsertSeparator(cursor, marks_[event.index].caption);
      extras_.push_back({event.at, cursor.position() - before});
      if (left_open) open_separator = extras_.size() - 1;
      ++marks_shown_;
      continue;
    }
    Choice& choice = wanted[event.index];
    if (event.kind == 0) {
      open.erase(std::remove(open.begin(), open.end(), event.index), open.end());
      choice.to = cursor.position();
      shown_.push_back(choice);
    } else {
      close_separator(false);
      choice.from = cursor.position();
      QTextCharFormat f = number_;
      f.setAnchorHref(kChoiceScheme + QString::number(choice.link));
      const QString number = QString::number(choice.number) + QStringLiteral(". ");
      cursor.insertText(number, f);
      extras_.push_back({event.at, static_cast<int>(number.size())});
      choice.caption_from = cursor.position();
      open.push_back(event.index);
    }
  }
  copy_to(end);
  cursor.endEditBlock();
  std::sort(shown_.begin(), shown_.end(),
            [](const Choice& a, const Choice& b) { return a.number < b.number; });
  mirrored_ = end;
  follower_->TextAdded();
  ShowHover();
  if (OnChoicesChanged) OnChoicesChanged();
}

bool ReadingView::InsertSeparator(QTextCursor& cursor, const QString& caption) {
  const bool at_start = cursor.atBlockStart();
  if (at_start)
    cursor.setBlockFormat(separator_block_);
  else
    cursor.insertBlock(separator_block_, separator_);
  turn_start_ = cursor.block().position();
  cursor.insertText(QStringLiteral("· %1 ·").arg(caption), separator_);
  if (!at_start) return true;
  cursor.insertBlock(body_, plain_);
  return false;
}

int ReadingView::ViewPosition(int story_position) const {
  int position = story_position - base_ + lead_;
  for (const Extra& extra : extras_) {
    if (extra.at >= story_position) break;
    position += extra.length;
  }
  return position;
}

void ReadingView::RevealTurn() {
  if (!reveal_pending_) return;
  reveal_pending_ = false;
  if (turn_start_ < 0) return;
  const QTextBlock block = document()->findBlock(turn_start_);
  const qreal top = document()->documentLayout()->blockBoundingRect(block).top();
  const qreal bottom = document()->documentLayout()->documentSize().height();
  // A turn that fits is seen whole at the end; a longer one is read from
  // its start.
  if (bottom - top <= viewport()->height()) return;
  QTimer::singleShot(0, this, [this, top] {
    verticalScrollBar()->setValue(static_cast<int>(top) - fontMetrics().height());
  });
}

int ReadingView::MarkedChoice() const {
  const int marked = story_->MarkedLink();
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (static_cast<int>(shown_[i].link) == marked) return static_cast<int>(i);
  return -1;
}

void ReadingView::ShowHover() {
  // The story pane's hot links (the highlight the specified pane shows as
  // its selection) and the choice Tab marked are drawn as a hover.
  QList<ExtraSelection> hover;
  const bool current = host_.LinkEpoch() == epoch_;
  const int marked = MarkedChoice();
  for (std::size_t i = 0; current && i < shown_.size(); ++i) {
    const Choice& choice = shown_[i];
    const bool hot = choice.link < story_->LinkList.size() && story_->LinkList[choice.link].IsHot;
    if (!hot && static_cast<int>(i) != marked) continue;
    ExtraSelection selection;
    selection.cursor = QTextCursor(document());
    selection.cursor.setPosition(choice.from);
    selection.cursor.setPosition(choice.to, QTextCursor::KeepAnchor);
    selection.format.setBackground(colours_.hover);
    selection.format.setFontUnderline(true);
    hover << selection;
  }
  setExtraSelections(hover);
  viewport()->setCursor(hover.isEmpty() || marked >= 0 ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

QPoint ReadingView::PointOfChoice(const Choice& choice) const {
  QTextCursor cursor(document());
  cursor.setPosition((choice.caption_from + choice.to) / 2);
  return cursorRect(cursor).center();
}

QString ReadingView::CaptionOf(const Choice& choice) const {
  QTextCursor cursor(document());
  cursor.setPosition(choice.caption_from);
  cursor.setPosition(choice.to, QTextCursor::KeepAnchor);
  return cursor.selectedText().replace(QChar(kBreak), QChar(' '));
}

void ReadingView::Hover(QPoint point) {
  const QString href = anchorAt(point);
  std::int32_t position = TLinksRichEdit::kNoChar;
  if (href.startsWith(kChoiceScheme) && host_.LinkEpoch() == epoch_) {
    bool ok = false;
    const std::size_t index = href.mid(kChoiceScheme.size()).toULongLong(&ok);
    // Where the specified pane's mouse makes this link hot: its caption's
    // second character.
    if (ok && index < story_->LinkList.size()) position = story_->LinkList[index].LinkStart + 1;
  }
  story_->MouseCharPos = position;
  story_->UpdateHotLink();
  story_->Flush();
  ShowHover();
}

void ReadingView::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  // A drag that selects text does not hover.
  if (event->buttons() != Qt::NoButton && !swallow_release_) return;
  Hover(event->position().toPoint());
}

void ReadingView::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void ReadingView::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(event, true);
}

void ReadingView::Press(QMouseEvent* event, bool double_click) {
  // As in the story pane: a press on a hot link is a click, anything else
  // may start a selection; the mouse-down handler sees every press.
  const bool on_link = FirstHotLink(story_->LinkList) >= 0;
  swallow_release_ = on_link;
  if (!on_link && double_click)
    QTextEdit::mouseDoubleClickEvent(event);
  else if (!on_link)
    QTextEdit::mousePressEvent(event);
  if (story_->OnMouseDown) story_->OnMouseDown(event->button(), event->position().toPoint());
}

void ReadingView::mouseReleaseEvent(QMouseEvent* event) {
  if (swallow_release_) {
    if (event->buttons() == Qt::NoButton) swallow_release_ = false;
    return;
  }
  QTextEdit::mouseReleaseEvent(event);
}

void ReadingView::leaveEvent(QEvent* event) {
  // The hot flags stay as the last movement left them, as the story pane's
  // do.
  QTextEdit::leaveEvent(event);
}

bool ReadingView::focusNextPrevChild(bool next) {
  if (hasFocus() && story_->StepMark(next)) {
    ShowHover();
    const int marked = MarkedChoice();
    if (marked >= 0) {
      QTextCursor cursor(document());
      cursor.setPosition(shown_[static_cast<std::size_t>(marked)].from);
      setTextCursor(cursor);
      ensureCursorVisible();
    }
    if (OnMarkChanged) OnMarkChanged(story_->MarkedLink());
    return true;
  }
  if (story_->MarkedLink() >= 0) {
    story_->MarkLink(-1);
    ShowHover();
    if (OnMarkChanged) OnMarkChanged(-1);
  }
  return QTextEdit::focusNextPrevChild(next);
}

void ReadingView::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  const std::vector<std::size_t> choices = story_->Choices();
  if (choices.empty()) return;
  if (event->reason() == Qt::TabFocusReason)
    story_->MarkLink(static_cast<int>(choices.front()));
  else if (event->reason() == Qt::BacktabFocusReason)
    story_->MarkLink(static_cast<int>(choices.back()));
  else
    return;
  ShowHover();
  if (OnMarkChanged) OnMarkChanged(story_->MarkedLink());
}

void ReadingView::keyPressEvent(QKeyEvent* event) {
  const int marked = story_->MarkedLink();
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && marked >= 0) {
    story_->ChooseLink(static_cast<std::size_t>(marked));
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void ReadingView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  FitMargins();
}

void ReadingView::FitMargins() {
  // The measure, centred; at least two characters of margin on a narrow
  // window.
  const QFontMetricsF metrics(document()->defaultFont());
  const qreal column = style_.measure * metrics.averageCharWidth();
  const qreal side = std::max(metrics.averageCharWidth() * 2, (viewport()->width() - column) / 2);
  QTextFrameFormat frame = document()->rootFrame()->frameFormat();
  if (qAbs(frame.leftMargin() - side) < 0.5 && frame.topMargin() > 0) return;
  frame.setLeftMargin(side);
  frame.setRightMargin(side);
  frame.setTopMargin(metrics.height() * 1.2);
  frame.setBottomMargin(metrics.height() * 2);
  document()->rootFrame()->setFrameFormat(frame);
}

}  // namespace beresta
