// The main window under the offscreen platform: its layout, the load button,
// links under the mouse, the input and error boxes, nested runs, and a quest
// played alike in the window and in the headless model.
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

#include "host/headless_host.h"
#include "host/hot_link.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"
#include "window/form1.h"
#include "window/pane_text.h"
#include "window/translations.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

// Plays small quests in the real main window with simulated mouse and key events, then checks its
// texts, links, selection and message boxes. The common path is to write quest lines as
// Windows-1251 bytes to test.qst, load them, click links by index and compare the panes with the
// expected text. Answers to modal boxes are queued before the step that opens them, and the boxes
// are examined afterwards. Where the rules are richer than a fixed text can show, the same quest
// also runs through an engine on the headless model and both states are compared. The nested-run
// tests act from inside a load that has not returned yet.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

const QString kLoadCaption = QString::fromUtf8("Загрузить тестовый");

// Per pane character: '1' bold, '0' not, '-' a line break's character, whose
// formatting is no part of what the player sees.
QString BoldMap(const std::string& text, const std::vector<HeadlessHost::Range>& bold) {
  // One mark for each byte, since a quest's text has one byte for each character. A range of start
  // 7 and length 4 over "Memo2\r\nHall" gives "00000--1111".
  QString map(static_cast<qsizetype>(text.size()), '0');
  for (const auto& r : bold)
    for (std::int32_t i = r.start; i < r.start + r.length; ++i) map[i] = '1';
  // Done last, so that a range reaching into a line break leaves no trace there and the two maps
  // can be compared as strings.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') map[static_cast<qsizetype>(i)] = '-';
  return map;
}

QString BoldMap(TLinksRichEdit& pane) {
  const std::string text = pane.Text();
  // The map is laid out in the pane's offsets, not the document's. A QTextDocument counts a line
  // break as one position and the pane's text counts CR LF as two, so the character after "Memo2"
  // and its break is position 6 in the document and offset 7 here. ToPaneOffset bridges the two.
  QString map(static_cast<qsizetype>(text.size()), '0');
  const QTextDocument& doc = *pane.document();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // A fragment is a stretch of one block with a single character format, so one look at its
      // weight decides for all its characters.
      if (fragment.charFormat().fontWeight() < QFont::Bold) continue;
      for (int p = fragment.position(); p < fragment.position() + fragment.length(); ++p)
        map[ToPaneOffset(doc, p)] = '1';
    }
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') map[static_cast<qsizetype>(i)] = '-';
  return map;
}

QByteArray Quest(const QStringList& lines) {
  QByteArray bytes;
  // fromStdString takes the bytes as they are. Going through a QString again would turn the
  // Windows-1251 letters into something else.
  for (const QString& line : lines) bytes += QByteArray::fromStdString(Cp(line)) + "\r\n";
  return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // QVERIFY returns from this helper only: a file that can't be opened is recorded as a failure,
  // but the calling test runs on.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests. The input box test relies on it, as it expects the Russian caption
  // of the Cancel button.
  void initTestCase() { QVERIFY(InstallRussianTranslations(*QCoreApplication::instance())); }

  void startsWithItsInitialTexts() {
    Window w;
    QCOMPARE(w.form.windowTitle(), QString("Form1"));
    QCOMPARE(w.form.Button3->text(), kLoadCaption);
    QCOMPARE(w.form.Label1->text(), QString::fromUtf8("Инвентарь"));
    // This first line shifts all later offsets: five letters and CR LF put the first character a
    // quest prints at offset 7.
    QCOMPARE(w.Story(), QString("Memo2"));
    QCOMPARE(w.Log(), QString("Memo1"));
    QCOMPARE(w.form.ListBox1->count(), 0);
    QVERIFY(w.form.Memo2->LinkList.empty());
    QCOMPARE(w.form.RunDepth(), 0);
  }

  // An endless run logs without end: the pane keeps "Memo1" and its most
  // recent lines, in batches as large as the pane or not, as the headless
  // model does.
  void logPaneKeepsItsFirstAndMostRecentLines() {
    // The first round adds 200005 lines, split by a flush after the first 1001, so the pane
    // overflows by a few lines. The second adds 400003 without a flush between, more than the pane
    // holds, so that a single batch has to drop lines of its own as well as the old ones.
    Window w;
    HeadlessHost model;
    QtHost& host = w.form.host();
    for (int i = 0; i < 200005; ++i) {
      host.LogAppendLine(std::to_string(i));
      model.LogAppendLine(std::to_string(i));
      if (i == 1000) host.FlushLog();
    }
    host.FlushLog();
    QCOMPARE(w.form.Memo1->LineCount(), 1 + static_cast<int>(limits::kLogPaneLines));
    for (int i = 0; i < 400003; ++i) {
      host.LogAppendLine(std::to_string(i));
      model.LogAppendLine(std::to_string(i));
    }
    // No flush is asked for here, so LogText has to account for lines still waiting for the pane.
    const std::string log = host.LogText();
    QVERIFY(log == model.Log());
    // The last line is 400002 and 200000 lines are kept, so the oldest of them is 200003. The 15
    // characters are "Memo1" (5), a break (2), the number (6) and a break (2).
    QCOMPARE(QString::fromStdString(log.substr(0, 15)), QString("Memo1\r\n200003\r\n"));
    QCOMPARE(w.form.Memo1->LineCount(), 1 + static_cast<int>(limits::kLogPaneLines));
  }

  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Button3") << "Button3" << QRect(712, 40, 113, 25);
    QTest::newRow("Memo2") << "Memo2" << QRect(8, 16, 689, 481);
    QTest::newRow("Memo1") << "Memo1" << QRect(2, 514, 857, 97);
    QTest::newRow("ListBox1") << "ListBox1" << QRect(704, 256, 137, 241);
    // The label sizes itself by its text; it is never narrower than laid out.
    QTest::newRow("Label1") << "Label1" << QRect(704, 240, 55, 13);
  }
  void controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Window w;
    // The rows name the controls by these keys; at() throws for a name that is not among them.
    const std::map<QString, QWidget*> controls = {{"Button3", w.form.Button3},
                                                  {"Memo2", w.form.Memo2},
                                                  {"Memo1", w.form.Memo1},
                                                  {"ListBox1", w.form.ListBox1},
                                                  {"Label1", w.form.Label1}};
    const QRect actual = controls.at(name)->geometry();
    QCOMPARE(actual.topLeft(), rect.topLeft());
    QCOMPARE(actual.height(), rect.height());
    if (name == "Label1")
      QVERIFY(actual.width() >= rect.width());
    else
      QCOMPARE(actual.width(), rect.width());
    QCOMPARE(controls.at(name)->font().pixelSize(), 11);
  }

  // The menu bar sits above the laid-out client area.
  void windowHasItsOuterSizeAndPlace() {
    Window w;
    const int bar = w.form.menu().bar->height();
    QVERIFY(bar > 0);
    // The frame can settle some time after the window is shown, hence the retrying comparison. The
    // height outside is 640 plus the menu bar, so the bar takes nothing from the client area,
    // which keeps 870 by 640 less the frame.
    QTRY_COMPARE(w.form.frameGeometry(), QRect(192, 107, 870, 640 + bar));
    const QSize frame = w.form.frameGeometry().size() - w.form.size();
    QCOMPARE(w.form.client()->geometry(), QRect(QPoint(0, bar), QSize(870, 640) - frame));
  }

  void tabOrderRunsButtonStoryLogList() {
    Window w;
    w.form.activateWindow();
    // Tab moves the keyboard focus only in an active window, and focusWidget() can be null before
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.form.Button3->setFocus();
    // Each key goes to the widget that has the focus at that moment, so a wrong step shows at the
    // first control out of order.
    for (QWidget* next : {static_cast<QWidget*>(w.form.Memo2), static_cast<QWidget*>(w.form.Memo1),
                          static_cast<QWidget*>(w.form.ListBox1)}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void inventoryItemsAreThirteenPixelsHigh() {
    Window w;
    w.form.host().InventoryAddLine(Cp(QString::fromUtf8("Меч")));
    QCOMPARE(w.form.ListBox1->visualItemRect(w.form.ListBox1->item(0)).height(), 13);
    QCOMPARE(w.form.ListBox1->item(0)->text(), QString::fromUtf8("Меч"));
  }

  void loadButtonLoadsTestQst_data() {
    QTest::addColumn<QByteArray>("quest");  // empty: no test.qst at all
    QTest::addColumn<QString>("story");
    QTest::addColumn<QString>("error");   // {cwd} stands for the working directory
    QTest::addColumn<QString>("detail");  // where it happened, in the box's details
    QTest::newRow("plays it") << Quest({":start", "pln Привет", "end"})
                              << QString::fromUtf8("Memo2\r\nПривет") << QString() << QString();
    QTest::newRow("no file") << QByteArray() << "Memo2"
                             << "Cannot open file \"{cwd}/test.qst\". " +
                                    QString::fromLocal8Bit(std::strerror(ENOENT)) + "."
                             << QString();
    QTest::newRow("line too long")
        << QByteArray(4096, 'x') << "Memo2"
        << "Line too long on line 1." << QString::fromUtf8("Файл: test.qst\nСтрока: 1");
    QTest::newRow("error after output")
        << Quest({":s", "pln kept", "pause x", "pln never"}) << "Memo2\r\nkept"
        << "'x' is not a valid floating point value."
        << QString::fromUtf8("Файл: test.qst\nСтрока: 3\nЛокация: s\nОператор: pause x");
  }
  void loadButtonLoadsTestQst() {
    QFETCH(QByteArray, quest);
    QFETCH(QString, story);
    QFETCH(QString, error);
    QFETCH(QString, detail);
    Window w;
    if (!quest.isEmpty()) WriteBytes("test.qst", quest);
    w.form.host().Modals().Queue({});
    w.Load();
    QCOMPARE(w.Story(), story);
    const auto& seen = w.form.host().Modals().Seen();
    if (error.isEmpty()) {
      QVERIFY(seen.empty());
      return;
    }
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString("Beresta"));
    QCOMPARE(seen[0].text, QString(error).replace("{cwd}", QDir::currentPath()));
    QVERIFY(seen[0].critical);
    QCOMPARE(seen[0].buttons, QStringList{"OK"});
    QCOMPARE(seen[0].detail, detail);
  }

  void windowStaysUsableAfterAnError() {
    Window w;
    // No test.qst has been written yet, so this first load fails to open its file. The story
    // checked later shows that the failure added no text.
    w.form.host().Modals().Queue({});
    w.Load();
    QCOMPARE(w.form.host().Modals().Seen().size(), std::size_t{1});
    QCOMPARE(w.form.RunDepth(), 0);
    WriteQuest("test.qst", {":start", "btn next, Next", "end", ":next", "pln Here", "end"});
    w.Load();
    QCOMPARE(w.Story(), QString("Memo2\r\nNext"));
    w.ClickLink(0);
    QCOMPARE(w.Story(), QString("Memo2\r\nNext\r\nHere"));
  }

  // Runs nested through chained ifs around a recursive proc end with one
  // error box long before the machine stack does; the window goes on.
  void deepNestingEndsWithOneErrorBox() {
    Window w;
    // The loop has no way out: :a runs the chain of ifs, whose last part calls :a again. The link
    // comes before it, so it is there to click after the load has failed. The click then has to
    // reach the limit afresh and give a second box, which it could not do properly if the first
    // failure had left the run depth raised.
    WriteQuest("test.qst", {"btn a, Again", ":a", QString("if 1=1 then ").repeated(25) + "proc a"});
    w.form.host().Modals().Queue({});
    w.form.host().Modals().Queue({});
    w.Load();
    const QString error("Locations nest too deeply: more than 1000 runs inside one another.");
    QCOMPARE(w.form.host().Modals().Seen().size(), std::size_t{1});
    QCOMPARE(w.form.host().Modals().Seen()[0].text, error);
    QCOMPARE(w.Story(), QString("Memo2\r\nAgain"));
    w.ClickLink(0);
    QCOMPARE(w.form.host().Modals().Seen().size(), std::size_t{2});
    QCOMPARE(w.form.host().Modals().Seen()[1].text, error);
    QCOMPARE(w.form.RunDepth(), 0);
  }

  void questArgumentTakesThePlaceOfTestQst() {
    // Declared before the form so that it is destroyed after it. The form is built by hand here
    // because the quest's name goes to its constructor.
    ScratchDir dir;
    WriteQuest("test.qst", {"pln from test.qst"});
    WriteQuest("other.qst", {"pln from other.qst"});
    TForm1 form("other.qst");
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QCOMPARE(Utf(form.host().StoryText()), QString("Memo2\r\nfrom other.qst"));
  }

  void secondLoadAddsBelowTheFirst() {
    Window w;
    WriteQuest("test.qst", {"pln once"});
    w.Load();
    w.Load();
    QCOMPARE(w.Story(), QString("Memo2\r\nonce\r\nonce"));
  }

  // The caption "Hall" starts at offset 7; its link covers 7..11.
  void mouseMakesALinkHot_data() {
    // The story is "Memo2\r\nHall\r\nbelow": the letters of "Hall" are 7 to 10, CR is 11 and the
    // "b" of "below" is 13. A link is hot only past its first character, so 7 is cold and 8 to 11
    // are hot. The fraction tells how far across the character the mouse is: 0.85 across offset 7
    // must still count as 7, although the gap before 8 is nearer.
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("hot");
    QTest::newRow("first character") << 7 << 0.5 << false;
    QTest::newRow("first character, right edge") << 7 << 0.85 << false;
    QTest::newRow("second character, left edge") << 8 << 0.15 << true;
    QTest::newRow("last character") << 10 << 0.5 << true;
    QTest::newRow("right of the caption") << 11 << 0.5 << true;
    QTest::newRow("line above") << 2 << 0.5 << false;
    QTest::newRow("line below") << 13 << 0.5 << false;
  }
  void mouseMakesALinkHot() {
    QFETCH(int, offset);
    QFETCH(double, fraction);
    QFETCH(bool, hot);
    Window w;
    WriteQuest("test.qst",
               {":start", "btn hall, Hall", "pln below", "end", ":hall", "pln In the hall", "end"});
    w.Load();
    QCOMPARE(w.Link(0).LinkStart, 7);
    QCOMPARE(w.Link(0).LinkLength, 5);
    // From a hot state, so that leaving the link shows too.
    HoverChar(*w.form.Memo2, 9);
    QVERIFY(w.Link(0).IsHot);
    HoverChar(*w.form.Memo2, offset, fraction);
    QCOMPARE(w.form.Memo2->MouseCharPos, offset);
    QCOMPARE(w.Link(0).IsHot, hot);
    if (hot) {
      QCOMPARE(w.form.host().StorySelectionStart(), 7);
      QVERIFY(w.form.Memo2->SelectionLength() >= 5);
      // Qt gives a line break in a selection as the single character U+2029, while the pane counts
      // CR LF, so the pane's length may be more than the link's 5.
      QCOMPARE(w.form.Memo2->textCursor().selectedText(), QString::fromUtf16(u"Hall\u2029"));
    } else {
      QCOMPARE(w.form.Memo2->SelectionLength(), 0);
    }
  }

  void highlightShowsWithoutFocus() {
    Window w;
    // A hot link is shown by selecting its caption, which happens under the mouse while the focus
    // may be in another control. The inactive colours must therefore equal the active ones.
    const QPalette p = w.form.Memo2->palette();
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight),
             p.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::HighlightedText),
             p.color(QPalette::Active, QPalette::HighlightedText));
  }

  void mouseMovesWithoutLinksLeaveTheSelection() {
    Window w;
    // With no links there is nothing to highlight, so a selection made by hand must survive the
    // mouse passing over it.
    w.form.host().StorySelect(1, 3);
    HoverChar(*w.form.Memo2, 2);
    QCOMPARE(w.form.host().StorySelectionStart(), 1);
    QCOMPARE(w.form.Memo2->SelectionLength(), 3);
  }

  void anyButtonFollowsTheHotLink_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
  }
  void anyButtonFollowsTheHotLink() {
    QFETCH(Qt::MouseButton, button);
    Window w;
    WriteQuest("test.qst", {":start", "btn hall, Hall", "end", ":common", "pln Common", "end",
                            ":hall", "pln In the hall", "end"});
    w.Load();
    w.ClickLink(0, button);
    // A followed link is logged as one statement that runs :common first and then jumps to the
    // target, which is why "Common" stands above "In the hall" in the story.
    QVERIFY(
        w.Log().endsWith("\r\nproc common&goto hall\r\npln Common\r\nend\r\n"
                         "pln In the hall\r\nend"));
    QCOMPARE(w.Story(), QString("Memo2\r\nHall\r\nCommon\r\nIn the hall"));
  }

  void pressWhereNoLinkIsHotDoesNothing() {
    Window w;
    WriteQuest("test.qst", {":start", "btn hall, Hall", "end", ":hall", "pln In the hall", "end"});
    w.Load();
    const QString log = w.Log();
    HoverChar(*w.form.Memo2, 7);  // the first character: not hot
    ClickWhereHovered(*w.form.Memo2);
    // An unchanged log proves that no run was started, and the link still being listed that none
    // was followed, since following one empties the list.
    QCOMPARE(w.Log(), log);
    QCOMPARE(w.form.Memo2->LinkList.size(), std::size_t{1});
  }

  void followedLinkEmptiesTheList() {
    Window w;
    // Targets too long for a string's inline buffer: following a link must
    // not read its target from the record that emptying the list destroys.
    WriteQuest("test.qst", {":start", "btn first_location_with_a_long_name, Go",
                            "btn second_location_with_a_long_name, Other", "end",
                            ":first_location_with_a_long_name", "pln A", "end",
                            ":second_location_with_a_long_name", "pln B", "end"});
    w.Load();
    // Taken before the click, because afterwards the list is empty and the old caption's place
    // could not be looked up.
    const int other = w.Link(1).LinkStart;
    w.ClickLink(0);
    QVERIFY(w.form.Memo2->LinkList.empty());
    const QString log = w.Log();
    HoverChar(*w.form.Memo2, other + 1);
    ClickWhereHovered(*w.form.Memo2);
    QCOMPARE(w.Log(), log);
    QCOMPARE(w.Story(), QString("Memo2\r\nGo\r\nOther\r\nA"));
    // The old captions stay bold.
    QCOMPARE(BoldMap(*w.form.Memo2), QString("00000--11--11111--0"));
  }

  void inputBoxAsksThePlayer_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("OK") << true << QString::fromUtf8("Вася") << QString::fromUtf8("Вася");
    // Cancel throws away what was typed and stores an empty text; the run still goes on to the
    // next statement.
    QTest::newRow("Cancel") << false << QString::fromUtf8("Вася") << QString();
    QTest::newRow("OK with nothing typed") << true << QString() << QString();
    // Windows-1251 has no byte for this character, so a question mark is stored in its place.
    QTest::newRow("character without a byte") << true << QString::fromUtf8("a日") << "a?";
  }
  void inputBoxAsksThePlayer() {
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Window w;
    WriteQuest("test.qst", {":s", "input name", "pln after", "end"});
    w.form.host().Modals().Queue({ok, typed});
    w.Load();
    const auto& seen = w.form.host().Modals().Seen();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString::fromUtf8("Ввод"));
    QCOMPARE(seen[0].prompt, QString());
    QCOMPARE(seen[0].field, QString());
    // Qt's Russian standard texts.
    QVERIFY(seen[0].buttons.contains("OK"));
    QVERIFY(seen[0].buttons.contains(QString::fromUtf8("Отмена")));
    QCOMPARE(Utf(EngineTestAccess::variables(w.form.engine()).ValueOf("name").Text()), stored);
    QCOMPARE(w.Story(), QString("Memo2\r\nafter"));
  }

  void panesAreReadOnlyButSelectable() {
    Window w;
    WriteQuest("test.qst", {":start", "btn hall, Hall", "end", ":hall", "pln In the hall", "end"});
    w.Load();
    const QString story = w.Story(), log = w.Log();
    for (QWidget* pane :
         {static_cast<QWidget*>(w.form.Memo2), static_cast<QWidget*>(w.form.Memo1)}) {
      pane->setFocus();
      QTest::keyClicks(pane, "typed");
      // Moves to the start of the line so that Delete would have a character to remove in a pane
      // that could be edited.
      QTest::keyClick(pane, Qt::Key_Home);
      QTest::keyClick(pane, Qt::Key_Delete);
      QTest::keyClick(pane, Qt::Key_Return);
    }
    QCOMPARE(w.Story(), story);
    QCOMPARE(w.Log(), log);
    // The link still leads where its caption says.
    w.ClickLink(0);
    QVERIFY(w.Story().endsWith("In the hall"));
    // Selecting and copying still work.
    w.form.Memo2->setFocus();
    QTest::keyClick(w.form.Memo2, Qt::Key_A, Qt::ControlModifier);
    // Select All has to be counted in the pane's offsets, with two for each line break, to equal
    // the size of the story.
    QCOMPARE(w.form.Memo2->SelectionLength(), static_cast<int>(w.form.host().StoryText().size()));
    QTest::keyClick(w.form.Memo2, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith("Memo2"));
  }

  void panesScrollToTheirNewestText() {
    Window w;
    QStringList quest = {":s"};
    for (int i = 0; i < 300; ++i) quest << QString("pln line %1").arg(i);
    quest << "end";
    WriteQuest("test.qst", quest);
    w.Load();
    for (QAbstractScrollArea* pane : {static_cast<QAbstractScrollArea*>(w.form.Memo2),
                                      static_cast<QAbstractScrollArea*>(w.form.Memo1)}) {
      QScrollBar* bar = pane->verticalScrollBar();
      QVERIFY(bar->maximum() > 0);
      QTRY_COMPARE(bar->value(), bar->maximum());
    }
  }

  // The same quest and clicks on the window and on the headless model end in
  // the same texts, links, selection, bold, inventory and errors.
  void playsAsTheHeadlessModel_data() {
    QTest::addColumn<QByteArray>("quest");
    QTest::addColumn<QList<int>>("clicks");  // link numbers, 1-based
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("choices") << Quest({":start", "pln Берестяная грамота", "p  Вдали колокол.",
                                       "btn gate, Войти в ворота", "btn road, По дороге", "end",
                                       ":gate", "pln Площадь.", "btn start, Назад", "end", ":road",
                                       "p дорога", "btn start, Назад", "end"})
                             << QList<int>{1, 1, 2, 1} << QStringList();
    QTest::newRow("empty lines and appends")
        << Quest({":s", "p abc", "pln", "pln", "btn x, Y", "p tail", "btn y, Z", "pln", "end", ":x",
                  "pln X", "p", "btn s, ", "btn s, S", "end", ":y", "end"})
        << QList<int>{1, 2} << QStringList();
    QTest::newRow("bytes without a letter") << QByteArray(
                                                   ":s\r\npln a\x98"
                                                   "b\tc\xA0"
                                                   "d\r\nbtn s, \x98\x98\r\nend\r\n")
                                            << QList<int>{1} << QStringList();
    QTest::newRow("inventory") << Quest({":s", "inv+ меч", "inv+ щит", "inv+ лук", "inv- меч",
                                         "btn s, again", "end"})
                               << QList<int>{1} << QStringList();
    // Lines deleted by name in every spelling, Latin and Cyrillic, from the
    // middle, the end and the start of the list.
    QTest::newRow("inventory by name")
        << Quest({":s", "inv+ Меч", "inv+ Lamp", "inv+ щит", "inv+ rope", "inv+ ЛУК", "inv- LAMP",
                  "inv- лук", "inv- МЕЧ", "inv+ мЕч", "inv- Щит", "btn t, on", "end", ":t",
                  "inv- ROPE", "inv- меч", "inv+ lamp", "end"})
        << QList<int>{1} << QStringList();
    QTest::newRow("input") << Quest({":s", "input name", "instr b, x", "pln got", "end"})
                           << QList<int>{} << QStringList{QString::fromUtf8("Имя")};
    // Thousands of appends reach the pane in batches; the offsets of the
    // links made among them, and after a click, are the model's.
    QTest::newRow("many appends in one run")
        << Quest({":s", "i=i+1", "pln line #i$", "p  and #i$", "if i=1500 then goto b else goto s",
                  ":b", "btn c, First", "pln between", "btn d, Second", "p  tail", "end", ":c",
                  "pln chosen", "btn d, Second again", "end", ":d", "pln done", "end"})
        << QList<int>{1, 1} << QStringList();
    QTest::newRow("errors") << Quest({":s", "btn t, To", "pause x", "pln never", "end", ":t",
                                      "pln before", "pause y", "end"})
                            << QList<int>{1} << QStringList();
  }
  void playsAsTheHeadlessModel() {
    QFETCH(QByteArray, quest);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, answers);
    Window w;
    WriteBytes("test.qst", quest);
    HeadlessHost model;
    Engine engine(model);
    for (const QString& a : answers) {
      model.QueueAnswer(Cp(a));
      w.form.host().Modals().Queue({true, a});
    }
    for (int i = 0; i < 10; ++i) w.form.host().Modals().Queue({});  // for error boxes

    auto compare = [&](const QString& step) {
      QtHost& host = w.form.host();
      QVERIFY2(host.StoryText() == model.StoryText(), qPrintable(step));
      QVERIFY2(host.LogText() == model.Log(), qPrintable(step));
      QVERIFY2(
          host.StorySelectionStart() == model.StorySelectionStart(),
          qPrintable(
              step +
              QString(" %1 %2").arg(host.StorySelectionStart()).arg(model.StorySelectionStart())));
      QCOMPARE(BoldMap(*w.form.Memo2), BoldMap(model.StoryText(), model.BoldRanges()));
      QCOMPARE(host.LinkList().size(), model.LinkList().size());
      for (std::size_t i = 0; i < model.LinkList().size(); ++i) {
        QCOMPARE(host.LinkList()[i].LinkStart, model.LinkList()[i].LinkStart);
        QCOMPARE(host.LinkList()[i].LinkLength, model.LinkList()[i].LinkLength);
        QVERIFY(host.LinkList()[i].LinkTarget == model.LinkList()[i].LinkTarget);
      }
      QCOMPARE(host.InventoryCount(), model.InventoryCount());
      for (int i = 0; i < model.InventoryCount(); ++i)
        QVERIFY(host.InventoryLine(i) == model.InventoryLine(i));
      QCOMPARE(host.Modals().Seen().size() - answers.size(), model.Errors().size());
      for (std::size_t i = 0; i < model.Errors().size(); ++i)
        QCOMPARE(host.Modals().Seen()[answers.size() + i].text, MessageString(model.Errors()[i]));
    };

    w.Load();
    engine.PressLoad("test.qst");
    compare("after the load");
    for (int number : clicks) {
      const auto index = static_cast<std::size_t>(number - 1);
      QVERIFY(index < model.LinkList().size());
      UpdateHotLink(model, model.LinkList()[index].LinkStart + 1);
      const std::string target =
          model.LinkList()[static_cast<std::size_t>(FirstHotLink(model.LinkList()))].LinkTarget;
      engine.ClickLink(target);
      w.ClickLink(number - 1);
      compare(QString("after clicking %1").arg(number));
    }
  }

  // A click handled while a run tokenizes starts a nested run there; the
  // enclosing run then goes on to its end.
  void clickDuringARunNests() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped({"pln Side reached", "end"}));
    WhenReady click([&] { return w.form.RunDepth() == 1 && Printed(w.form, "before"); },
                    [&] { w.ClickLink(0); });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(click.done);
    QCOMPARE(w.form.RunDepth(), 0);
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\nSide reached\r\ndone"));
    // The nested run's lines, then the enclosing run's way out of its loop.
    const QString log = w.Log();
    const qsizetype nested =
        log.indexOf("\r\nproc common&goto side\r\nstop=1\r\npln Side reached\r\nend\r\n");
    QVERIFY(nested > 0);
    QVERIFY(log.indexOf("goto fin\r\npln done\r\nend", nested) > nested);
  }

  // The load button pressed during a run loads again inside it; the
  // enclosing run goes on with the new lines where it was.
  void loadDuringARunNests() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped({"end"}));
    WhenReady press([&] { return w.form.RunDepth() == 1 && Printed(w.form, "before"); },
                    [&] {
                      EngineTestAccess::variables(w.form.engine())
                          .SetVariable("stop", Value::String("1"), false);
                      w.Load();
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(press.done);
    QCOMPARE(w.form.RunDepth(), 0);
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\nnested load\r\ndone"));
  }

  // Clicks that empty the link list while btn statements add captions leave
  // only links whose ranges hold their captions.
  void clicksWhileButtonsAreAddedKeepLinksValid() {
    Window w;
    QStringList quest = {":start"};
    for (int i = 0; i < 3000; ++i) quest << QString("btn next, Choice %1").arg(i);
    quest << "end"
          << ":next"
          << "pln Next"
          << "end";
    WriteQuest("test.qst", quest);
    // Every message place is a round: the clicks come between the buttons
    // of one load, whatever the machine's speed; one round in 50 clicks.
    int rounds = 0, clicks = 0;
    QTimer clicker;
    connect(&clicker, &QTimer::timeout, [&] {
      if (w.form.RunDepth() != 1 || w.form.Memo2->LinkList.empty() || ++rounds % 50 != 0) return;
      // A click after the last button would leave no links to check.
      if (Printed(w.form, "Choice 2999")) return;
      ++clicks;
      w.ClickLink(static_cast<int>(w.form.Memo2->LinkList.size()) - 1);
    });
    clicker.start(0);
    w.Load();
    clicker.stop();
    QVERIFY(clicks > 0);
    const std::string story = w.form.host().StoryText();
    const QRegularExpression caption("^Choice \\d+$");
    QVERIFY(!w.form.Memo2->LinkList.empty());
    for (const TLink& l : w.form.Memo2->LinkList) {
      QVERIFY(l.LinkStart >= 0 && l.LinkLength >= 2);
      // The range takes the caption and the character behind it, which is
      // the next line's break or, for the last line, not there yet.
      const auto start = static_cast<std::size_t>(l.LinkStart);
      const auto length = static_cast<std::size_t>(l.LinkLength);
      QVERIFY(start + length <= story.size() + 1);
      QVERIFY(l.LinkTarget == "next");
      const QString text = Utf(story.substr(start, length - 1));
      QVERIFY2(caption.match(text).hasMatch(), qPrintable(text));
      QVERIFY(start + length - 1 == story.size() || story[start + length - 1] == '\r');
    }
  }

  void errorInANestedRunEndsOnlyThatRun() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped({"pln Side reached", "pause z", "pln never", "end"}));
    w.form.host().Modals().Queue({});
    WhenReady click([&] { return w.form.RunDepth() == 1 && Printed(w.form, "before"); },
                    [&] { w.ClickLink(0); });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(click.done);
    QCOMPARE(w.form.host().Modals().Seen().size(), std::size_t{1});
    QCOMPARE(w.form.host().Modals().Seen()[0].text,
             QString("'z' is not a valid floating point value."));
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\nSide reached\r\ndone"));
  }
};

// Creates the QApplication that widgets need and runs the test class. The moc file is included
// below because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
