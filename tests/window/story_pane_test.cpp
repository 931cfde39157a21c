// The story pane as a reader uses it: reading back while the view stays
// where the reader scrolled it, clicks where no character is, and selecting
// text while links are live.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "window/form1.h"
#include "window/pane_text.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

// A story longer than the pane, with its choice at the end.
QStringList LongStory() {
  QStringList quest = {":s"};
  for (int i = 0; i < 200; ++i) quest << QString("pln line %1").arg(i);
  quest << "btn t, Onwards"
        << "end"
        << ":t"
        << "pln Beyond"
        << "end";
  return quest;
}

void Wheel(QWidget* viewport, int steps) {
  const QPoint at(50, 50);
  for (int i = 0; i < std::abs(steps); ++i) {
    QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, steps > 0 ? 120 : -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  }
}

void MouseTo(QWidget* viewport, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, held,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

}  // namespace

class StoryPaneTest : public QObject {
  Q_OBJECT

 private slots:
  // Scrolled up to read back, the view stays put while the mouse moves
  // (the hot link's selection must not scroll it) and while new text
  // arrives; back at the bottom it follows new text again.
  void viewStaysWhereTheReaderScrolled() {
    Window w;
    WriteQuest("test.qst", LongStory());
    w.Load();
    QScrollBar* bar = w.form.Memo2->verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    QWidget* viewport = w.form.Memo2->viewport();
    Wheel(viewport, 20);
    Settle(w.form);
    const int read_back = bar->value();
    QVERIFY(read_back < bar->maximum());
    for (int dx : {0, 1, 2}) MouseTo(viewport, QPoint(60 + dx, 60));
    Settle(w.form);
    QCOMPARE(bar->value(), read_back);
    // A btn's selection of its caption does not move the view either.
    w.form.host().StoryAppendLine("more text");
    w.form.host().StorySelect(w.form.host().StorySelectionStart(), 3);
    Settle(w.form);
    QCOMPARE(bar->value(), read_back);
    // At the bottom again, the view follows.
    Wheel(viewport, -100);
    QTRY_COMPARE(bar->value(), bar->maximum());
    for (int i = 0; i < 20; ++i) w.form.host().StoryAppendLine("newer text");
    QTRY_COMPARE(bar->value(), bar->maximum());
    QVERIFY(bar->maximum() > read_back);
  }

  // The keys scroll as the wheel does: up to read back, and Ctrl+End to
  // follow again.
  void keysLeaveAndResumeFollowing() {
    Window w;
    WriteQuest("test.qst", LongStory());
    w.Load();
    TLinksRichEdit* pane = w.form.Memo2;
    QScrollBar* bar = pane->verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    pane->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(pane, Qt::Key_PageUp);
    const int read_back = bar->value();
    QVERIFY(read_back < bar->maximum());
    for (int i = 0; i < 20; ++i) w.form.host().StoryAppendLine("newer text");
    Settle(w.form);
    QCOMPARE(bar->value(), read_back);
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i) w.form.host().StoryAppendLine("newest text");
    QTRY_COMPARE(bar->value(), bar->maximum());
  }

  // Starting afresh clears the panes, and the new story is followed again
  // even though the reader had scrolled up in the old one.
  void afreshTheViewFollowsAgain() {
    Window w;
    WriteQuest("test.qst", LongStory());
    w.Load();
    QScrollBar* bar = w.form.Memo2->verticalScrollBar();
    QTRY_COMPARE(bar->value(), bar->maximum());
    Wheel(w.form.Memo2->viewport(), 20);
    QVERIFY(bar->value() < bar->maximum());
    w.form.StartAfresh();
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
  }

  // A link is hot only under its caption's glyphs (second character on) and
  // the box just behind its last character; below the text and far right of
  // the line nothing is hot, whatever is nearest.
  void onlyACharacterUnderTheMouseCounts_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("followed");
    QTest::newRow("second character") << "second" << true;
    QTest::newRow("just behind the caption") << "behind" << true;
    QTest::newRow("far right of the caption") << "right" << false;
    QTest::newRow("below the text") << "below" << false;
    QTest::newRow("left margin") << "margin" << false;
  }
  void onlyACharacterUnderTheMouseCounts() {
    QFETCH(QString, where);
    QFETCH(bool, followed);
    Window w;
    WriteQuest("test.qst", {":s", "pln Top", "btn t, Go there", "end", ":t", "pln Arrived", "end"});
    w.Load();
    TLinksRichEdit& pane = *w.form.Memo2;
    const TLink link = pane.LinkList.at(0);
    const QPoint second = PointInChar(pane, link.LinkStart + 1);
    const QPoint behind = PointInChar(pane, link.LinkStart + link.LinkLength - 1, 0.2);
    const std::map<QString, QPoint> points = {
        {"second", second},
        {"behind", behind},
        {"right", QPoint(pane.viewport()->width() - 30, second.y())},
        {"below", QPoint(second.x(), pane.viewport()->height() - 20)},
        {"margin", QPoint(1, second.y())}};
    HoverChar(pane, link.LinkStart + 2);  // hot first, so that leaving shows
    QVERIFY(pane.LinkList.at(0).IsHot);
    MouseTo(pane.viewport(), points.at(where));
    QCOMPARE(pane.LinkList.at(0).IsHot, followed);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, points.at(where));
    QCOMPARE(w.Story().endsWith("Arrived"), followed);
  }

  // A drag that begins off a link selects text, links or not; the
  // selection can be copied.
  void dragSelectsTextWhileLinksAreLive() {
    Window w;
    WriteQuest("test.qst", {":s", "pln Some words to copy", "btn t, Go", "end", ":t", "end"});
    w.Load();
    TLinksRichEdit& pane = *w.form.Memo2;
    QWidget* viewport = pane.viewport();
    const QPoint from = PointInChar(pane, 7, 0.1);  // "Some" starts at 7
    const QPoint to = PointInChar(pane, 17, 0.1);   // before "to"
    MouseTo(viewport, from);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int x = from.x(); x <= to.x(); x += 3)
      MouseTo(viewport, QPoint(x, from.y()), Qt::LeftButton);
    MouseTo(viewport, to, Qt::LeftButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(pane.textCursor().selectedText(), QString("Some words"));
    QVERIFY(!pane.LinkList.at(0).IsHot);
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("Some words"));
    // Hover tracking is back once the button is up.
    HoverChar(pane, pane.LinkList.at(0).LinkStart + 1);
    QVERIFY(pane.LinkList.at(0).IsHot);
  }
};

QTEST_MAIN(StoryPaneTest)
#include "story_pane_test.moc"
