// Saved games in the window: save and restore through the menu, undo and
// redo, the autosave after every event and continuing from it, starting
// afresh, turning autosaving off, a save asked for during a run, and restore
// errors in the error box. The user's data folder is the test's own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/limits.h"
#include "saves/save_format.h"
#include "saves/snapshot.h"
#include "window/form1.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QStringList kQuest = {
    ":start",     "pln Холл",    "btn yard, Выйти",  "end", ":yard", "pln Двор",
    "inv+ Лампа", "gold=gold+5", "btn start, Назад", "end"};

// A shown window in the test's scratch folder, which outlives it, so that a
// later window finds the autosave an earlier one wrote.
struct SavingWindow {
  explicit SavingWindow(const QString& quest = "test.qst") : form(quest.toStdString()) {
    DriveRounds(form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("window not exposed");
    // The dialogs are answered by the test.
    form.saves().ask_file = [this](bool) { return next_file; };
  }
  Snapshot Now() { return TakeSnapshot(form.engine(), form.host()); }
  QString Story() { return Utf(form.host().StoryText()); }
  // Lets the autosave, written once the handler has returned, happen.
  void Settle() { testing::Settle(form); }
  QString next_file;
  TForm1 form;
};

// The same game; which link is hot is left aside: the mouse is where the
// test's last click left it, and the pane marks the link under it anew.
bool Same(Snapshot a, Snapshot b) {
  for (Snapshot* s : {&a, &b})
    for (TLink& link : s->host.links) link.IsHot = false;
  return SameState(a, b);
}

}  // namespace

class SavesTest : public QObject {
  Q_OBJECT

 private slots:
  void menuItemsAndKeys() {
    ScratchDir dir;
    SavingWindow w;
    SaveActions& s = w.form.saves();
    const std::pair<QAction*, QString> items[] = {{s.save, "Ctrl+S"},
                                                  {s.open_save, "Ctrl+Shift+O"},
                                                  {s.undo, "Ctrl+Z"},
                                                  {s.redo, "Ctrl+Shift+Z"}};
    for (const auto& [action, keys] : items)
      QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), keys);
    QCOMPARE(s.save->text().remove('&'), QString("Сохранить…"));
    QCOMPARE(s.open_save->text().remove('&'), QString("Открыть сохранение…"));
    QCOMPARE(s.undo->text().remove('&'), QString("Отменить ход"));
    QCOMPARE(s.redo->text().remove('&'), QString("Вернуть ход"));
    QVERIFY(w.form.menu().file->actions().contains(s.save));
    QVERIFY(w.form.menu().Edit()->actions().contains(s.undo));
    QVERIFY(!s.undo->isEnabled());
  }

  void saveTextWritesTheStoryWithTheChoicesMarked() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    QVERIFY(w.form.menu().file->actions().contains(w.form.text_export().action));
    w.form.Button3Click();
    w.form.ChooseByNumber(1);
    const QString path = dir.Path("story.txt");
    w.form.text_export().ask_file = [&] { return path; };
    w.form.text_export().action->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("Memo2\nХолл\n> Выйти\nДвор\n- Назад\n"));
    // The load button adds to the story; a new game forgets the old marks.
    w.form.Button3Click();
    w.form.text_export().action->trigger();
    file.close();  // the text is a new file in the old one's place
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QString("Memo2\nХолл\n> Выйти\nДвор\n- Назад\nХолл\n- Выйти\n"));
    w.form.menu().restart->trigger();
    w.form.text_export().action->trigger();
    file.close();  // the text is a new file in the old one's place
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("Memo2\nХолл\n- Выйти\n"));
    // An undo takes back only its own move: the one before stays marked.
    w.form.ChooseByNumber(1);
    w.form.ChooseByNumber(1);
    w.form.saves().undo->trigger();
    w.form.text_export().action->trigger();
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("Memo2\nХолл\n> Выйти\nДвор\n- Назад\n"));
  }

  void saveAndRestoreThroughTheMenu() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    w.form.Button3Click();
    w.form.ChooseByNumber(1);
    const Snapshot played = w.Now();
    w.next_file = dir.Path("mine.bsave");
    w.form.saves().save->trigger();
    QVERIFY(QFileInfo::exists(dir.Path("mine.bsave")));

    SavingWindow other("other.qst");
    other.next_file = dir.Path("mine.bsave");
    other.form.saves().open_save->trigger();
    QVERIFY(Same(other.Now(), played));
    // The saved game's quest is the load button's and the title's now.
    QCOMPARE(other.form.QuestFile(), QDir(dir.Path("")).absoluteFilePath("test.qst").toStdString());
    QCOMPARE(other.form.windowTitle(), QString("Form1 — test.qst"));
    // The undo history came along.
    other.form.saves().undo->trigger();
    w.form.saves().undo->trigger();
    QVERIFY(Same(other.Now(), w.Now()));
  }

  void undoAndRedoAnEventAndRestartAsOne() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    w.form.Button3Click();
    const Snapshot loaded = w.Now();
    w.form.ChooseByNumber(1);
    const Snapshot clicked = w.Now();
    QVERIFY(w.form.saves().undo->isEnabled());
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Same(w.Now(), loaded));
    QVERIFY(w.form.saves().redo->isEnabled());
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Same(w.Now(), clicked));
    // "Начать заново" is an event: the fresh game, then undone.
    w.form.menu().restart->trigger();
    QVERIFY(Same(w.Now(), loaded));
    w.form.saves().undo->trigger();
    QVERIFY(Same(w.Now(), clicked));
    QCOMPARE(w.Story(), QString("Memo2\r\nХолл\r\nВыйти\r\nДвор\r\nНазад"));
  }

  void undoPastOpeningAnotherQuestBringsItBack() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    WriteQuest("other.qst", {":start", "pln Другой", "end"});
    SavingWindow w;
    w.form.Button3Click();
    const Snapshot first = w.Now();
    w.form.OpenQuest(dir.Path("other.qst"));
    QCOMPARE(w.form.windowTitle(), QString("Form1 — other.qst"));
    w.form.saves().undo->trigger();
    QVERIFY(Same(w.Now(), first));
    QCOMPARE(w.form.windowTitle(), QString("Form1 — test.qst"));
    QCOMPARE(QFileInfo(QString::fromStdString(w.form.QuestFile())).fileName(), QString("test.qst"));
    // The autosave of this game goes to its own quest's slot.
    w.Settle();
    SavingWindow again;
    again.form.OpenQuest(dir.Path("test.qst"));
    QVERIFY(Same(again.Now(), first));
  }

  void theAutosaveContinuesAndRestartStartsAfresh() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    const QString quest = dir.Path("test.qst");
    Snapshot played;
    {
      SavingWindow w;
      w.form.Button3Click();
      w.form.ChooseByNumber(1);
      w.Settle();
      played = w.Now();
      const QString autosave = SaveActions::AutosavePath(quest.toStdString());
      QVERIFY2(QFileInfo::exists(autosave), qPrintable(autosave));
      // In the data folder, apart from the player's own saves.
      QVERIFY(autosave.startsWith(dir.Path("data")));
    }
    SavingWindow again("elsewhere.qst");
    again.form.OpenQuest(quest);
    QVERIFY(Same(again.Now(), played));
    QCOMPARE(again.form.windowTitle(), QString("Form1 — test.qst"));
    again.form.menu().restart->trigger();
    QCOMPARE(again.Story(), QString("Memo2\r\nХолл\r\nВыйти"));
    // The program's start with the quest continues too.
    again.Settle();
    SavingWindow third(quest);
    QVERIFY(third.form.ContinueFromAutosave());
    QVERIFY(Same(third.Now(), again.Now()));
  }

  // An autosave that cannot be written (its folder under a plain file)
  // says so once, by a notice over the story, and puts the reason in the
  // log; the events after it say nothing more until a write succeeds.
  void aFailingAutosaveSaysSoOnce() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    QFile blocker(dir.Path("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.Path("blocker/data").toLocal8Bit());
    w.form.Button3Click();
    w.Settle();
    QVERIFY(w.form.Notice->isVisible());
    QVERIFY(w.form.Notice->text().startsWith("Автосохранение не записано"));
    // Over the story, not in it.
    QCOMPARE(w.Story(), QString("Memo2\r\nХолл\r\nВыйти"));
    QCOMPARE(Utf(w.form.host().LogText()).count("Не удаётся создать каталог"), 1);
    for (int i = 0; i < 3; ++i) {
      w.form.ChooseByNumber(1);
      w.Settle();
    }
    QVERIFY(!w.form.Notice->isVisible());
    QCOMPARE(Utf(w.form.host().LogText()).count("Не удаётся создать каталог"), 1);
    // Written again, then failing again: said again.
    qputenv("XDG_DATA_HOME", data);
    w.form.ChooseByNumber(1);
    w.Settle();
    QVERIFY(!w.form.Notice->isVisible());
    qputenv("XDG_DATA_HOME", dir.Path("blocker/data").toLocal8Bit());
    w.form.ChooseByNumber(1);
    w.Settle();
    QVERIFY(w.form.Notice->isVisible());
    QCOMPARE(Utf(w.form.host().LogText()).count("Не удаётся создать каталог"), 2);
    qputenv("XDG_DATA_HOME", data);
  }

  // The same for the settings file.
  void aFailingSettingsWriteSaysSoOnce() {
    ScratchDir dir;
    QFile blocker(dir.Path("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TForm1 form("test.qst", nullptr, dir.Path("blocker/settings.ini"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ZoomStep(1);
    QVERIFY(form.Notice->isVisible());
    QVERIFY(form.Notice->text().startsWith("Настройки не записаны"));
    form.ZoomStep(1);
    form.ZoomStep(-1);
    QCOMPARE(Utf(form.host().LogText()).count("Не удаётся записать настройки"), 1);
  }

  void autosavingTurnedOff() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    const std::string autosave =
        SaveActions::AutosavePath(dir.Path("test.qst").toStdString()).toStdString();
    {
      SavingWindow w;
      QVERIFY(w.form.saves().autosave_item->isChecked());
      w.form.saves().autosave_item->trigger();  // the setting, kept
      QVERIFY(!w.form.Settings().autosave);
      w.form.Button3Click();
      w.Settle();
      QVERIFY(!QFileInfo::exists(QString::fromStdString(autosave)));
    }
    SavingWindow again;
    QVERIFY(!again.form.saves().AutosaveOn());
    QVERIFY(!again.form.saves().autosave_item->isChecked());
    again.form.saves().autosave_item->trigger();
    again.form.Button3Click();
    again.Settle();
    QVERIFY(QFileInfo::exists(QString::fromStdString(autosave)));
    // As --no-autosave does: neither continuing nor writing, the setting kept.
    SavingWindow off;
    off.form.saves().SetAutosave(false);
    QVERIFY(!off.form.ContinueFromAutosave());
    QCOMPARE(off.Story(), QString("Memo2"));
    QVERIFY(off.form.Settings().autosave);
  }

  void aSaveAskedForDuringARunWaitsForItsEnd() {
    ScratchDir dir;
    WriteQuest("test.qst", {":start", "n=0", ":loop", "n=n+1", "if n<3000 then goto loop",
                            "pln Готово", "end"});
    SavingWindow w;
    w.next_file = dir.Path("mid.bsave");
    bool written_during_run = true;
    int depth = 0;
    WhenReady during([&] { return w.form.RunDepth() > 0; },
                     [&] {
                       depth = w.form.RunDepth();
                       w.form.saves().save->trigger();
                       written_during_run = QFileInfo::exists(dir.Path("mid.bsave"));
                     });
    w.form.Button3Click();
    QVERIFY(during.done);
    QCOMPARE(depth, 1);
    QVERIFY(!written_during_run);
    // Written once the run had ended: the state after it.
    SavingWindow other("other.qst");
    other.next_file = dir.Path("mid.bsave");
    other.form.saves().open_save->trigger();
    QVERIFY(Same(other.Now(), w.Now()));
    QVERIFY(other.Story().endsWith("Готово"));
  }

  void restoreErrorsGoToTheErrorBox() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    w.form.Button3Click();
    const Snapshot before = w.Now();
    QFile bad(dir.Path("bad.bsave"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\"format\":\"beresta-save\",\"version\":1,\"quest\":");
    bad.close();
    w.next_file = dir.Path("bad.bsave");
    w.form.host().Modals().Queue({});
    w.form.saves().open_save->trigger();
    const auto& seen = w.form.host().Modals().Seen();
    QCOMPARE(seen.size(), std::size_t{1});
    QVERIFY(seen[0].critical);
    QVERIFY2(
        seen[0].text.startsWith(dir.Path("bad.bsave") + " повреждено: это не законченный JSON"),
        qPrintable(seen[0].text));
    QVERIFY(Same(w.Now(), before));
  }

  // A save whose story the window cannot show (a line, or a story, past
  // what its widgets hold; the headless player takes it) is refused with
  // its reason, and the game on screen stays.
  void aStoryTooLongToShowIsRefused_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("one long line") << "line"
                                   << "its story has a line of";
    QTest::newRow("too many lines") << "lines"
                                    << "is longer than the window can show";
    QTest::newRow("in an undo step") << "undo"
                                     << "its story has a line of";
  }
  void aStoryTooLongToShowIsRefused() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    SavingWindow w;
    w.form.Button3Click();
    w.form.ChooseByNumber(1);
    w.next_file = dir.Path("big.bsave");
    w.form.saves().save->trigger();
    QFile file(dir.Path("big.bsave"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    SaveFile save;
    std::string error;
    QVERIFY(DecodeSave(file.readAll().toStdString(), "big.bsave", save, error));
    file.close();
    std::string& story = how == "undo" ? save.undo.at(0).host.story : save.state.host.story;
    if (how == "lines") {
      std::string lines;
      for (std::size_t i = 0; i <= limits::kWindowStoryLines; ++i) lines += "\r\n";
      story += lines;
    } else {
      story += std::string(limits::kWindowParagraphBytes + 1, 'x');
    }
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string text = EncodeSave(save);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    const Snapshot before = w.Now();
    w.form.host().Modals().Queue({});
    w.form.saves().open_save->trigger();
    const auto& seen = w.form.host().Modals().Seen();
    QCOMPARE(seen.size(), std::size_t{1});
    QVERIFY2(seen[0].text.contains(reason), qPrintable(seen[0].text));
    QVERIFY(Same(w.Now(), before));
  }

  // A run that writes past what the window's story holds ends with "Out of
  // memory", as an allocation that failed does; the window goes on.
  void aStoryPastTheWindowsBoundEndsTheEvent() {
    ScratchDir dir;
    WriteQuest("test.qst", {":l", "p " + QString(4000, 'x'), "goto l"});
    SavingWindow w;
    w.form.host().Modals().Queue({});
    // Should the bound never be met, the test fails instead of hanging.
    QTimer::singleShot(60000, &w.form, [&] { w.form.host().RequestAbort(); });
    w.form.Button3Click();
    const auto& seen = w.form.host().Modals().Seen();
    QCOMPARE(seen.size(), std::size_t{1});
    QVERIFY2(seen[0].text.startsWith("Out of memory"), qPrintable(seen[0].text));
    const std::size_t shown = w.form.host().StoryText().size();
    QVERIFY(shown <= limits::kWindowParagraphBytes + 10);
    QVERIFY(shown > limits::kWindowParagraphBytes - 5000);
    WriteQuest("test.qst", {"pln again"});
    w.form.Button3Click();
    QVERIFY(w.Story().endsWith("\r\nagain"));
  }
};

QTEST_MAIN(SavesTest)
#include "saves_test.moc"
