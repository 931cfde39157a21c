// Reloading a quest edited under a running window: the new text with the
// reader in the same place, a move the new text no longer allows told in the
// error box, and the question when an autosave's quest has changed since.
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "window/form1.h"
#include "window/save_actions.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QStringList kQuest = {":start", "pln Ворота", "btn yard, Войти",  "end",
                            ":yard",  "pln Двор",   "btn start, Назад", "end"};

QStringList Edited(int line, const QString& text) {
  QStringList lines = kQuest;
  lines[line] = text;
  return lines;
}

bool AutosaveHasAClick(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"kind\":\"click\"");
}

// A shown window in the test's own scratch folder, which outlives it, so that
// a later window finds the autosave an earlier one wrote.
struct Shown {
  explicit Shown(const QString& quest) : form(quest.toStdString()) {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("window not exposed");
  }
  QString Story() { return Utf(form.host().StoryText()); }
  TForm1 form;
};

}  // namespace

class ReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void anEditedQuestReloadsInTheSamePlace() {
    Window w;
    WriteQuest("test.qst", kQuest);
    w.Load();
    w.ClickLink(0);
    QCOMPARE(w.Story(), QString("Memo2\r\nВорота\r\nВойти\r\nДвор\r\nНазад"));
    int asked = 0;
    w.form.reload().ask_reload = [&] {
      ++asked;
      return true;
    };
    WriteQuest("test.qst", Edited(5, "pln Двор, заросший травой"));
    QTRY_COMPARE(w.Story(), QString("Memo2\r\nВорота\r\nВойти\r\nДвор, заросший травой\r\nНазад"));
    QCOMPARE(asked, 1);
    QCOMPARE(Utf(w.form.engine().variable_table()[0].value.Text()), QString("yard"));
    // The moves are the game's again: undo goes back to the gate.
    QVERIFY(w.form.session().Undo());
    QCOMPARE(w.Story(), QString("Memo2\r\nВорота\r\nВойти"));
  }

  void aMoveTheNewTextNoLongerAllowsIsTold() {
    Window w;
    WriteQuest("test.qst", kQuest);
    w.Load();
    w.ClickLink(0);
    w.form.reload().ask_reload = [] { return true; };
    w.form.host().Modals().Queue({});
    WriteQuest("test.qst", Edited(2, "btn garden, Войти"));
    QTRY_COMPARE(w.form.host().Modals().Seen().size(), std::size_t{1});
    QCOMPARE(w.form.host().Modals().Seen()[0].text,
             QString("Ход 2 из 2 («Войти») сделать нельзя: в новом тексте нет этой ссылки."));
    // The new text, as far as the moves went.
    QCOMPARE(w.Story(), QString("Memo2\r\nВорота\r\nВойти"));
  }

  void declinedTheGameGoesOnWithTheOldText() {
    Window w;
    WriteQuest("test.qst", kQuest);
    w.Load();
    int asked = 0;
    w.form.reload().ask_reload = [&] {
      ++asked;
      return false;
    };
    WriteQuest("test.qst", Edited(1, "pln Новые ворота"));
    QTRY_COMPARE(asked, 1);
    QCOMPARE(w.Story(), QString("Memo2\r\nВорота\r\nВойти"));
  }

  void anAutosaveOfAnotherVersionAsks() {
    ScratchDir dir;
    WriteQuest("test.qst", kQuest);
    const QString quest = dir.Path("test.qst");
    const QString autosave = SaveActions::AutosavePath(quest.toStdString());
    {
      Shown w(quest);
      w.form.Button3Click();
      w.form.ChooseByNumber(1);
      QTRY_VERIFY(AutosaveHasAClick(autosave));
    }
    WriteQuest("test.qst", Edited(5, "pln Двор, новый"));
    using Answer = QuestReload::AutosaveAnswer;
    const struct {
      Answer answer;
      QString story;
    } cases[] = {
        {Answer::kContinue, "Memo2\r\nВорота\r\nВойти\r\nДвор\r\nНазад"},
        {Answer::kReplay, "Memo2\r\nВорота\r\nВойти\r\nДвор, новый\r\nНазад"},
        {Answer::kAfresh, "Memo2\r\nВорота\r\nВойти"},
    };
    for (const auto& c : cases) {
      // Each from the autosave the first window left.
      QFile::remove(dir.Path("copy.bsave"));
      QVERIFY(QFile::copy(autosave, dir.Path("copy.bsave")));
      Shown again("elsewhere.qst");
      int asked = 0;
      again.form.reload().ask_autosave = [&] {
        ++asked;
        return c.answer;
      };
      again.form.OpenQuest(quest);
      QCOMPARE(asked, 1);
      QTRY_COMPARE(again.Story(), c.story);
      QFile::remove(autosave);
      QVERIFY(QFile::copy(dir.Path("copy.bsave"), autosave));
    }
  }
};

QTEST_MAIN(ReloadTest)
#include "reload_test.moc"
