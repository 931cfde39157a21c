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
#include <climits>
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

  // The pane keeps the whole story as the core reads it (Windows-1251 bytes,
  // CR LF breaks) and shows its end: the document holds at most
  // limits::kStoryShownChars characters and kStoryShownLines paragraphs of
  // it, so that an endless run costs the window no more than the text it
  // writes. Everything the runtime reads (text, offsets, selection, bold)
  // is answered from the story; appends reach the document at the next
  // Flush, at most half the bound at a time, since laying the document out
  // per line would cost more than the line.
  std::int32_t AppendLine(std::string_view bytes);
  void Append(std::string_view bytes);
  std::string Text() const { return story_; }
  const std::string& Story() const { return story_; }
  // Clamped to the text; the caret stays at the start so that showing it
  // never scrolls away from the mouse. An offset on a break's LF stands
  // behind the break, as the document has no place between CR and LF.
  void Select(std::int32_t start, std::int32_t length);
  void BoldSelection();
  // The plain format over the whole text, the batch included.
  void DropBold();
  std::int32_t SelectionStart() const { return selection_.start; }
  std::int32_t SelectionLength() const { return selection_.length; }
  // Puts what was appended since into the document and shows the
  // selection; done some milliseconds after the first append (at the
  // message processing that comes then), at the end of an event, before a
  // modal box and before the widget's geometry is asked.
  void Flush();
  // The batch is shown this long after it began; longer when the last
  // paragraph is long, which is laid out whole at each showing: then by the
  // showing's cost, so that the run keeps most of the time.
  static constexpr int kShowIntervalMs = 40;
  static constexpr int kMaxShowIntervalMs = 10000;
  static constexpr int kShowCostFactor = 4;
  // What a batch shows at most while a run goes on.
  static constexpr std::size_t kRunShownChars = std::size_t{1} << 15;
  static constexpr std::size_t kRunShownLines = 1024;
  // A paragraph this long is wrapped anywhere, not at word boundaries: the
  // layout looks back for a boundary in a long word at every line, which
  // for a megabyte without a space takes seconds. Readers' paragraphs are
  // far shorter; the pane wraps at words again once its text is short.
  static constexpr int kLongParagraph = 20000;
  bool WrapsAnywhere() const { return wrap_anywhere_; }
  // Whether appends wait to be shown.
  bool HasBatch() const { return shown_to_ < story_.size(); }
  // Drops what was not shown yet, for a document replaced whole.
  void DropBatch();
  // The bold ranges, sorted and merged, within paragraphs as the document
  // shows them: all bold comes through BoldSelection or MakeBold, so they
  // are kept as they are made rather than read from every fragment.
  std::vector<PaneRange> BoldRanges();
  // Bold on a range, at once in the document.
  void MakeBold(PaneRange range);
  // After the document was cleared.
  void ForgetBold() {
    bold_.clear();
    bold_merged_ = 0;
  }

  // Where the document's text begins in the story (0 until the story
  // outgrows what is shown), and the document's position of a story offset
  // (clamped to what is shown).
  std::int64_t ShownFrom() const { return shown_from_; }
  int ShownPosition(std::int64_t offset) const;
  // The story offset of a document position.
  std::int32_t StoryOffset(int position) const;
  // Called when text left the document's front: how many of its positions
  // went, or kAllShown when the document was drawn anew from a later place.
  static constexpr int kAllShown = INT32_MAX;
  std::function<void(int)> OnFrontDropped;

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

  // The story and its showing (links_rich_edit_batch.cpp).
  void ConnectStory();
  std::int32_t Length() const;
  // The story's paragraphs and where its last one begins once bytes are
  // added. Past the window's bounds of its story (limits.h) it throws
  // std::bad_alloc, as if the allocation had failed: the event ends with
  // "Out of memory".
  struct Growth {
    std::size_t lines;
    std::size_t last_paragraph;
  };
  Growth Grown(std::string_view bytes) const;
  void Recount();
  // Bytes onto the story's end; a selection end that lies there moves
  // along, as the document's cursor moves with an insertion at its place.
  void Add(std::string_view bytes);
  // Behind the break when the offset is on a break's LF.
  std::int64_t OnCharacter(std::int64_t offset) const;
  void ScheduleFlush();
  // Where the document begins when it is drawn anew to hold about this many
  // characters and paragraphs of the story's end, at a line's start.
  std::size_t TailStart(std::size_t chars, std::size_t lines) const;
  void ShowFrom(std::size_t from);
  // The document's oldest text out while it holds more than the bound.
  void DropFront();
  // A bold range onto the part of it the document holds.
  void ShowBold(PaneRange range);
  void ShowSelection();
  // Wraps anywhere while a paragraph of the document, or of the text about
  // to go in (the story's from `from` on), is long.
  void ChooseWrap(std::size_t from);
  // The document was changed from outside (its text set or cleared whole):
  // the story becomes its text.
  void TakeDocument();
  // Whether the document changes for the pane's own reasons.
  struct OwnEdit {
    explicit OwnEdit(TLinksRichEdit& pane) : pane_(pane), was_(pane.own_edit_) {
      pane.own_edit_ = true;
    }
    ~OwnEdit() { pane_.own_edit_ = was_; }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;

   private:
    TLinksRichEdit& pane_;
    bool was_;
  };

  std::string story_;               // the whole text, as the core reads it
  std::size_t story_lines_ = 1;     // its paragraphs
  std::size_t last_paragraph_ = 0;  // where its last paragraph begins
  std::size_t shown_from_ = 0;      // the story's part the document holds
  std::size_t shown_to_ = 0;
  std::size_t shown_lines_ = 1;          // the story's paragraphs at the last showing
  PaneRange selection_;                  // story offsets
  bool selection_shown_ = true;          // the document's cursor shows it
  std::vector<PaneRange> pending_bold_;  // bold that reaches past shown_to_
  bool own_edit_ = false;
  bool short_tail_ = false;  // the document holds the last lines of a run only
  bool flush_scheduled_ = false;
  int show_interval_ms_ = kShowIntervalMs;
  bool wrap_anywhere_ = false;
  std::vector<PaneRange> bold_;  // story ranges, breaks included
  std::size_t bold_merged_ = 0;  // how many of them are merged already

  Host* host_ = nullptr;
  EndFollower* follower_;
  bool swallow_release_ = false;  // the press went to a link
  bool selecting_ = false;        // a button is down since a press off the links
  int mark_ = -1;
  std::uint64_t mark_epoch_ = 0;  // the link list's epoch when marked
};

}  // namespace beresta
