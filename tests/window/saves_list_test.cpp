// Saves the way readers expect: a proposed name with ".bsave", the saves
// list of the quest with descriptions, times and the story's last lines,
// the quick slot on F6 and F9, and deleting only after asking.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "window/form1.h"
#include "window/saves_list.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QStringList kQuest = {":start", "pln Холл", "btn yard, Выйти",  "end",
                            ":yard",  "pln Двор", "btn start, Назад", "end"};

struct Saving : Window {
  Saving() {
    WriteQuest("test.qst", kQuest);
    Load();
  }
  std::string Quest() { return form.session().quest_file(); }
  std::vector<SaveEntry> Saves() { return SavesOf(Quest()); }
};

}  // namespace

class SavesListTest : public QObject {
  Q_OBJECT

 private slots:
  void namesAndSuffix_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("no suffix") << "/tmp/x/game"
                               << "/tmp/x/game.bsave";
    QTest::newRow("suffix") << "/tmp/x/game.bsave"
                            << "/tmp/x/game.bsave";
    QTest::newRow("other case") << "/tmp/x/game.BSAVE"
                                << "/tmp/x/game.BSAVE";
    QTest::newRow("another suffix") << "/tmp/x/game.txt"
                                    << "/tmp/x/game.txt.bsave";
    QTest::newRow("cancelled") << ""
                               << "";
  }
  void namesAndSuffix() {
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QCOMPARE(WithSaveSuffix(given), kept);
  }

  void proposedNameIsTheQuestsAndTheTime() {
    ScratchDir dir;
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString path = ProposedSavePath("/q/Лесная тропа.qst", time);
    QCOMPARE(QFileInfo(path).fileName(), QString("Лесная тропа 2026-03-04 05.06.07.bsave"));
    QCOMPARE(QFileInfo(path).absolutePath(), SavesFolder("/q/Лесная тропа.qst"));
    // Another quest of the same name elsewhere keeps its saves apart.
    QVERIFY(SavesFolder("/q/Лесная тропа.qst") != SavesFolder("/r/Лесная тропа.qst"));
  }

  // Saved through the menu with a name typed without its suffix, the save
  // gets ".bsave" and a note, and the list shows it.
  void saveGetsSuffixAndNote() {
    Saving w;
    QTRY_VERIFY(w.Story().contains("Холл"));
    const QString typed = QDir(SavesFolder(w.Quest())).filePath("моя игра");
    QDir().mkpath(SavesFolder(w.Quest()));
    w.form.saves().ask_file = [&](bool) { return typed; };
    w.form.saves().save->trigger();
    QTRY_VERIFY(QFileInfo(typed + ".bsave").isFile());
    QVERIFY(!QFileInfo(typed).exists());
    const auto saves = w.Saves();
    QCOMPARE(saves.size(), std::size_t{1});
    QCOMPARE(saves[0].note.last_lines.last(), QString("Выйти"));
    QVERIFY(saves[0].note.time.isValid());
  }

  void savesListSavesDescribesRestoresAndDeletes() {
    Saving w;
    QTRY_VERIFY(w.Story().contains("Холл"));
    SavesDialog* dialog = w.form.saves().OpenSavesList();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->list->count(), 0);
    dialog->description->setText("У входа");
    dialog->save_button->click();
    QTRY_COMPARE(w.Saves().size(), std::size_t{1});
    QCOMPARE(w.Saves()[0].note.description, QString("У входа"));

    w.ClickLink(0);
    QTRY_VERIFY(w.Story().contains("Двор"));
    dialog = w.form.saves().OpenSavesList();
    QCOMPARE(dialog->list->count(), 1);
    QVERIFY(dialog->list->item(0)->text().startsWith("У входа — "));
    QVERIFY(dialog->list->item(0)->text().contains("\n    Холл\n    Выйти"));
    // A new description for the save in the list.
    dialog->description->setText("Перед двором");
    dialog->describe_button->click();
    QCOMPARE(w.Saves()[0].note.description, QString("Перед двором"));
    QVERIFY(dialog->list->item(0)->text().startsWith("Перед двором — "));
    dialog->restore_button->click();
    QTRY_VERIFY(!w.Story().contains("Двор"));

    // Deleting asks first: declined, the save stays; agreed, it goes with
    // its note.
    dialog = w.form.saves().OpenSavesList();
    QStringList asked;
    bool agree = false;
    dialog->confirm_delete = [&](const QString& what) {
      asked << what;
      return agree;
    };
    const QString path = w.Saves()[0].path;
    dialog->delete_button->click();
    QCOMPARE(asked, QStringList{"Перед двором"});
    QVERIFY(QFileInfo(path).isFile());
    agree = true;
    dialog->delete_button->click();
    QVERIFY(!QFileInfo(path).exists());
    QVERIFY(!QFileInfo(NotePath(path)).exists());
    QCOMPARE(dialog->list->count(), 0);
    dialog->close();
  }

  void quickSaveAndLoadUseTheirOwnSlot() {
    Saving w;
    QTRY_VERIFY(w.Story().contains("Холл"));
    w.Activate();
    QVERIFY(!w.form.saves().quick_load->isEnabled());
    QTest::keyClick(&w.form, Qt::Key_F6);
    QTRY_VERIFY(QFileInfo(QuickSavePath(w.Quest())).isFile());
    QVERIFY(w.form.saves().quick_load->isEnabled());
    w.ClickLink(0);
    QTRY_VERIFY(w.Story().contains("Двор"));
    QTest::keyClick(&w.form, Qt::Key_F9);
    QTRY_VERIFY(!w.Story().contains("Двор"));
    const auto saves = w.Saves();
    QCOMPARE(saves.size(), std::size_t{1});
    QVERIFY(saves[0].quick);
    SavesDialog* dialog = w.form.saves().OpenSavesList();
    QVERIFY(dialog->list->item(0)->text().startsWith("Быстрое сохранение — "));
    dialog->close();
  }

  // A note that is damaged, of the wrong shape or huge counts as none: the
  // save still lists with its file's time.
  void damagedNotesAreIgnored_data() {
    QTest::addColumn<QByteArray>("note");
    QTest::newRow("not json") << QByteArray("{{{");
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("wrong types") << QByteArray(R"({"description":5,"time":"x","last_lines":3})");
    QTest::newRow("bad line") << QByteArray(
        R"({"description":"a","time":"2026-01-01T00:00:00","last_lines":[1]})");
    QTest::newRow("huge") << QByteArray(100 * 1024, ' ');
  }
  void damagedNotesAreIgnored() {
    QFETCH(QByteArray, note);
    ScratchDir dir;
    const QString save = dir.Path("a.bsave");
    QFile(save).open(QIODevice::WriteOnly);
    QFile file(NotePath(save));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(note);
    file.close();
    const SaveNote read = ReadSaveNote(save);
    QVERIFY(read.description.isEmpty());
    QVERIFY(read.last_lines.isEmpty());
    QCOMPARE(read.time, QFileInfo(save).lastModified());
  }

  void noteRoundTrip() {
    ScratchDir dir;
    const QString save = dir.Path("a.bsave");
    const SaveNote note{"описание", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), {"один", "два"}};
    QVERIFY(WriteSaveNote(save, note));
    const SaveNote read = ReadSaveNote(save);
    QCOMPARE(read.description, note.description);
    QCOMPARE(read.time, note.time);
    QCOMPARE(read.last_lines, note.last_lines);
  }

  void lastLines_data() {
    QTest::addColumn<QString>("story");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one") << "a\r\n" << QStringList{"a"};
    QTest::newRow("blank lines skipped") << "a\r\nb\r\n\r\n  \r\nc\r\nd\r\n"
                                         << QStringList{"b", "c", "d"};
    QTest::newRow("no final break") << "a\r\nb" << QStringList{"a", "b"};
  }
  void lastLines() {
    QFETCH(QString, story);
    QFETCH(QStringList, lines);
    QCOMPARE(LastLines(Cp(story)), lines);
  }
};

QTEST_MAIN(SavesListTest)
#include "saves_list_test.moc"
