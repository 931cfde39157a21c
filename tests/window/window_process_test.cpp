// The window program as a whole, run as a child process under the offscreen
// platform and driven by its test actions: closing it ends it, even in the
// middle of a run that never returns.
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include "window_fixture.h"

using namespace beresta::testing;

namespace {

struct Run {
  Run() { process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
  QProcess process;
  ScratchDir dir;

  // Starts the window in the scratch directory with the given actions, one
  // every 300 ms.
  void Start(const QString& actions, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BERESTA_TEST_ACTIONS", actions);
    env.insert("BERESTA_TEST_STEP_MS", "300");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::currentPath());
    process.start(BERESTA_WINDOW_BINARY, args);
    QVERIFY(process.waitForStarted());
  }
  ~Run() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
};

}  // namespace

class WindowProcessTest : public QObject {
  Q_OBJECT

 private slots:
  // A quest that loops forever, or waits at an input box, still ends when
  // the window is closed during its run.
  void closeDuringARunEndsTheProgram_data() {
    QTest::addColumn<QStringList>("quest");
    QTest::newRow("endless goto") << QStringList{":a", "goto a"};
    QTest::newRow("endless proc and goto")
        << QStringList{":a", "proc b", "goto a", ":b", "pln b", "end"};
    QTest::newRow("input box open") << QStringList{":a", "input x", "goto a"};
    QTest::newRow("nested click in an endless run")
        << QStringList{":a", "btn b, Go", ":loop", "goto loop", ":b", ":inner", "goto inner"};
  }
  void closeDuringARunEndsTheProgram() {
    QFETCH(QStringList, quest);
    Run run;
    WriteQuest("test.qst", quest);
    const bool click = quest.contains("btn b, Go");
    run.Start(click ? "load;click 1;close" : "load;close");
    // The close comes 0.6 s (0.9 s with the click) after the window shows.
    QVERIFY2(run.process.waitForFinished(5000), "still running after the close");
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
  }

  // The control for the above: without the close the run goes on.
  void endlessRunGoesOnUntilClosed() {
    Run run;
    WriteQuest("test.qst", {":a", "goto a"});
    run.Start("load");
    QVERIFY(!run.process.waitForFinished(1500));
    QCOMPARE(run.process.state(), QProcess::Running);
  }

  void closeWhileIdleEndsTheProgram() {
    Run run;
    WriteQuest("quest.qst", {"pln hi"});
    run.Start("load;close", {"quest.qst"});
    QVERIFY(run.process.waitForFinished(10000));
    QCOMPARE(run.process.exitCode(), 0);
  }

  // Named on the command line, a quest starts as the window shows: its
  // first event leaves an autosave behind.
  void aQuestNamedOnTheCommandLineStartsAtOnce() {
    Run run;
    WriteQuest("quest.qst", {":a", "pln hi", "btn a, again", "end"});
    auto autosaves = [] {
      QDirIterator it(QDir::current().filePath("data"), {"*.bsave"}, QDir::Files,
                      QDirIterator::Subdirectories);
      return it.hasNext();
    };
    QVERIFY(!autosaves());
    run.Start("", {"quest.qst"});
    QTRY_VERIFY_WITH_TIMEOUT(autosaves(), 20000);
  }

  void usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("two quest files") << QStringList{"a.qst", "b.qst"} << 2;
    QTest::newRow("help") << QStringList{"--help"} << 0;
  }
  void usage() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    Run run;
    run.process.setProcessChannelMode(QProcess::MergedChannels);
    run.Start("", args);
    QVERIFY(run.process.waitForFinished(10000));
    QCOMPARE(run.process.exitCode(), status);
    QVERIFY(run.process.readAll().contains("Usage: beresta [--no-autosave] [QUEST_FILE]"));
  }
};

QTEST_GUILESS_MAIN(WindowProcessTest)
#include "window_process_test.moc"
