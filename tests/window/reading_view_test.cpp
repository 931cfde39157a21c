// The reading view: the story pane's text drawn for reading, with numbered
// live choices, dead ones plain, a separator per turn and the inventory with
// counts, while what the quest sees stays exactly the specified panes'.
#include <QListWidget>
#include <QTest>
#include <QTextBlock>

#include "base/limits.h"
#include "host/hot_link.h"
#include "window/form1.h"
#include "window/pane_text.h"
#include "window/preferences_dialog.h"
#include "window/reading_view.h"
#include "window/ui_text.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QStringList kQuest = {
    ":start",
    "pln У развилки.",
    "btn left, Налево",
    "btn right, Направо",
    "btn apple, Взять яблоки",
    "end",
    ":left",
    "pln Налево тропа.",
    "btn start, Назад",
    "end",
    ":right",
    "pln Направо река.",
    "btn start, Назад",
    "end",
    ":apple",
    "inv+ 2, яблоко",
    "inv+ нож",
    "pln Теперь у вас яблоки.",
    "btn start, Назад",
    "end",
};

struct Reading : Window {
  Reading() {
    WriteQuest("test.qst", kQuest);
    form.SetReadingView(true);
  }
  ReadingView& view() { return *form.Reading(); }
  // The shown choices by number: "1. Налево" ...
  QStringList Shown() {
    QStringList shown;
    for (const auto& choice : view().Choices())
      shown << QString::number(choice.number) + ". " + view().CaptionOf(choice);
    return shown;
  }
  void Hover(const ReadingView::Choice& choice) {
    QTest::mouseMove(view().viewport(), view().PointOfChoice(choice));
  }
  void ClickShown(int number) {
    for (const auto& choice : view().Choices())
      if (choice.number == number) {
        const QPoint point = view().PointOfChoice(choice);
        QTest::mouseMove(view().viewport(), point);
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, point);
        return;
      }
    QFAIL("no such choice shown");
  }
};

}  // namespace

class ReadingViewTest : public QObject {
  Q_OBJECT

 private slots:
  void choicesAreNumberedAndDigitsChooseTheSameLinks_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("target");
    QTest::newRow("1") << 1 << "left";
    QTest::newRow("2") << 2 << "right";
    QTest::newRow("3") << 3 << "apple";
  }
  void choicesAreNumberedAndDigitsChooseTheSameLinks() {
    QFETCH(int, number);
    QFETCH(QString, target);
    Reading w;
    w.Load();
    QTRY_COMPARE(w.Shown(), (QStringList{"1. Налево", "2. Направо", "3. Взять яблоки"}));
    QVERIFY(w.view().ShownText().contains("1. Налево"));
    // The caption shown under the number is the caption of the link that
    // the digit follows.
    const auto& choice = w.view().Choices()[static_cast<std::size_t>(number - 1)];
    const TLink& link = w.Link(static_cast<int>(choice.link));
    QCOMPARE(Utf(link.LinkTarget), target);
    QTest::keyClick(&w.form, static_cast<Qt::Key>(Qt::Key_0 + number));
    QTRY_VERIFY(w.Log().contains("proc common&goto " + target));
  }

  void hoverAndClickAreTheStoryPanesOwn() {
    Reading w;
    w.Load();
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
    // Over the second choice: its link is hot and selected, exactly as the
    // mouse over its caption's second character in the story pane makes it.
    w.Hover(w.view().Choices()[1]);
    QTRY_COMPARE(FirstHotLink(w.form.Memo2->LinkList), 1);
    QCOMPARE(w.form.host().StorySelectionStart(), w.Link(1).LinkStart);
    QCOMPARE(w.view().extraSelections().size(), 1);
    // Off the choices: nothing hot, the selection collapsed, no hover drawn.
    QTest::mouseMove(w.view().viewport(), QPoint(2, 2));
    QTRY_COMPARE(FirstHotLink(w.form.Memo2->LinkList), -1);
    QCOMPARE(w.form.Memo2->SelectionLength(), 0);
    QVERIFY(w.view().extraSelections().isEmpty());
    // A press where nothing is hot follows nothing.
    QTest::mouseClick(w.view().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!w.Log().contains("goto"));

    w.ClickShown(2);
    QTRY_VERIFY(w.Log().contains("proc common&goto right"));
    // The next turn: a separator with the choice taken, the old choices
    // plain text without numbers, the new one numbered from 1.
    QTRY_COMPARE(w.Shown(), QStringList{"1. Назад"});
    const QString shown = w.view().ShownText();
    QVERIFY(shown.contains("· Направо ·"));
    QVERIFY(!shown.contains("2. Направо"));
    QVERIFY(shown.contains(QChar(QChar::ParagraphSeparator) + QString("Направо") +
                           QChar(QChar::ParagraphSeparator)));
    // The turn's first line right under the separator, no empty line
    // between.
    const QChar brk(QChar::ParagraphSeparator);
    QVERIFY(shown.contains("· Направо ·" + QString(brk) + "Направо река." + brk + "1. Назад"));
  }

  // Whether the story's last line has its break yet or not, the turn's first
  // line stands right under the separator.
  void separatorStandsAboveTheTurn_data() {
    QTest::addColumn<QStringList>("quest");
    QTest::newRow("last line open")
        << QStringList{":a", "pln Начало", "btn b, Дальше", "end", ":b", "pln Конец", "end"};
    QTest::newRow("last line ended by an empty pln")
        << QStringList{":a", "pln Начало", "btn b, Дальше", "pln", "end", ":b", "pln Конец", "end"};
    QTest::newRow("text printed on the same line")
        << QStringList{":a", "pln Начало", "btn b, Дальше", "end", ":b", "p  и конец", "end"};
  }
  void separatorStandsAboveTheTurn() {
    QFETCH(QStringList, quest);
    Window w;
    WriteQuest("test.qst", quest);
    w.form.SetReadingView(true);
    w.Load();
    ReadingView& view = *w.form.Reading();
    QTRY_COMPARE(view.Choices().size(), std::size_t{1});
    const QPoint point = view.PointOfChoice(view.Choices()[0]);
    // From elsewhere: a move to where the last case left the mouse is none.
    QTest::mouseMove(view.viewport(), QPoint(1, 1));
    QTest::mouseMove(view.viewport(), point);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTRY_VERIFY(w.Story().contains("онец"));
    QTRY_VERIFY2(view.ShownText().contains("· Дальше ·"), qPrintable(view.ShownText()));
    view.Sync();
    const QString shown = view.ShownText();
    const QString brk(QChar(QChar::ParagraphSeparator));
    const qsizetype sep = shown.indexOf("· Дальше ·");
    QVERIFY2(shown.mid(sep).startsWith("· Дальше ·" + brk) &&
                 !shown.mid(sep).startsWith("· Дальше ·" + brk + brk),
             qPrintable(shown));
    // The text behind it is the story's own.
    const QString story = w.Story();
    const QString after = story.mid(story.lastIndexOf("Дальше") + 6).trimmed();
    QVERIFY2(shown.mid(sep).contains(after), qPrintable(shown + " / " + after));
  }

  // A story longer than the view's bound: the view keeps its end, from a
  // line's start, and its choices, numbered and chosen as before.
  void longStoryKeepsItsEnd() {
    Window w;
    WriteQuest("test.qst",
               {":start", "i=0", ":loop", "i=i+1", "pln Строка #i$: " + QString(70, 'x'),
                "if i=4500 then goto done", "goto loop", ":done", "btn start, Снова", "end"});
    w.form.SetReadingView(true);
    w.Load();
    ReadingView& view = *w.form.Reading();
    QTRY_COMPARE(view.Choices().size(), std::size_t{1});
    const QString shown = view.ShownText();
    QVERIFY(shown.size() <= limits::kReadingViewChars + 200);
    // The story pane holds no more than its own bound of the story's end
    // either: the start is in the saved text.
    QVERIFY(w.form.Memo2->ShownFrom() > 0);
    QVERIFY(shown.startsWith(
        Ui::tr("Начало истории — в сохранённом тексте (Файл → Сохранить текст…)")));
    const QChar brk(QChar::ParagraphSeparator);
    QVERIFY(shown.contains(brk + QString("Строка 4500: ")));
    QVERIFY(!shown.contains(brk + QString("Строка 1: ")));
    // Every line shown is whole: the view begins at a line's start.
    QVERIFY(shown.section(brk, 1, 1).startsWith("Строка "));
    QVERIFY(shown.endsWith("1. Снова"));
    QTest::keyClick(&w.form, Qt::Key_1);
    QTRY_VERIFY(w.Log().contains("proc common&goto start"));
    // The story went on as long again: still bounded, its new end shown.
    QTRY_VERIFY(w.form.RunDepth() == 0 && view.Choices().size() == 1);
    view.Sync();
    QVERIFY(view.ShownText().size() <= limits::kReadingViewChars + 200);
    QVERIFY(view.ShownText().endsWith("1. Снова"));
  }

  // The same moves in both views leave the same game: story text, bold,
  // selection, links, log and inventory.
  void bothViewsLeaveTheSameGame() {
    HostState states[2];
    for (const bool reading : {false, true}) {
      Reading w;
      w.form.SetReadingView(reading);
      w.Load();
      QTRY_COMPARE(w.form.Memo2->LinkList.size(), std::size_t{3});
      if (reading) {
        QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
        w.ClickShown(3);
      } else {
        w.ClickLink(2);
      }
      QTRY_COMPARE(w.form.Memo2->LinkList.size(), std::size_t{1});
      if (reading) {
        QTRY_COMPARE(w.view().Choices().size(), std::size_t{1});
        w.Hover(w.view().Choices()[0]);
      } else {
        HoverChar(*w.form.Memo2, w.Link(0).LinkStart + 1);
      }
      QTRY_COMPARE(FirstHotLink(w.form.Memo2->LinkList), 0);
      states[reading ? 1 : 0] = w.form.host().CaptureState();
    }
    QCOMPARE(states[1].story, states[0].story);
    QVERIFY(states[1].bold == states[0].bold);
    QCOMPARE(states[1].selection.start, states[0].selection.start);
    QCOMPARE(states[1].selection.length, states[0].selection.length);
    QVERIFY(states[1].links == states[0].links);
    QCOMPARE(states[1].log, states[0].log);
    QVERIFY(states[1].inventory == states[0].inventory);
  }

  // A notice (a stopped run's) stands over the view the reader sees, and
  // moves with the view.
  void noticesStandOverTheShownStory() {
    Reading w;
    w.form.Notice->Show("Остановлено");
    QCOMPARE(w.form.Notice->parentWidget(), static_cast<QWidget*>(w.form.Reading()));
    QVERIFY(w.form.Notice->isVisible());
    w.form.SetReadingView(false);
    QCOMPARE(w.form.Notice->parentWidget(), static_cast<QWidget*>(w.form.Memo2));
    QVERIFY(w.form.Notice->isVisible());
    QCOMPARE(w.form.Notice->text(), QString("Остановлено"));
  }

  void inventoryShowsCounts() {
    Reading w;
    w.Load();
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
    w.ClickShown(3);
    QListWidget* items = w.form.InventoryView();
    QTRY_COMPARE(items->count(), 2);
    QCOMPARE(items->item(0)->text(), QString("яблоко ×2"));
    QCOMPARE(items->item(1)->text(), QString("нож"));
    // The specified list keeps one plain line per item.
    QCOMPARE(w.form.ListBox1->item(0)->text(), QString("яблоко"));
  }

  void tabMarksAChoiceAndEnterFollowsIt() {
    Reading w;
    w.Load();
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
    w.Activate();
    w.view().setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w.view().hasFocus());
    QTest::keyClick(&w.view(), Qt::Key_Tab);
    QTest::keyClick(&w.view(), Qt::Key_Tab);
    QCOMPARE(w.form.Memo2->MarkedLink(), 1);
    // One marker: the marked choice drawn as the hover, nothing else.
    QCOMPARE(w.view().extraSelections().size(), 1);
    QTest::keyClick(&w.view(), Qt::Key_Return);
    QTRY_VERIFY(w.Log().contains("proc common&goto right"));
  }

  void viewAndStyleAreKept() {
    ScratchDir dir;
    ReadingStyle style;
    style.size = 20;
    style.spacing = 180;
    style.measure = 60;
    style.theme = "sepia";
    {
      TForm1 form;
      QVERIFY(!form.ReadingMode());  // a first start shows the specified form
      QVERIFY(!form.Reading()->isVisibleTo(&form));
      QVERIFY(form.Memo2->isVisibleTo(&form));
      form.SetReadingView(true);
      form.SetReadingStyle(style);
    }
    TForm1 form;
    QVERIFY(form.ReadingMode());
    QVERIFY(form.Reading()->isVisibleTo(&form));
    QVERIFY(!form.Memo2->isVisibleTo(&form));
    QVERIFY(!form.Memo1->isVisibleTo(&form));  // the log only when asked for
    QVERIFY(form.Toolbar()->isVisibleTo(&form));
    QCOMPARE(form.Settings().reading.size, 20);
    QCOMPARE(form.Settings().reading.spacing, 180);
    QCOMPARE(form.Settings().reading.measure, 60);
    QCOMPARE(form.Settings().reading.theme, QString("sepia"));
    QCOMPARE(form.Reading()->palette().color(QPalette::Base), ColoursOf("sepia", QPalette()).page);
    form.SetReadingStyle(ReadingStyle());  // the system's palette again
  }

  void preferencesDialogGivesItsStyle() {
    ReadingStyle style;
    style.theme = "dark";
    PreferencesDialog dialog(style, nullptr);
    QCOMPARE(dialog.theme->currentData().toString(), QString("dark"));
    dialog.size->setValue(18);
    dialog.measure->setValue(55);
    dialog.theme->setCurrentIndex(static_cast<int>(Themes().indexOf("light")));
    const ReadingStyle chosen = dialog.Style();
    QCOMPARE(chosen.size, 18);
    QCOMPARE(chosen.measure, 55);
    QCOMPARE(chosen.theme, QString("light"));
    QVERIFY(!chosen.face.isEmpty());
  }

  // A long story keeps its measure: the text column is no wider than the
  // measure on a wide window, and centred.
  void measureIsCentred() {
    Reading w;
    w.form.resize(1400, 800);
    w.Load();
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
    const QTextFrameFormat frame = w.view().document()->rootFrame()->frameFormat();
    const qreal column = w.view().viewport()->width() - frame.leftMargin() - frame.rightMargin();
    const qreal measure = 70 * QFontMetricsF(w.view().document()->defaultFont()).averageCharWidth();
    QVERIFY2(column <= measure + 1, qPrintable(QString::number(column)));
    QCOMPARE(frame.leftMargin(), frame.rightMargin());
  }

  // Taken back, a turn's separator goes with it; a restart forgets them all.
  void undoAndRestartRedrawTheStory() {
    Reading w;
    w.Load();
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
    w.ClickShown(1);
    QTRY_VERIFY(w.view().ShownText().contains("· Налево ·"));
    w.form.saves().undo->trigger();
    QTRY_COMPARE(w.Shown(), (QStringList{"1. Налево", "2. Направо", "3. Взять яблоки"}));
    QVERIFY(!w.view().ShownText().contains("· Налево ·"));
    QCOMPARE(w.view().ShownText().count("Налево"), 1);
    w.ClickShown(2);
    QTRY_VERIFY(w.view().ShownText().contains("· Направо ·"));
    w.form.StartAfresh();
    QTRY_VERIFY(!w.view().ShownText().contains("·"));
    QTRY_COMPARE(w.view().Choices().size(), std::size_t{3});
  }

  // With no quest to play the window offers the recent and the example
  // quests; one of them starts at a click.
  void welcomePageOffersQuests() {
    Window w;
    QDir().mkpath("examples");
    WriteQuest("examples/demo.qst", {":a", "pln Пример.", "end"});
    const QByteArray previous = qgetenv("BERESTA_EXAMPLES");
    qputenv("BERESTA_EXAMPLES", QDir::current().filePath("examples").toLocal8Bit());
    w.form.StartUp(QString());
    qputenv("BERESTA_EXAMPLES", previous);
    WelcomePage* page = w.form.Welcome();
    QVERIFY(page && page->isVisible());
    QCOMPARE(page->QuestButtons().size(), 1);
    QCOMPARE(page->QuestButtons()[0]->text(), QString("demo"));
    QTest::mouseClick(page->QuestButtons()[0], Qt::LeftButton);
    QTRY_VERIFY(w.Story().contains("Пример."));
    QVERIFY(!page->isVisible());
    QVERIFY(w.form.windowTitle().endsWith("demo.qst"));
  }

  void noWelcomePageWhenThereIsAQuest() {
    Window w;
    WriteQuest("test.qst", kQuest);
    w.form.StartUp(QString());
    QVERIFY(!w.form.Welcome());
    QVERIFY(!w.Story().contains("У развилки."));  // the load button loads it
  }
};

QTEST_MAIN(ReadingViewTest)
#include "reading_view_test.moc"
