// The window as a player: menus, opening quests, starting afresh, the layout
// as the window grows, zoom, settings, the palette, choosing by keyboard,
// accessible names, stopping a run and the input box.
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>

#include "runtime/engine_test_access.h"
#include "window/examples.h"
#include "window/form1.h"
#include "window/pane_text.h"
#include "window/test_actions.h"
#include "window/translations.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

// Everything the player and the quest can see, as one list for comparing.
QStringList State(TForm1& form) {
  // Both windows are flattened to strings, so a failed comparison names the first entry that
  // differs.
  QtHost& host = form.host();
  QStringList state = {Utf(host.StoryText()), Utf(host.LogText()),
                       QString("selection %1+%2")
                           .arg(form.Memo2->SelectionStart())
                           .arg(form.Memo2->SelectionLength())};
  // Bold runs are noted as Qt position and length, so emphasis that differs shows up even where
  // the text is the same.
  QString bold;
  const QTextDocument& doc = *form.Memo2->document();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
        bold += QString(" %1+%2").arg(it.fragment().position()).arg(it.fragment().length());
  state << "bold" + bold;
  for (const TLink& l : form.Memo2->LinkList)
    state << QString("link %1 %2 %3 %4")
                 .arg(l.LinkStart)
                 .arg(l.LinkLength)
                 .arg(Utf(l.LinkTarget))
                 .arg(l.IsHot);
  for (int i = 0; i < host.InventoryCount(); ++i) state << "item " + Utf(host.InventoryLine(i));
  // The variables aren't visible in the window, so they are read from the engine through its test
  // access.
  for (const auto& v : EngineTestAccess::variables(form.engine()).variable_table())
    state << "var " + Utf(v.name) + "=" + Utf(v.value.Text());
  return state;
}

// PortableText gives the same key names on each platform and in each language, where the native
// form would vary.
QString ShortcutOf(QAction* action) {
  return action->shortcut().toString(QKeySequence::PortableText);
}

}  // namespace

class PlayerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the other slots. The tests compare Russian titles and messages,
  // so the translations must be in place before a window is built.
  void initTestCase() { QVERIFY(InstallRussianTranslations(*QCoreApplication::instance())); }

  void menusHoldTheirItems() {
    Window w;
    MainMenu& m = w.form.menu();
    QStringList titles;
    // The ampersand only marks the mnemonic letter, so it is removed before titles are compared.
    for (QAction* a : m.bar->actions()) titles << a->text().remove('&');
    // The saved games' items make "Правка", between "Файл" and "Вид".
    QCOMPARE(titles, (QStringList{"Файл", "Правка", "Вид", "Справка"}));
    // An empty string means that the action has no shortcut.
    const std::vector<std::pair<QAction*, QString>> items = {
        {m.open, "Ctrl+O"},       {m.restart, "F5"},       {m.stop, "Esc"},
        {m.quit, "Ctrl+Q"},       {m.zoom_in, "Ctrl++"},   {m.zoom_out, "Ctrl+-"},
        {m.zoom_reset, "Ctrl+0"}, {m.show_log, QString()}, {m.about, QString()}};
    for (const auto& [action, keys] : items) QCOMPARE(ShortcutOf(action), keys);
    QCOMPARE(m.open->text().remove('&'), QString("Открыть…"));
    QCOMPARE(m.stop->text().remove('&'), QString("Остановить"));
    QCOMPARE(m.restart->text().remove('&'), QString("Начать заново"));
    // A later feature's menu goes between "Файл" and "Вид".
    m.Edit()->addAction("Отменить ход");
    // The titles are read again to show that Edit() handed back the menu already there and didn't
    // add a second "Правка".
    titles.clear();
    for (QAction* a : m.bar->actions()) titles << a->text().remove('&');
    QCOMPARE(titles, (QStringList{"Файл", "Правка", "Вид", "Справка"}));
  }

  // Growing (and shrinking) the client area by dx, dy: the story pane takes
  // it all, the inventory column keeps its width at the right, the log pane
  // its height at the bottom.
  void layoutFollowsTheWindowSize_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("log");
    QTest::newRow("as laid out") << 0 << 0 << true;
    QTest::newRow("larger") << 300 << 200 << true;
    QTest::newRow("smaller") << -100 << -80 << true;
    QTest::newRow("log hidden") << 0 << 0 << false;
    QTest::newRow("larger, log hidden") << 250 << 120 << false;
  }
  void layoutFollowsTheWindowSize() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, log);
    Window w;
    QTRY_VERIFY(w.form.client()->width() > 0);
    Settle(w.form);  // the first fit after showing
    const QSize laid_out = w.form.client()->size();
    w.form.ShowLog(log);
    w.form.resize(w.form.size() + QSize(dx, dy));
    QTRY_COMPARE(w.form.client()->size(), laid_out + QSize(dx, dy));
    const int band = log ? 0 : 114;
    QCOMPARE(w.form.Memo2->geometry(), QRect(8, 16, 689 + dx, 481 + dy + band));
    QCOMPARE(w.form.Button3->geometry(), QRect(712 + dx, 40, 113, 25));
    QCOMPARE(w.form.Label1->pos(), QPoint(704 + dx, 240));
    QCOMPARE(w.form.ListBox1->geometry(), QRect(704 + dx, 256, 137, 241 + dy + band));
    QCOMPARE(w.form.Memo1->isVisible(), log);
    if (log) QCOMPARE(w.form.Memo1->geometry(), QRect(2, 514 + dy, 857 + dx, 97));
  }

  void zoomScalesThePanesAndIsKept() {
    ScratchDir dir;
    {
      // The block ends this window's life before the next one is built, while the ScratchDir
      // outlives both.
      TForm1 form;
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      // All three panes are read together, so one that missed a zoom change fails the comparison.
      auto pixels = [&] {
        return QList<int>{form.Memo2->font().pixelSize(), form.Memo1->font().pixelSize(),
                          form.ListBox1->font().pixelSize()};
      };
      QCOMPARE(pixels(), (QList<int>{11, 11, 11}));
      QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
      QCOMPARE(form.Zoom(), 110);
      QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
      // The steps aren't equal: from 100 the zoom goes to 110 and then to 125.
      QCOMPARE(form.Zoom(), 125);
      // 11 pixels at 125 percent are 13.75, rounded to 14.
      QCOMPARE(pixels(), (QList<int>{14, 14, 14}));
      // The list needs an item before it has a row whose height can be measured.
      form.host().InventoryAddLine("item");
      QCOMPARE(form.ListBox1->visualItemRect(form.ListBox1->item(0)).height(), 16);
      QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
      QCOMPARE(form.Zoom(), 110);
      // The keypad's keys too.
      QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
      QCOMPARE(form.Zoom(), 125);
      QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
      QCOMPARE(form.Zoom(), 110);
      QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
      QCOMPARE(form.Zoom(), 100);
      QCOMPARE(pixels(), (QList<int>{11, 11, 11}));
      // Ctrl+wheel over any pane, without scrolling it.
      QWidget* viewport = form.Memo2->viewport();
      const QPoint at(20, 20);
      // 120 is one notch of a common mouse wheel, so a single event must make a single step, from
      // 100 to 110.
      QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &wheel);
      QCOMPARE(form.Zoom(), 110);
      // More steps than are needed to reach the top: the zoom must stay at kMaxZoom and not run
      // past it.
      for (int i = 0; i < 30; ++i) form.ZoomStep(1);
      QCOMPARE(form.Zoom(), WindowSettings::kMaxZoom);
      // SetZoom goes straight to a value, without steps; this is the value the next window must
      // start with.
      form.SetZoom(150);
    }
    TForm1 again;
    QCOMPARE(again.Zoom(), 150);
    // 11 pixels at 150 percent are 16.5, which rounds up to 17.
    QCOMPARE(again.Memo2->font().pixelSize(), 17);
  }

  // A settings file that is missing, damaged or holds values that make no
  // sense gives the defaults for those values, and the window starts.
  void damagedSettingsMeanDefaults_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no file
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("missing") << QByteArray() << 100 << true << "auto";
    // The length is given because the data starts with a zero byte. Taken as a C string it would
    // be empty, and the test would then write no file at all.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xff\x13[[=\n\x80zoom=\x01", 14) << 100 << true << "auto";
    // Each key holds a value of the right form for its line but outside what is accepted, a
    // relative path among the recent files included. None may spoil the loading of the others.
    QTest::newRow("wrong values") << QByteArray(
                                         "[General]\nzoom=9999\nlog_shown=maybe\nencoding=koi8\n"
                                         "recent=relative.qst\ngeometry=@ByteArray(xyz)\n")
                                  << 100 << true << "auto";
    // Values are judged one by one: the zoom and the log setting are kept although the encoding
    // beside them is refused.
    QTest::newRow("some good") << QByteArray("[General]\nzoom=150\nlog_shown=false\nencoding=x\n")
                               << 150 << false << "auto";
    QTest::newRow("all good") << QByteArray("[General]\nzoom=80\nlog_shown=true\nencoding=utf-8\n")
                              << 80 << true << "utf-8";
  }
  void damagedSettingsMeanDefaults() {
    QFETCH(QByteArray, file);
    QFETCH(int, zoom);
    QFETCH(bool, log);
    QFETCH(QString, encoding);
    ScratchDir dir;
    const QString path = dir.Path("settings.ini");
    if (!file.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(file);
    }
    const WindowSettings s = LoadWindowSettings(path);
    QCOMPARE(s.zoom, zoom);
    QCOMPARE(s.log_shown, log);
    QCOMPARE(s.encoding, encoding);
    QVERIFY(s.recent.isEmpty());
    // The form gets the same path, so the damaged file also goes through a real start and not just
    // through the loader.
    TForm1 form("test.qst", nullptr, path);  // starts, and keeps the window as laid out
    form.show();
    QCOMPARE(form.Zoom(), zoom);
    // isVisibleTo asks whether the log would show inside the form, so the answer doesn't depend on
    // the form being on screen yet.
    QCOMPARE(form.Memo1->isVisibleTo(&form), log);
    // None of the rows holds a usable geometry, so the window must come up at its laid-out place.
    QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(192, 107));
  }

  // The window comes back where the player left it; the laid-out place and
  // size are only for a first start.
  void geometryIsKept() {
    ScratchDir dir;
    QRect left;
    {
      TForm1 form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(192, 107));
      // Within the screen, which a kept geometry is cut to.
      form.setGeometry(QRect(30, 40, 760, 700));
      QTRY_COMPARE(form.geometry().size(), QSize(760, 700));
      left = form.geometry();
      form.close();
    }
    TForm1 again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_COMPARE(again.geometry(), left);
    // The story pane took the change in width.
    const int frame = again.frameGeometry().width() - again.width();
    const int change = again.client()->width() - (870 - frame);
    QVERIFY(change != 0);
    QCOMPARE(again.Memo2->width(), 689 + change);
  }

  // A damaged geometry in the settings: one far larger than the screen is
  // cut to it, one on no screen means the laid-out place; what is saved
  // back is the window as it came up.
  void geometryIsKeptOnTheScreen_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("laid_out");
    QTest::newRow("huge") << QRect(0, 0, 32766, 32786) << false;
    QTest::newRow("huge, partly off") << QRect(-20000, 100, 32766, 300) << false;
    QTest::newRow("off every screen") << QRect(50000, 50000, 900, 700) << true;
    QTest::newRow("above and left") << QRect(-5000, -5000, 900, 700) << true;
  }
  void geometryIsKeptOnTheScreen() {
    QFETCH(QRect, saved);
    QFETCH(bool, laid_out);
    ScratchDir dir;
    const QString path = dir.Path("settings.ini");
    WindowSettings s;
    {
      QWidget sized;
      sized.setGeometry(saved);
      s.geometry = sized.saveGeometry();
    }
    QVERIFY(SaveWindowSettings(path, s));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    {
      TForm1 form("test.qst", nullptr, path);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      if (laid_out) {
        QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(192, 107));
      } else {
        QTRY_VERIFY2(room.contains(form.frameGeometry()),
                     qPrintable(QString("%1x%2").arg(form.width()).arg(form.height())));
      }
      form.close();
    }
    if (laid_out) return;
    TForm1 again("test.qst", nullptr, path);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_VERIFY(room.contains(again.frameGeometry()));
  }

  void settingsComeBackAsSaved() {
    ScratchDir dir;
    WindowSettings s;
    s.zoom = 175;
    s.log_shown = false;
    s.encoding = "cp1251";
    // The zero byte in the middle checks that the geometry is stored as binary data and not cut
    // off there.
    s.geometry = QByteArray("\x01\x02\x00\x03", 4);
    // Each addition goes to the front, so a and then b come back as b, a.
    for (const char* name : {"/q/a.qst", "/q/b.qst"}) AddRecent(s, name);
    // The test doesn't create the folder "sub"; saving has to make it.
    QVERIFY(SaveWindowSettings(dir.Path("sub/settings.ini"), s));
    const WindowSettings back = LoadWindowSettings(dir.Path("sub/settings.ini"));
    QCOMPARE(back.zoom, 175);
    QCOMPARE(back.log_shown, false);
    QCOMPARE(back.encoding, QString("cp1251"));
    QCOMPARE(back.geometry, s.geometry);
    QCOMPARE(back.recent, (QStringList{"/q/b.qst", "/q/a.qst"}));
  }

  // The settings file is read and replaced like a save: through a link to
  // the file it names; a pipe or a device is neither read (which would
  // block) nor replaced.
  void settingsFollowLinksAndLeaveDevicesAlone() {
    ScratchDir dir;
    WindowSettings s;
    s.zoom = 150;
    const QString real = dir.Path("real.ini"), link = dir.Path("link.ini");
    QVERIFY(QFile::link(real, link));
    QVERIFY(SaveWindowSettings(link, s));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(LoadWindowSettings(real).zoom, 150);
    const QString fifo = dir.Path("fifo.ini"), to_null = dir.Path("null.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/null", to_null));
    for (const QString& path : {fifo, to_null}) {
      QCOMPARE(LoadWindowSettings(path).zoom, WindowSettings::kDefaultZoom);
      QVERIFY(!SaveWindowSettings(path, s));
    }
    QVERIFY(QFileInfo(to_null).isSymLink());
    QVERIFY(!QFileInfo(fifo).isFile());
    QVERIFY(!QFileInfo("/dev/null").isFile());
  }

  // Opening a quest starts it afresh: initial panes, empty tables, then the
  // load; the load button then loads that quest.
  void openingAQuestStartsItAfresh() {
    Window w;
    // This quest leaves something in each place that a fresh start must clear: a variable, an
    // inventory item and a link.
    WriteQuest("test.qst", {":s", "x=5", "inv+ sword", "btn s, Again", "end"});
    w.Load();
    WriteQuest("other.qst", {":o", "pln Other", "end"});
    w.form.OpenQuest(w.dir.Path("other.qst"));
    QCOMPARE(w.Story(), QString("Memo2\r\nOther"));
    // The log starts over from its first lines and then lists the new quest's source lines, with
    // nothing left of test.qst.
    QCOMPARE(w.Log(), QString("Memo1\r\n0\r\n1\r\n2\r\n:o\r\npln Other\r\nend"));
    QCOMPARE(w.form.ListBox1->count(), 0);
    QVERIFY(w.form.Memo2->LinkList.empty());
    QVERIFY(!EngineTestAccess::variables(w.form.engine()).VariableExists("x"));
    QCOMPARE(w.form.windowTitle(), QString("Form1 — other.qst"));
    // The load button runs the quest on top of what is there, so "Other" stands twice. StartAfresh
    // below clears the panes first and leaves it once.
    w.Load();
    QCOMPARE(w.Story(), QString("Memo2\r\nOther\r\nOther"));
    w.form.StartAfresh();
    QCOMPARE(w.Story(), QString("Memo2\r\nOther"));
    QCOMPARE(w.form.Settings().recent.first(), w.dir.Path("other.qst"));
  }

  void titleNamesTheLoadedQuest() {
    Window w;
    // The title has no file name until a quest has been loaded.
    QCOMPARE(w.form.windowTitle(), QString("Form1"));
    WriteQuest("test.qst", {"pln a"});
    w.Load();
    QCOMPARE(w.form.windowTitle(), QString("Form1 — test.qst"));
  }

  void droppedFileIsOpened() {
    Window w;
    WriteQuest("dropped.qst", {"pln Dropped"});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(w.dir.Path("dropped.qst"))});
    const QPoint at(100, 100);
    // In a real drag the drop arrives only if the enter event was accepted, so both are sent in
    // that order. The events just point to the mime data, which must outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &drop);
    // The check polls, because the quest may be opened after the drop event has been handled.
    QTRY_COMPARE(w.Story(), QString("Memo2\r\nDropped"));
  }

  // Файл → Примеры lists the examples by their index, in its order, and
  // opens one as the open dialog does.
  void examplesMenuOpensTheExampleQuests() {
    Window w;
    QStringList titles;
    for (QAction* a : w.form.menu().examples->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"Берестяная грамота", "Сторожка лесника", "Три загадки кота",
                                  "Старая шахта", "Ярмарка"}));
    w.form.menu().examples->actions().at(3)->trigger();
    QVERIFY(w.Story().startsWith("Memo2\r\nСтарая шахта\r\n"));
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(w.form.QuestFile())).fileName(), QString("cave.qst"));
    QVERIFY(!w.form.Memo2->LinkList.empty());
  }

  // An index names files of its own folder; a line without a title shows
  // the file's name, and files that are not there are left out.
  void examplesIndexIsReadWithCare() {
    ScratchDir dir;
    WriteQuest("a.qst", {"pln a"});
    WriteQuest("b.qst", {"pln b"});
    QFile index(dir.Path("index.txt"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "# comment\n\n  a.qst   Первый квест  \nmissing.qst Нет такого\n"
        "../a.qst Чужой\nb.qst\r\n");
    index.close();
    const QList<ExampleQuest> examples = ListExamples(dir.Path(""));
    QCOMPARE(examples.size(), 2);
    QCOMPARE(examples[0].title, QString("Первый квест"));
    QCOMPARE(examples[0].path, dir.Path("a.qst"));
    QCOMPARE(examples[1].title, QString("b.qst"));
    QVERIFY(ListExamples(dir.Path("no-such-folder")).isEmpty());
    QVERIFY(ListExamples(QString()).isEmpty());
  }

  void recentListKeepsTenAndDropsMissingFiles() {
    Window w;
    // Twelve quests overfill a list of ten, so q0 and q1, the oldest, must fall out.
    for (int i = 0; i < 12; ++i) {
      const QString name = QString("q%1.qst").arg(i);
      WriteQuest(name, {"pln " + name});
      w.form.OpenQuest(w.dir.Path(name));
    }
    QStringList expected;
    for (int i = 11; i >= 2; --i) expected << w.dir.Path(QString("q%1.qst").arg(i));
    QCOMPARE(w.form.Settings().recent, expected);
    QFile::remove(w.dir.Path("q5.qst"));
    // The signal is sent by hand so that the menu refreshes its entries without popping up. That
    // is also when missing files are noticed.
    emit w.form.menu().recent->aboutToShow();
    expected.removeAll(w.dir.Path("q5.qst"));
    QCOMPARE(w.form.Settings().recent, expected);
    QStringList shown;
    // An entry's data holds the full path, whatever its visible text is.
    for (QAction* a : w.form.menu().recent->actions()) shown << a->data().toString();
    QCOMPARE(shown, expected);
    QVERIFY(w.Log().endsWith("q5.qst: он убран из недавних"));
    // The list survives the window, and choosing an entry opens it.
    TForm1 again;
    QCOMPARE(again.Settings().recent, expected);
    emit again.menu().recent->aboutToShow();
    // The newest file is first, so index 1 is q10.
    again.menu().recent->actions().at(1)->trigger();
    QCOMPARE(Utf(again.host().StoryText()), QString("Memo2\r\nq10.qst"));
  }

  // The keyboard goes exactly the mouse's way: the state after each choice is
  // the state after the click on the same link.
  void keyboardChoosesAsTheMouse_data() {
    QTest::addColumn<QString>("keys");
    QTest::newRow("digits") << "digits";
    QTest::newRow("Tab and Enter") << "tab";
  }
  void keyboardChoosesAsTheMouse() {
    QFETCH(QString, keys);
    ScratchDir dir;
    // An empty caption (never a choice), a one-letter caption, a text
    // replaced under its links, a common location and the inventory.
    WriteQuest("test.qst", {":start",
                            "pln Начало",
                            "btn hall, ",
                            "btn hall, Зал",
                            "btn yard, Д",
                            "btn gate, Ворота",
                            "end",
                            ":common",
                            "inv+ шаг",
                            "end",
                            ":hall",
                            "pln В зале",
                            "btn start, Назад",
                            "end",
                            ":yard",
                            "pln Двор",
                            "btn start, Назад",
                            "btn hall, В зал",
                            "end",
                            ":gate",
                            "p Ворота!",
                            "btn start, Назад",
                            "end"});
    // Choices as the keyboard counts them: live links with a caption.
    const QList<int> choices = {2, 2, 1, 3, 1};
    // The two windows play side by side, one by mouse and one by keys, and the mouse's state is
    // the expected one.
    TForm1 mouse, keyboard;
    for (TForm1* f : {&mouse, &keyboard}) {
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f));
      QTest::mouseClick(f->Button3, Qt::LeftButton);
    }
    // Shortcuts and focus work only in the active window, so the keyboard's window is the one
    // brought forward.
    keyboard.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&keyboard));
    QCOMPARE(State(keyboard), State(mouse));
    for (int number : choices) {
      // Choices() gives indexes into LinkList. They are fetched anew in each round because a
      // choice changes the links.
      const std::vector<std::size_t> live = mouse.Memo2->Choices();
      // The number is checked before it is used as an index below.
      QVERIFY(static_cast<std::size_t>(number) <= live.size());
      // This refers into LinkList, so it is used only before the click, which may change the list.
      const TLink& link = mouse.Memo2->LinkList[live[static_cast<std::size_t>(number) - 1]];
      HoverChar(*mouse.Memo2, link.LinkStart + 1);
      ClickWhereHovered(*mouse.Memo2);
      if (keys == "digits") {
        // Qt's digit keys are consecutive, so number 3 gives Key_3. The key goes to the window
        // itself, not to the story pane.
        QTest::keyClick(&keyboard, static_cast<Qt::Key>(Qt::Key_0 + number));
      } else {
        // Entering by Tab would mark the first choice at once. With another focus reason nothing
        // is marked yet, so n presses of Tab end on choice n.
        keyboard.Memo2->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < number; ++i) QTest::keyClick(keyboard.Memo2, Qt::Key_Tab);
        QTest::keyClick(keyboard.Memo2, Qt::Key_Return);
      }
      QCOMPARE(State(keyboard), State(mouse));
    }
    // Guards against both windows agreeing only because neither of them moved.
    QVERIFY(Utf(keyboard.host().StoryText()).contains("Ворота!"));
  }

  // Digits choose wherever the focus is in the window; one beyond the
  // choices does nothing.
  void digitsChooseFromAnyControl_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("story") << "Memo2";
    QTest::newRow("log") << "Memo1";
    QTest::newRow("inventory") << "ListBox1";
    QTest::newRow("button") << "Button3";
  }
  void digitsChooseFromAnyControl() {
    QFETCH(QString, focus);
    Window w;
    w.Activate();
    // The item's text starts with "1" because a list view jumps to items by typed characters. With
    // the list focused, the digit must still choose the link.
    WriteQuest("test.qst", {":s", "inv+ 1 меч", "btn t, One", "end", ":t", "pln T", "end"});
    w.Load();
    const std::map<QString, QWidget*> controls = {{"Button3", w.form.Button3},
                                                  {"Memo2", w.form.Memo2},
                                                  {"Memo1", w.form.Memo1},
                                                  {"ListBox1", w.form.ListBox1}};
    QWidget* target = controls.at(focus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    const QStringList before = State(w.form);
    // The quest offers one choice, so 2 is beyond it and the whole state must stay as it was.
    QTest::keyClick(target, Qt::Key_2);
    QCOMPARE(State(w.form), before);
    QTest::keyClick(target, Qt::Key_1);
    QVERIFY(w.Story().endsWith("T"));
  }

  // Tab enters the story pane at its first choice and steps on; past the
  // last it leaves the pane. A screen reader hears the marked choice.
  void tabMarksTheChoicesInTurn() {
    Window w;
    w.Activate();
    WriteQuest("test.qst", {":s", "btn a, Первый", "btn b, Второй", "btn c, Третий", "end"});
    w.Load();
    TLinksRichEdit* pane = w.form.Memo2;
    // The button gets focus without Tab, so that the Tab below is what enters the pane.
    w.form.Button3->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.form.Button3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pane);
    QCOMPARE(pane->MarkedLink(), 0);
    QCOMPARE(pane->accessibleDescription(), QString("Выбор 1 из 3: Первый"));
    QTest::keyClick(pane, Qt::Key_Tab);
    QCOMPARE(pane->MarkedLink(), 1);
    // Shift+Tab steps back within the choices and doesn't leave the pane while there is an earlier
    // one.
    QTest::keyClick(pane, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(pane->MarkedLink(), 0);
    QTest::keyClick(pane, Qt::Key_Tab);
    QTest::keyClick(pane, Qt::Key_Tab);
    QCOMPARE(pane->MarkedLink(), 2);
    QCOMPARE(pane->accessibleDescription(), QString("Выбор 3 из 3: Третий"));
    // After the last choice Tab moves on to the log instead of wrapping round, so the keyboard
    // can't get caught in the pane.
    QTest::keyClick(pane, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.form.Memo1);
    QCOMPARE(pane->MarkedLink(), -1);
    // With no choice marked, the general description takes the place of the one that read out the
    // choice.
    QCOMPARE(pane->accessibleDescription(), TLinksRichEdit::Description());
    // Shift+Tab comes back in at the last choice.
    QTest::keyClick(w.form.Memo1, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), pane);
    QCOMPARE(pane->MarkedLink(), 2);
  }

  void panesHaveAccessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("story") << "Memo2"
                           << "История";
    QTest::newRow("log") << "Memo1"
                         << "Журнал";
    QTest::newRow("inventory") << "ListBox1"
                               << "Инвентарь";
    QTest::newRow("button") << "Button3"
                            << "Загрузить тестовый";
  }
  void panesHaveAccessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    Window w;
    const std::map<QString, QWidget*> controls = {{"Button3", w.form.Button3},
                                                  {"Memo2", w.form.Memo2},
                                                  {"Memo1", w.form.Memo1},
                                                  {"ListBox1", w.form.ListBox1}};
    // The names are asked for through QAccessible, the way a screen reader gets them, not from the
    // widgets' own properties.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(controls.at(control));
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), name);
    QVERIFY(!a->text(QAccessible::Description).isEmpty());
  }

  // Esc and the menu's "Остановить" end every run in progress, nested ones
  // too; the window stays with what was printed, and says so in the log.
  void stopEndsEveryRun_data() {
    QTest::addColumn<bool>("by_key");
    QTest::addColumn<bool>("nested");
    QTest::newRow("Esc") << true << false;
    QTest::newRow("menu") << false << false;
    QTest::newRow("Esc, nested run") << true << true;
  }
  void stopEndsEveryRun() {
    QFETCH(bool, by_key);
    QFETCH(bool, nested);
    Window w;
    w.Activate();
    w.form.Memo2->setFocus();
    WriteQuest("test.qst", Endless());
    bool stop_enabled = false;
    WhenReady click([&] { return nested && Printed(w.form, "before"); }, [&] { w.ClickLink(0); });
    WhenReady stop(
        [&] { return Printed(w.form, nested ? "side" : "before") && w.form.RunDepth() > 0; },
        [&] {
          stop_enabled = w.form.menu().stop->isEnabled();
          // Where the player's focus usually is: the story pane.
          if (by_key)
            QTest::keyClick(w.form.Memo2, Qt::Key_Escape);
          else
            w.form.menu().stop->trigger();
        });
    // Should the stop never come, the test fails instead of hanging.
    QTimer::singleShot(20000, &w.form, [&] { w.form.host().RequestAbort(); });
    w.Load();
    QVERIFY(stop.done);
    QVERIFY(stop_enabled);
    QVERIFY(!w.form.menu().stop->isEnabled());
    QCOMPARE(w.form.RunDepth(), 0);
    QVERIFY(w.form.isVisible());
    QVERIFY(!w.form.host().Aborting());
    QVERIFY(w.Log().endsWith("\r\nВыполнение остановлено"));
    QCOMPARE(w.Log().count("Выполнение остановлено"), 1);
    // A notice over the story says so and how to take the move back; the
    // next event puts it away.
    QVERIFY(w.form.Notice->isVisible());
    QCOMPARE(w.form.Notice->text(), QString("Выполнение квеста остановлено. Ctrl+Z отменит ход."));
    QCOMPARE(w.form.Notice->parentWidget(), w.form.Memo2);
    QCOMPARE(w.Story(), nested ? QString("Memo2\r\nSide\r\nbefore\r\nside")
                               : QString("Memo2\r\nSide\r\nbefore"));
    // The window goes on: the next load runs.
    WriteQuest("test.qst", {"pln again"});
    w.Load();
    QVERIFY(w.Story().endsWith("\r\nagain"));
    QVERIFY(!w.form.Notice->isVisible());
  }

  // What a quest printed before a pause is in the pane's document, shown,
  // at the pause's first round: the reader sees it during the wait.
  void textBeforeAPauseIsShownDuringIt() {
    Window w;
    WriteQuest("test.qst", {":s", "pln before", "pause 100000000", "pln after"});
    bool shown = false;
    WhenReady pause([&] { return w.form.RunDepth() == 1 && w.form.host().InPauseRound(); },
                    [&] {
                      shown =
                          PaneText(*w.form.Memo2->document()).find("before") != std::string::npos;
                      w.form.Stop();
                    });
    StopAfterAWhile(w.form);
    w.Load();
    QVERIFY(pause.done);
    QVERIFY(shown);
    QCOMPARE(w.Story(), QString("Memo2\r\nbefore"));
  }

  void stopWithoutARunDoesNothing() {
    Window w;
    QVERIFY(!w.form.menu().stop->isEnabled());
    // The log is where a stop is announced, so an unchanged log shows that nothing was stopped.
    const QString log = w.Log();
    w.form.menu().stop->trigger();
    QCOMPARE(w.Log(), log);
  }

  // Opening a quest during a run stops the run, then starts the new quest.
  void openDuringARunStopsItFirst() {
    Window w;
    WriteQuest("test.qst", Endless());
    WriteQuest("next.qst", {"pln Next"});
    WhenReady open([&] { return Printed(w.form, "before"); },
                   [&] { w.form.OpenQuest(w.dir.Path("next.qst")); });
    QTimer::singleShot(20000, &w.form, [&] { w.form.host().RequestAbort(); });
    w.Load();
    QVERIFY(open.done);
    QTRY_COMPARE(w.Story(), QString("Memo2\r\nNext"));
  }

  // The window follows the system's palette when it changes, the colours it
  // derives from it included.
  void followsTheSystemPalette() {
    Window w;
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 100, 170));
    QApplication::setPalette(dark);
    Settle(w.form);
    const QPalette form = w.form.palette();
    const QPalette story = w.form.Memo2->palette();
    const QColor button = w.form.Button3->palette().color(QPalette::Button);
    QApplication::setPalette(light);
    Settle(w.form);
    QCOMPARE(w.form.palette().color(QPalette::Window), light.color(QPalette::Button));
    QCOMPARE(form.color(QPalette::Window), QColor(40, 40, 40));
    QCOMPARE(button, QColor(40, 40, 40));
    QCOMPARE(story.color(QPalette::Base), QColor(20, 20, 20));
    QCOMPARE(story.color(QPalette::Text), QColor(230, 230, 230));
    QCOMPARE(story.color(QPalette::Inactive, QPalette::Highlight), QColor(60, 100, 170));
  }

  // The window's encoding setting, from its menu, decides how quest bytes
  // are read; it is kept.
  void encodingFromTheMenu_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("story");
    QTest::addColumn<bool>("note");
    // Without a byte order mark, a text that would lose a character is
    // read as Windows-1251.
    QTest::newRow("auto") << "auto"
                          << "Memo2\r\nРЇ ж—Ґ" << false;
    QTest::newRow("utf-8") << "utf-8"
                           << "Memo2\r\nЯ ?" << true;
    QTest::newRow("cp1251") << "cp1251"
                            << "Memo2\r\nРЇ ж—Ґ" << false;
  }
  void encodingFromTheMenu() {
    QFETCH(QString, encoding);
    QFETCH(QString, story);
    QFETCH(bool, note);
    Window w;
    QFile file("test.qst");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("pln Я 日\r\n").toUtf8());
    file.close();
    for (QAction* a : w.form.menu().encodings->actions())
      if (a->data().toString() == encoding) a->trigger();
    QCOMPARE(w.form.Settings().encoding, encoding);
    w.Load();
    QCOMPARE(w.Story(), story);
    QCOMPARE(w.Log().contains("символов, заменённых на «?»: 1"), note);
    TForm1 again;
    QCOMPARE(again.Settings().encoding, encoding);
  }

  // The test action idle holds the next action until the run has ended: the
  // run goes on until idle has found it going, and the click then comes
  // after it (during it, the click would be handled inside the loop).
  void idleActionWaitsForTheRun() {
    Window w;
    WriteQuest("test.qst", LoopUntilStopped());
    QStringList seen;
    RunTestActions(w.form, {"load", "idle", "click 1"}, 20, [&](const QString& action, int depth) {
      seen << QString("%1 at %2").arg(action).arg(depth);
      if (action == "idle: waiting")
        EngineTestAccess::variables(w.form.engine()).SetVariable("stop", Value::String("1"), false);
    });
    StopAfterAWhile(w.form);
    QTRY_VERIFY_WITH_TIMEOUT(!seen.filter("click").isEmpty(), 60000);
    QCOMPARE(seen.filter("click"), QStringList{"click 1 at 0"});
    QCOMPARE(w.Story(), QString("Memo2\r\nSide\r\nbefore\r\ndone\r\nside"));
    QVERIFY(seen.contains("idle: waiting at 1"));
  }
};

// QTEST_MAIN creates the QApplication before it runs the slots, so initTestCase already finds an
// application instance.
QTEST_MAIN(PlayerTest)
#include "player_test.moc"
