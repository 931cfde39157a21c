// The reading view: the story pane's text drawn for reading. It mirrors the
// story pane (which stays the game's pane: its text, offsets, selection and
// links are what the quest sees) into a document of its own, where the live
// choices are numbered links, dead choices plain text, and a quiet line
// between turns names the choice taken. The mouse and the keys act through
// the story pane: a hover over a choice is the story pane's hover over the
// caption's second character, a press is its press, Tab marks its choices,
// so a click here is the click the specified pane would take.
#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/host.h"
#include "window/links_rich_edit.h"
#include "window/reading_style.h"

namespace beresta {

class EndFollower;

class ReadingView : public QTextEdit {
 public:
  ReadingView(TLinksRichEdit* story, Host& host, QWidget* parent);

  void ApplyStyle(const ReadingStyle& style, int zoom, const ReadingColours& colours);
  // Before a link is followed: the separator in front of the next turn
  // names its caption.
  void NoteClick(std::size_t followed);
  // After the story pane's text was restored: with `stepped` (a move taken
  // back or made again) the separators of the turns still shown are kept.
  void Restored(bool stepped);
  // After the story pane's document lost its oldest text (that many
  // positions, or TLinksRichEdit::kAllShown).
  void StoryFrontDropped(int positions);
  // Takes in what the story pane shows now; done soon after it changes and
  // at the end of every event, while the view is in use.
  void Sync();
  // Out of use (the specified form shown), the view keeps no copy of the
  // story; back in use, it draws it whole.
  void SetActive(bool active);
  // Brings the newest turn's start into view when the turn does not fit
  // below it.
  void RevealTurn();

  // A live choice as shown: its link's index in the story pane's list, its
  // number and its caption's place in this view's document.
  struct Choice {
    std::size_t link = 0;
    int number = 0;
    int from = 0;          // this document's positions: the number's start,
    int caption_from = 0;  // the caption's start
    int to = 0;            // and its end
    int story_from = 0;    // the story pane's positions of the same
    int story_to = 0;
    bool operator==(const Choice&) const = default;
  };
  const std::vector<Choice>& Choices() const { return shown_; }
  // The viewport point in the middle of a shown choice's caption.
  QPoint PointOfChoice(const Choice& choice) const;
  QString CaptionOf(const Choice& choice) const;
  // Called after every sync, for the links that screen readers see.
  std::function<void()> OnChoicesChanged;
  // Called when the marked choice changes (-1: none).
  std::function<void(int link)> OnMarkChanged;
  // The document's text (tests).
  QString ShownText() const { return document()->toRawText(); }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Extra {
    int at;      // the story pane's position of the character it stands before
    int length;  // characters of its own in this document
  };
  struct Mark {
    int at;  // the story pane's position of the next turn's start
    QString caption;
  };
  void Reset();
  // This document's position of a story pane position.
  int ViewPosition(int story_position) const;
  // Drops this document from a story pane position on and draws the story
  // pane's text from there again.
  void RenderFrom(int story_position);
  // True when the separator's line is left open for the text behind it.
  bool InsertSeparator(QTextCursor& cursor, const QString& caption);
  void Press(QMouseEvent* event, bool double_click);
  void Hover(QPoint point);
  void ShowHover();
  void FitMargins();
  std::vector<Choice> WantedChoices() const;
  int MarkedChoice() const;

  TLinksRichEdit* story_;
  Host& host_;
  EndFollower* follower_;
  ReadingStyle style_;
  ReadingColours colours_;
  QTextCharFormat plain_, link_, number_, separator_;
  QTextBlockFormat body_, separator_block_;
  std::vector<Extra> extras_;  // by `at`
  std::vector<Mark> marks_;    // by `at`
  std::size_t marks_shown_ = 0;
  std::vector<Choice> shown_;
  int mirrored_ = 0;  // the story pane's positions shown so far
  int base_ = 0;      // the story pane's position the view starts at
  int lead_ = 0;      // this document's characters in front of it
  bool story_reset_ = false;
  std::uint64_t epoch_ = 0;
  bool reset_ = true;
  bool active_ = false;
  bool sync_scheduled_ = false;
  bool swallow_release_ = false;
  int turn_start_ = -1;          // this document's position of the newest separator
  bool reveal_pending_ = false;  // a click made a new turn
};

}  // namespace beresta
