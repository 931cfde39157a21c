// Ending runs the player cannot otherwise leave: a close request while the
// input box is open, and a close or Stop during a pause, while the clicks
// that came during the pause wait for the next message round. The log pane
// shows a long run as it goes.
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "runtime/engine_test_access.h"
#include "window/form1.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

QDialog* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// A click on the first link, as queued window input.
void QueueClickOnFirstLink(TForm1& form) {
  const TLink& link = form.Memo2->LinkList.at(0);
  const QPoint at = PointInChar(*form.Memo2, link.LinkStart + 1);
  QWidget* viewport = form.Memo2->viewport();
  const QPoint global = viewport->mapToGlobal(at);
  QCoreApplication::postEvent(
      viewport, new QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, {}));
  QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
  QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
}

// What the engine's pause loop does with its host: ticks, each a message
// round while the test drives them. Returns whether a tick ended the run.
bool Pause(QtHost& host, int ticks) {
  try {
    for (int i = 0; i < ticks; ++i) host.PauseTick();
  } catch (const RunAborted&) {
    return true;
  }
  return false;
}

}  // namespace

class RunControlTest : public QObject {
  Q_OBJECT

 private slots:
  // A close during a run ends the program: the window asks the application
  // to quit, which would end every event loop the next test starts. The
  // application's own loop, run for a moment, takes the request back.
  void cleanup() {
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
  }

  // The clock tests drive: at every place, only on demand, or after the
  // interval as the player runs.
  void roundsComeAsTheClockSays() {
    MessageClock clock;
    QVERIFY(clock.Due());  // the first round at once
    clock.SetPace(MessageClock::Pace::kOnDemand);
    clock.Restart(0);
    QVERIFY(!clock.Due());
    clock.MakeDue();
    QVERIFY(clock.Due());
    clock.SetPace(MessageClock::Pace::kEveryPlace);
    clock.Restart(1000);
    QVERIFY(clock.Due());
    clock.SetPace(MessageClock::Pace::kTimed);
    clock.Restart(1);
    QTRY_VERIFY(clock.Due());
  }

  // The input box and the error box do not block the main window the way a
  // modal box would (which holds back its close request); the main window
  // still takes no clicks, and closing it closes the box and ends the run.
  void closeWhileABoxIsOpenEndsTheRun_data() {
    QTest::addColumn<QStringList>("quest");
    QTest::newRow("input box") << QStringList{":l", "input a", "goto l"};
    QTest::newRow("error box") << QStringList{":l", "pause x", "goto l"};
  }
  void closeWhileABoxIsOpenEndsTheRun() {
    QFETCH(QStringList, quest);
    Window w;
    WriteQuest("test.qst", quest);
    bool blocked_by_modal = true;
    int loads_logged = -1;
    WhenReady close([] { return OpenBox() != nullptr; },
                    [&] {
                      blocked_by_modal = QApplication::activeModalWidget() != nullptr;
                      const QString log = w.Log();
                      QTest::mouseClick(w.form.Button3, Qt::LeftButton);  // dropped
                      loads_logged = w.Log() == log ? 0 : 1;
                      w.form.close();
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(close.done);
    QVERIFY(!blocked_by_modal);
    QCOMPARE(loads_logged, 0);
    QCOMPARE(OpenBox(), nullptr);
    QCOMPARE(w.form.RunDepth(), 0);
    QVERIFY(!w.form.isVisible());
  }

  // The log pane is brought up to date during a run (every so often, not at
  // every round) and once more when it ends: its view then reaches the last
  // line.
  void logPaneShowsARunAsItGoes() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped());
    LogPane& log = *w.form.Memo1;
    QScrollBar& bar = *log.verticalScrollBar();
    WhenReady shown([&] { return w.form.RunDepth() == 1 && bar.maximum() > 200; },
                    [&] {
                      EngineTestAccess::variables(w.form.engine())
                          .SetVariable("stop", Value::String("1"), false);
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(shown.done);
    QVERIFY(w.Log().contains("goto fin\r\npln done\r\nend"));
    // Nothing left for the view to take in, and it follows to the end.
    const int range = bar.maximum();
    log.Changed();
    QCOMPARE(bar.maximum(), range);
    QTRY_COMPARE(bar.value(), bar.maximum());
  }

  // A click during a pause waits: it is not handled by the pause's ticks,
  // but at the next message round of the run.
  void clickDuringAPauseWaitsForTheNextRound() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped());
    bool followed_in_pause = true, aborted = true;
    WhenReady pause([&] { return w.form.RunDepth() == 1 && w.Story().contains("before"); },
                    [&] {
                      QueueClickOnFirstLink(w.form);
                      aborted = Pause(w.form.host(), 10);
                      followed_in_pause = w.Log().contains("goto side");
                      QVERIFY(w.form.host().HeldInputCount() > 0);
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(pause.done);
    QVERIFY(!aborted);
    QVERIFY(!followed_in_pause);
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\nside\r\ndone"));
  }

  // Esc, the menu's Stop and a close request end the run during a pause;
  // the clicks that waited are dropped.
  void pauseEndsOnStopOrClose_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Stop") << "stop";
    QTest::newRow("close") << "close";
  }
  void pauseEndsOnStopOrClose() {
    QFETCH(QString, how);
    Window w;
    WriteQuest("test.qst", LoopUntilStopped());
    bool aborted = false;
    WhenReady pause([&] { return w.form.RunDepth() == 1 && w.Story().contains("before"); },
                    [&] {
                      QueueClickOnFirstLink(w.form);
                      if (how == "esc")
                        QCoreApplication::postEvent(
                            &w.form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
                      else if (how == "stop")
                        QTimer::singleShot(0, w.form.menu().stop, &QAction::trigger);
                      else
                        QTimer::singleShot(0, &w.form, [&] { w.form.close(); });
                      aborted = Pause(w.form.host(), 10);
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(pause.done);
    QVERIFY(aborted);
    QCOMPARE(w.form.RunDepth(), 0);
    QCOMPARE(w.form.host().HeldInputCount(), std::size_t{0});
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore"));
    QVERIFY(!w.Log().contains("goto side"));
    QCOMPARE(w.form.isVisible(), how != "close");
    // The note comes on a line of its own after the last line run.
    if (how != "close") QVERIFY(w.Log().trimmed().endsWith("\r\nВыполнение остановлено"));
  }

  // Keys that choose (a digit, Tab then Enter) pressed during a run or a
  // pause are dropped: after the run they would choose among choices the
  // player has not seen. The mouse's clicks keep their rounds.
  void keysDuringARunOrAPauseAreDropped_data() {
    QTest::addColumn<bool>("in_pause");
    QTest::addColumn<QString>("keys");
    QTest::newRow("digit during the run") << false << "digit";
    QTest::newRow("Tab and Enter during the run") << false << "tab";
    QTest::newRow("digit during a pause") << true << "digit";
    QTest::newRow("Tab and Enter during a pause") << true << "tab";
  }
  void keysDuringARunOrAPauseAreDropped() {
    QFETCH(bool, in_pause);
    QFETCH(QString, keys);
    Window w;
    w.Activate();
    w.form.Memo2->setFocus();
    WriteQuest("test.qst", LoopUntilStopped());
    // As the window system delivers them: to the focus, the story pane.
    auto press = [&](int key) {
      QWidget* to = w.form.Memo2;
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, {}));
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, {}));
    };
    bool aborted = true, focused = false;
    WhenReady during([&] { return w.form.RunDepth() == 1 && Printed(w.form, "before"); },
                     [&] {
                       // The load button took the focus with its click.
                       w.form.Memo2->setFocus();
                       focused = QApplication::focusWidget() == w.form.Memo2;
                       if (keys == "digit") {
                         press(Qt::Key_1);
                       } else {
                         press(Qt::Key_Tab);
                         press(Qt::Key_Return);
                       }
                       if (in_pause) {
                         aborted = Pause(w.form.host(), 10);
                       } else {
                         aborted = false;
                         QCoreApplication::processEvents();
                         QCoreApplication::processEvents();
                       }
                       EngineTestAccess::variables(w.form.engine())
                           .SetVariable("stop", Value::String("1"), false);
                     });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(during.done);
    QVERIFY(focused);
    QVERIFY(!aborted);
    Settle(w.form);
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\ndone"));
    QCOMPARE(w.form.host().HeldInputCount(), std::size_t{0});
    // After the run the same keys choose.
    if (keys == "digit") {
      press(Qt::Key_1);
    } else {
      press(Qt::Key_Tab);
      press(Qt::Key_Return);
    }
    QTRY_VERIFY(w.Story().endsWith("\r\nside"));
  }
};

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
