// Helpers shared by the window's test suites: quests written as the player
// reads them, a scratch working directory, the mouse over a character and a
// shown window.
#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

// A condition waited for may come late on a machine whose every core is
// busy (and under the sanitizers); the bound only ends a test that would
// otherwise hang, so it is generous.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 60000)
#define QTRY_VERIFY2(expr, messageExpression) \
  QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 60000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), 60000)

#include "window/form1.h"
#include "window/links_rich_edit.h"

namespace beresta::testing {

// UTF-8 text of a test to the Windows-1251 bytes the core works in.
std::string Cp(const QString& text);
// Windows-1251 bytes to text for comparisons and messages.
QString Utf(const std::string& bytes);

// A quest file from lines given as text: Windows-1251, CR LF breaks.
void WriteQuest(const QString& path, const QStringList& lines);

// Makes a fresh temporary directory the working directory for its lifetime,
// with the window's settings file and the user's data folder in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
  QByteArray previous_settings_;
  QByteArray previous_data_;
};

// A viewport point inside the character at a pane offset, the given fraction
// of its width from its left edge; right of the line's end for a break.
QPoint PointInChar(TLinksRichEdit& pane, int offset, double fraction = 0.5);
// Scrolls the character into view and moves the mouse there.
void HoverChar(TLinksRichEdit& pane, int offset, double fraction = 0.5);
// Presses and releases a mouse button where the mouse was last moved to.
void ClickWhereHovered(TLinksRichEdit& pane, Qt::MouseButton button = Qt::LeftButton);

// Shows both panes' batches and lets the widgets take in what that posted
// (the views' jumps to the end, layout, palette changes): afterwards they
// are read as the player would see them, with no wait for a time.
void Settle(TForm1& form);

// Message rounds at every message place of a run, so that input a test
// queued is handled at the run's next place, however fast the machine is.
void DriveRounds(TForm1& form);

// The window, shown, in a scratch working directory of its own, its message
// rounds driven by the test.
struct Window {
  explicit Window(const QString& quest_file = "test.qst") : form(quest_file.toStdString()) {
    DriveRounds(form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("window not exposed");
  }
  QString Story() { return Utf(form.host().StoryText()); }
  QString Log() { return Utf(form.host().LogText()); }
  void Load() { QTest::mouseClick(form.Button3, Qt::LeftButton); }
  const TLink& Link(int i) { return form.Memo2->LinkList.at(static_cast<std::size_t>(i)); }
  // The real mouse path: a move onto the caption's second character, then a
  // press and release there.
  void ClickLink(int i, Qt::MouseButton button = Qt::LeftButton) {
    HoverChar(*form.Memo2, Link(i).LinkStart + 1);
    ClickWhereHovered(*form.Memo2, button);
  }
  void Activate() {
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) qFatal("window not active");
  }
  ScratchDir dir;
  TForm1 form;
};

// A quest that shows the link "Side", prints "before" and then loops until
// the link's location (stop=1, then `side`) ends it; loaded again once
// stopped, it prints "nested load".
QStringList LoopUntilStopped(const QStringList& side = {"pln side", "end"});
// A quest that shows the link "Side", prints "before" and loops for ever;
// the link's location prints "side" and loops for ever too.
QStringList Endless();
// Ends the loop from outside, should the test's own way never come, so that
// the test fails instead of hanging: later than any wait for a condition
// (a minute), so that a loaded machine never meets it in a passing test.
void StopAfterAWhile(TForm1& form);
// Whether the story, the batch included, holds the text.
bool Printed(TForm1& form, const char* text);

// Runs `act` once, from inside message processing, as soon as `ready` holds.
class WhenReady : public QObject {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> act)
      : ready_(std::move(ready)), act_(std::move(act)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (done || !ready_()) return;
      done = true;
      timer_.stop();
      act_();
    });
    timer_.start(0);
  }
  bool done = false;

 private:
  std::function<bool()> ready_;
  std::function<void()> act_;
  QTimer timer_;
};

}  // namespace beresta::testing
