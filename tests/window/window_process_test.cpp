// The window program as a whole, run as a child process under the offscreen
// platform and driven by its test actions: closing it ends it, even in the
// middle of a run that never returns.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "beresta_version.h"
#include "host/headless_host.h"
#include "saves/game_session.h"
#include "window/save_actions.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QString kUsage = "Usage: beresta [--no-autosave] [QUEST_FILE | SAVE_FILE]";
const QString kVersion = QStringLiteral("beresta %1\n").arg(kPlayerVersion);

struct Run {
  Run() { process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
  QProcess process;
  ScratchDir dir;

  // Starts the window in the scratch directory with the given actions, one
  // every 300 ms.
  void Start(const QString& actions, const QStringList& args = {},
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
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
    // A paragraph that grows without end, laid out again and again.
    QTest::newRow("endless p") << QStringList{":a", "p x", "goto a"};
    QTest::newRow("nested click in an endless run")
        << QStringList{":a", "btn b, Go", ":loop", "goto loop", ":b", ":inner", "goto inner"};
  }
  void closeDuringARunEndsTheProgram() {
    QFETCH(QStringList, quest);
    Run run;
    WriteQuest("test.qst", quest);
    const bool click = quest.contains("btn b, Go");
    run.Start(click ? "load;click 1;close" : "load;close");
    // The close comes 0.6 s (0.9 s with the click) after the window shows;
    // the bound is for a machine under load, where a start takes long.
    QVERIFY2(run.process.waitForFinished(60000), "still running after the close");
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
    QVERIFY(run.process.waitForFinished(60000));
    QCOMPARE(run.process.exitCode(), 0);
  }

  // A damaged autosave shows its error box at the start; closing the
  // window then ends the program, as closing the box does not have to.
  void closeWhileTheStartsBoxIsOpenEndsTheProgram() {
    Run run;
    WriteQuest("quest.qst", {"pln hi"});
    // Where the program keeps the quest's autosave: named by the program.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Beresta");
    const QString autosave = beresta::SaveActions::AutosavePath(
        QFileInfo("quest.qst").absoluteFilePath().toLocal8Bit().toStdString());
    QCoreApplication::setApplicationName(name);
    QVERIFY(QDir().mkpath(QFileInfo(autosave).absolutePath()));
    QFile damaged(autosave);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a save");
    damaged.close();
    run.Start("close", {"quest.qst"});
    QVERIFY2(run.process.waitForFinished(60000), "still running after the close");
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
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
    QTRY_VERIFY_WITH_TIMEOUT(autosaves(), 60000);
  }

  // The window's own words follow the system's language: Russian for ru
  // locales, English otherwise, unless Вид → Язык chose one.
  void menusFollowTheLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("menus");
    const QString russian = "Файл|Правка|Вид|Справка", english = "File|Edit|View|Help";
    QTest::newRow("en_US") << "en_US.UTF-8"
                           << "" << english;
    QTest::newRow("ru_RU") << "ru_RU.UTF-8"
                           << "" << russian;
    QTest::newRow("de_DE") << "de_DE.UTF-8"
                           << "" << english;
    QTest::newRow("C") << "C"
                       << "" << english;
    QTest::newRow("chosen over the system") << "ru_RU.UTF-8"
                                            << "en" << english;
    QTest::newRow("chosen Russian") << "en_US.UTF-8"
                                    << "ru" << russian;
  }
  void menusFollowTheLanguage() {
    QFETCH(QString, lang);
    QFETCH(QString, setting);
    QFETCH(QString, menus);
    Run run;
    if (!setting.isEmpty()) {
      QFile file(qEnvironmentVariable("BERESTA_SETTINGS"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[General]\nlanguage=" + setting.toUtf8() + "\n");
    }
    run.process.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(name);
    env.insert("LANG", lang);
    run.Start("menus;close", {}, env);
    QVERIFY(run.process.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.process.readAllStandardOutput());
    QVERIFY2(out.contains("beresta: menus " + menus), qPrintable(out));
  }

  void usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("two quest files") << QStringList{"a.qst", "b.qst"} << 2 << kUsage;
    QTest::newRow("help") << QStringList{"--help"} << 0 << kUsage;
    QTest::newRow("version") << QStringList{"--version"} << 0 << kVersion;
  }
  void usage() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    Run run;
    run.process.setProcessChannelMode(QProcess::MergedChannels);
    run.Start("", args);
    QVERIFY(run.process.waitForFinished(60000));
    QCOMPARE(run.process.exitCode(), status);
    QVERIFY(run.process.readAll().contains(says.toUtf8()));
  }

  // Help and the version need no display: a terminal over ssh, a package
  // build, a man page generator.
  void helpAndVersionWithoutADisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("says");
    QTest::newRow("help") << "--help" << kUsage;
    QTest::newRow("version") << "--version" << kVersion;
  }
  void helpAndVersionWithoutADisplay() {
    QFETCH(QString, option);
    QFETCH(QString, says);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.start(BERESTA_WINDOW_BINARY, {option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).left(says.size()), says);
  }

  // A save file on the command line continues its game, and the load
  // button then loads the save's quest: the autosave the window writes is
  // that quest's, with the saved move in it.
  void aSaveFileContinuesItsGame() {
    Run run;
    WriteQuest("quest.qst",
               {":start", "pln Холл", "btn yard, Выйти", "end", ":yard", "pln Двор", "end"});
    {
      HeadlessHost host;
      Engine engine(host);
      GameSession session(engine, host);
      session.Load(QDir::current().absoluteFilePath("quest.qst").toStdString());
      session.Click("yard");
      QCOMPARE(session.SaveToFile("game.bsave"), std::string());
    }
    run.Start("idle;close", {"game.bsave"});
    QVERIFY(run.process.waitForFinished(60000));
    QCOMPARE(run.process.exitCode(), 0);
    // The data folder is named after the program.
    const QString test_name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Beresta");
    QFile autosave(beresta::SaveActions::AutosavePath(
        QDir::current().absoluteFilePath("quest.qst").toStdString()));
    QCoreApplication::setApplicationName(test_name);
    QVERIFY2(autosave.open(QIODevice::ReadOnly), "no autosave of the save's quest");
    const QByteArray text = autosave.readAll();
    beresta::SaveFile read;
    std::string error;
    QVERIFY(beresta::DecodeSave(std::string_view(text.constData(), size_t(text.size())), "x", read,
                                error));
    QVERIFY(Utf(read.state.host.story).contains("Двор"));
  }
};

QTEST_GUILESS_MAIN(WindowProcessTest)
#include "window_process_test.moc"
