// What screen readers see of the window (through Qt's accessibility, AT-SPI
// on Linux): the main window as a frame; the story pane's live choices as
// link objects, each named by its caption with a press action that follows
// it as a click does and focused when Tab marks it; the log pane's text;
// and one announcement of each new turn's text instead of every piece the
// panes take in and every hover selection.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace beresta {

// Installs the interfaces of the window's own widgets; once per program.
void InstallAccessibility();

// A live choice for screen readers: an invisible, mouse-transparent widget
// over its caption in the pane.
class ChoiceLink : public QWidget {
 public:
  ChoiceLink(QWidget* pane, std::size_t link, QString caption, std::function<void()> press);
  std::size_t Link() const { return link_; }
  const QString& Caption() const { return caption_; }
  void Press();
  bool Marked() const { return marked_; }
  // Tab marked it (or the mark moved on): the focus of screen readers
  // follows.
  void SetMarked(bool marked);

 private:
  std::size_t link_;
  QString caption_;
  std::function<void()> press_;
  bool marked_ = false;
};

// While one lives, the text the panes take in and the selections the
// program makes in them are not told to screen readers one by one; the
// window announces each turn once instead.
class QuietPanes {
 public:
  QuietPanes();
  ~QuietPanes();
  QuietPanes(const QuietPanes&) = delete;
  QuietPanes& operator=(const QuietPanes&) = delete;
  // The panes whose text events are held back.
  static void AddPane(QObject* pane);
};

// Tells screen readers of text new in a pane, once.
void AnnounceText(QWidget* pane, int position, const QString& text);

}  // namespace beresta
