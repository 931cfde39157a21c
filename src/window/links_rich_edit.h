// The story pane: a rich text view that knows which ranges of its text are
// links, marks the one under the mouse hot and highlights it. It is built on
// the plain-text layout, which lays out only the paragraphs it shows (a long
// story costs nothing until it is scrolled through); bold is kept as the
// characters' format. Its text operations speak in pane offsets (a line
// break counts two), as the core does.
#pragma once

#include <QPlainTextEdit>
#include <QPoint>
#include <QTextBlock>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/pane_lines.h"

namespace beresta {

class EndFollower;

class TLinksRichEdit : public QPlainTextEdit {
 public:
  explicit TLinksRichEdit(QWidget* parent = nullptr);

  std::vector<TLink> LinkList;
  std::int32_t MouseCharPos = 0;

  // The host whose link list and selection UpdateHotLink works on.
  void SetHost(Host* host) { host_ = host; }
  // Called for every mouse button pressed over the pane, after the pane's own
  // handling; the point is in viewport coordinates.
  std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
  // Whether the keys choose now (Tab marks, Enter follows): not while a run
  // goes on, which would take them for choices the player has not seen.
  std::function<bool()> KeysChoose;

  void UpdateHotLink();

  // Appends, selections and bold wait in a batch and reach the widget all at
  // once at the next Flush: laying the document out per line would cost
  // more than the line. Everything read through these operations sees the
  // batch as if it were applied, offsets and selection included.
  std::int32_t AppendLine(std::string_view bytes);
  void Append(std::string_view bytes);
  std::string Text() const;
  // Clamped to the text; the caret stays at the start so that showing it
  // never scrolls away from the mouse.
  void Select(std::int32_t start, std::int32_t length);
  void BoldSelection();
  // The plain format over the whole text, the batch included.
  void DropBold();
  std::int32_t SelectionStart() const;
  std::int32_t SelectionLength() const;
  // Puts the batch into the document and shows the selection; done some
  // milliseconds after the batch began (at the message processing that
  // comes then), at the end of an event, before a modal box and before the
  // widget's geometry is asked.
  void Flush();
  // The batch is shown this long after it began at the least; longer when
  // showing took long (a long paragraph is laid out whole at each showing),
  // so that the run keeps most of the time.
  static constexpr int kShowIntervalMs = 40;
  static constexpr int kMaxShowIntervalMs = 10000;
  static constexpr int kShowCostFactor = 4;
  // A paragraph this long is wrapped anywhere, not at word boundaries: the
  // layout looks back for a boundary in a long word at every line, which
  // for a megabyte without a space takes seconds. Readers' paragraphs are
  // far shorter; the pane wraps at words again once its text is short.
  static constexpr int kLongParagraph = 20000;
  bool WrapsAnywhere() const { return wrap_anywhere_; }
  // Whether appends wait in the batch.
  bool HasBatch() const { return !pending_.isEmpty(); }
  // Drops the batch, for a document replaced whole.
  void DropBatch();
  // The bold ranges, sorted and merged, within paragraphs as the document
  // shows them: all bold comes through BoldSelection or MakeBold, so they
  // are kept as they are made rather than read from every fragment.
  std::vector<PaneRange> BoldRanges();
  // Bold on a range, at once in the document.
  void MakeBold(PaneRange range);
  // After the document was cleared.
  void ForgetBold() { bold_.clear(); }

  // The character under a viewport point: the one whose glyph box holds it,
  // or the line break in the box just behind a paragraph's last character;
  // kNoChar elsewhere, which no link contains.
  static constexpr std::int32_t kNoChar = -1;
  std::int32_t CharFromPos(QPoint point) const;
  // Scrolls so that the character at a pane offset is in view.
  void ScrollToOffset(std::int32_t offset);
  // The viewport point in the middle of the character at a pane offset.
  QPoint PointOfChar(std::int32_t offset);

  // What a screen reader says of the pane while no link is marked.
  static QString Description();
  // Indexes of the live links that have a caption (more than the break
  // behind it): the ones the keyboard chooses from.
  std::vector<std::size_t> Choices() const;
  // The keyboard's way to a link, exactly the mouse's: the hover at the
  // caption's second character, then the mouse-down handler.
  void ChooseLink(std::size_t index);
  // The link that Tab marked for Enter, or -1. Following a link ends the
  // mark with the list.
  int MarkedLink() const;
  void MarkLink(int index);
  // Marks the next (or the previous) choice after the marked one, the first
  // (or the last) when none is; false past either end, the mark unchanged.
  bool StepMark(bool next);
  // Called when the mark changes, with the marked link or -1.
  std::function<void(int)> OnMarked;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;  // MouseMove
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Tab and Shift+Tab step through the choices before leaving the pane.
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Press(QMouseEvent* event, bool double_click);
  // The caption's boxes in viewport coordinates, one per line it covers;
  // only on the lines in view.
  QList<QRectF> CaptionBoxes(const TLink& link) const;
  // The top of a paragraph in viewport coordinates while it is in view.
  std::optional<qreal> BlockTop(const QTextBlock& block) const;
  // Scrolls so that the paragraph is in view.
  void ScrollToBlock(const QTextBlock& block);
  void ShowMark();

  // The batch (links_rich_edit_batch.cpp).
  struct Piece {
    int from;  // Qt positions within pending_
    int to;
  };
  // The document's pane length and Qt end position (as they were when the
  // batch began).
  std::int32_t CommittedLength() const;
  int CommittedEnd() const;
  std::int32_t Length() const;
  bool BatchAtLineStart() const;
  void BeginBatch();
  void ClearPending();
  static constexpr qsizetype kKeptBatchRoom = qsizetype{1} << 20;  // characters
  // Past the window's bounds of its story (limits.h) an append throws
  // std::bad_alloc, as if the allocation had failed, before the widgets' own
  // allocations fail unchecked: the event ends with "Out of memory".
  void CheckRoom(std::string_view bytes, bool line_break) const;
  std::size_t LastParagraphLength() const;
  void AddPending(std::string_view bytes);
  void AddPendingBreak();
  // After text went into the batch at Qt position `end`.
  void PendingAdded(int end);
  // Qt positions over the document followed by the batch.
  int QtPosition(std::int64_t offset) const;
  std::int32_t PaneOffset(int position) const;
  void ScheduleFlush();
  void ShowSelection(int anchor, int position);

  QString pending_;                  // pane text not yet in the document
  int base_end_ = 0;                 // the document's end while there is a batch
  std::int32_t base_length_ = 0;     // its pane length then
  std::vector<int> pending_breaks_;  // where its line breaks are
  std::vector<Piece> pending_bold_;
  bool selection_pending_ = false;
  int selection_anchor_ = 0;  // Qt positions, of the batch's selection
  int selection_position_ = 0;
  std::int32_t selection_start_ = 0;  // the same in pane offsets
  std::int32_t selection_length_ = 0;
  bool flush_scheduled_ = false;
  int show_interval_ms_ = kShowIntervalMs;
  bool wrap_anywhere_ = false;
  // Wraps anywhere while a paragraph of the document, or of the batch about
  // to go in, is long.
  void ChooseWrap();
  std::vector<PaneRange> bold_;  // pane ranges, breaks included
  std::size_t bold_merged_ = 0;  // how many of them are merged already

  Host* host_ = nullptr;
  EndFollower* follower_;
  bool swallow_release_ = false;  // the press went to a link
  bool selecting_ = false;        // a button is down since a press off the links
  int mark_ = -1;
  std::uint64_t mark_epoch_ = 0;  // the link list's epoch when marked
};

}  // namespace beresta
