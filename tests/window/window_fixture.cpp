#include "window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "host/cp1251.h"
#include "runtime/engine_test_access.h"
#include "window/pane_text.h"

namespace beresta::testing {
namespace {
QPoint last_hover;
}

std::string Cp(const QString& text) {
  std::string bytes;
  if (!Utf8ToCp1251(text.toStdString(), bytes)) qFatal("test text has no Windows-1251 form");
  return bytes;
}

QString Utf(const std::string& bytes) {
  return QString::fromStdString(Cp1251ToUtf8(bytes));
}

void WriteQuest(const QString& path, const QStringList& lines) {
  std::string bytes;
  for (const QString& line : lines) bytes += Cp(line) + "\r\n";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the quest");
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

ScratchDir::ScratchDir()
    : previous_(QDir::currentPath()),
      previous_settings_(qgetenv("BERESTA_SETTINGS")),
      previous_data_(qgetenv("XDG_DATA_HOME")) {
  if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) qFatal("no scratch directory");
  qputenv("BERESTA_SETTINGS", Path("settings.ini").toLocal8Bit());
  // The user's data folder (autosaves) too.
  qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
}

ScratchDir::~ScratchDir() {
  QDir::setCurrent(previous_);
  qputenv("BERESTA_SETTINGS", previous_settings_);
  qputenv("XDG_DATA_HOME", previous_data_);
}

QPoint PointInChar(TLinksRichEdit& pane, int offset, double fraction) {
  // On the pane as the player sees it, its batch shown.
  pane.Flush();
  // From the caret rectangles on both sides of the character, independent of
  // the pane's own hit testing.
  QTextCursor cursor(pane.document());
  cursor.setPosition(pane.ShownPosition(offset));
  const QRect left = pane.cursorRect(cursor);
  int right = left.x() + 2 * pane.fontMetrics().averageCharWidth();
  if (!cursor.atBlockEnd()) {
    cursor.movePosition(QTextCursor::NextCharacter);
    right = pane.cursorRect(cursor).x();
  }
  // Whole pixels off the cell's edges, where glyph positions round either way.
  const int width = right - left.x();
  int x = left.x() + static_cast<int>(width * fraction);
  if (width >= 3) x = std::clamp(x, left.x() + 1, right - 1);
  return QPoint(x, left.center().y());
}

void HoverChar(TLinksRichEdit& pane, int offset, double fraction) {
  // Where the player would see it: the pane tells only the characters in
  // view under the mouse.
  pane.ScrollToOffset(offset);
  last_hover = PointInChar(pane, offset, fraction);
  // Sent directly: QTest moves the system cursor instead, which sends
  // nothing when the cursor is already there.
  QWidget* viewport = pane.viewport();
  QMouseEvent move(QEvent::MouseMove, last_hover, viewport->mapToGlobal(last_hover), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

void Settle(TForm1& form) {
  form.host().FlushPanes();
  // Twice: what the first pass handles posts more (a jump to the end after
  // the layout grew the range).
  for (int i = 0; i < 2; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void DriveRounds(TForm1& form) {
  form.host().Clock().SetPace(MessageClock::Pace::kEveryPlace);
}

QStringList LoopUntilStopped(const QStringList& side) {
  QStringList quest = {":start",
                       "if stop=1 then goto nested",
                       "btn side, Side",
                       "pln before",
                       ":loop",
                       "if stop=1 then goto fin",
                       "goto loop",
                       ":fin",
                       "pln done",
                       "end",
                       ":nested",
                       "pln nested load",
                       "end",
                       ":side",
                       "stop=1"};
  return quest << side;
}

QStringList Endless() {
  return {":start", "btn side, Side", "pln before", ":loop",     "goto loop",
          ":side",  "pln side",       ":inner",     "goto inner"};
}

void StopAfterAWhile(TForm1& form) {
  QTimer::singleShot(90000, &form, [&form] {
    EngineTestAccess::variables(form.engine()).SetVariable("stop", Value::String("1"), false);
    form.host().RequestAbort();
  });
}

bool Printed(TForm1& form, const char* text) {
  return form.host().StoryText().find(text) != std::string::npos;
}

void ClickWhereHovered(TLinksRichEdit& pane, Qt::MouseButton button) {
  QTest::mouseClick(pane.viewport(), button, {}, last_hover);
}

}  // namespace beresta::testing
