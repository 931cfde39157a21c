// The window in English: our own words translated, Qt's own buttons in
// English, and what the specified form and the quest show unchanged.
#include <QTest>

#include "window/form1.h"
#include "window/translations.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallTranslations(*QCoreApplication::instance(), "en")); }

  void languageFromTheSettingOrTheSystem_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian system") << ""
                                    << "ru_RU"
                                    << "ru";
    QTest::newRow("Ukrainian system") << ""
                                      << "uk_UA"
                                      << "en";
    QTest::newRow("English system") << ""
                                    << "en_GB"
                                    << "en";
    QTest::newRow("C") << ""
                       << "C"
                       << "en";
    QTest::newRow("chosen English") << "en"
                                    << "ru_RU"
                                    << "en";
    QTest::newRow("chosen Russian") << "ru"
                                    << "de_DE"
                                    << "ru";
    QTest::newRow("unknown setting") << "fr"
                                     << "ru_RU"
                                     << "ru";
  }
  void languageFromTheSettingOrTheSystem() {
    QFETCH(QString, setting);
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(WindowLanguage(setting, QLocale(locale)), language);
  }

  void ourWordsInEnglishTheFormsAndTheQuestsAsTheyAre() {
    Window w;
    WriteQuest("test.qst", {":a", "pln Как вас зовут?", "input name", "btn a, Ещё раз", "end"});
    QStringList titles;
    for (QAction* menu : w.form.menu().bar->actions()) titles << menu->text().remove('&');
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Help"}));
    QCOMPARE(w.form.menu().restart->text().remove('&'), QString("Start afresh"));
    QCOMPARE(w.form.saves().save->text().remove('&'), QString("Save…"));
    QCOMPARE(w.form.ReadingAction()->text().remove('&'), QString("Reading view"));
    // The specified form's captions stay.
    QCOMPARE(w.form.windowTitle(), QString("Form1"));
    QCOMPARE(w.form.Button3->text(), QString("Загрузить тестовый"));
    QCOMPARE(w.form.Label1->text(), QString("Инвентарь"));
    QCOMPARE(w.Story(), QString("Memo2"));
    w.form.host().Modals().Queue({true, "Иван"});
    w.Load();
    QTRY_VERIFY(w.Story().contains("Ещё раз"));
    const auto& seen = w.form.host().Modals().Seen();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString("Ввод"));
    QCOMPARE(seen[0].buttons, (QStringList{"OK", "Cancel"}));
  }

  // The core's own messages follow the window's language: a replay that
  // stops says why in English; the stop notice in the log too.
  void theCoresMessagesInTheWindowsLanguage() {
    QCOMPARE(InterfaceLanguage(), Language::kEnglish);
    Window w;
    WriteQuest("test.qst", {":start", "btn hall, Войти", "end", ":hall", "pln Двор", "end"});
    w.Load();
    w.ClickLink(0);
    QTRY_VERIFY(w.Story().contains("Двор"));
    WriteQuest("test.qst", {":start", "btn garden, Войти", "end", ":garden", "end"});
    w.form.host().Modals().Queue({});
    w.form.reload().Reload();
    QTRY_COMPARE(w.form.host().Modals().Seen().size(), std::size_t{1});
    QCOMPARE(w.form.host().Modals().Seen()[0].text,
             QString("Move 2 of 2 (\"Войти\") can no longer be made: the new text has no such "
                     "link."));
  }

  void languageMenuKeepsTheChoice() {
    ScratchDir dir;
    {
      TForm1 form;
      QCOMPARE(form.LanguageActions().size(), 3);
      QVERIFY(form.LanguageActions()[0]->isChecked());  // the system's
      form.LanguageActions()[2]->trigger();
      QCOMPARE(form.Settings().language, QString("en"));
    }
    TForm1 form;
    QCOMPARE(form.Settings().language, QString("en"));
    QVERIFY(form.LanguageActions()[2]->isChecked());
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
