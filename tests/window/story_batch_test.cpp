// The story pane's batch: what the runtime reads back (text, offsets,
// selection, bold) is the same whether its appends reach the document at
// once or at the next flush, and a mouse move over many links shows the
// selection the whole pass left.
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>

#include "base/limits.h"
#include "host/headless_host.h"
#include "host/hot_link.h"
#include "window/form1.h"
#include "window/pane_text.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

// Per pane character, '1' where the document shows it bold.
QString DocumentBold(TLinksRichEdit& pane) {
  const QTextDocument& doc = *pane.document();
  QString map(PaneLength(doc), '0');
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().fontWeight() < QFont::Bold) continue;
      const int from = ToPaneOffset(doc, fragment.position());
      const int to = ToPaneOffset(doc, fragment.position() + fragment.length());
      for (int p = from; p < to && p < map.size(); ++p) map[p] = '1';
    }
  return map;
}

QString RecordedBold(TLinksRichEdit& pane) {
  QString map(PaneLength(*pane.document()), '0');
  for (const PaneRange& r : pane.BoldRanges())
    for (int p = r.start; p < r.start + r.length && p < map.size(); ++p) map[p] = '1';
  return map;
}

// One step of the runtime on a pane: "line TEXT", "add TEXT",
// "select START LENGTH", "bold", or "flush" (which only the batched pane
// does; the other flushes after every step). Returns what the step answers.
QString Step(TLinksRichEdit& pane, const QString& step) {
  const QString word = step.section(' ', 0, 0);
  const QString rest = step.section(' ', 1);
  const std::string bytes = Cp(rest).c_str();
  if (word == "line") return QString::number(pane.AppendLine(bytes));
  if (word == "add") pane.Append(bytes);
  if (word == "select") pane.Select(rest.section(' ', 0, 0).toInt(), rest.section(' ', 1).toInt());
  if (word == "bold") pane.BoldSelection();
  if (word == "flush") pane.Flush();
  return {};
}

// Everything the runtime can read of the pane.
QString Seen(TLinksRichEdit& pane) {
  return QString("%1 | %2+%3")
      .arg(Utf(pane.Text()))
      .arg(pane.SelectionStart())
      .arg(pane.SelectionLength());
}

// What the document shows is the story's end from ShownFrom on, from a
// line's start (or inside a last paragraph longer than the bound), within
// the bound; its bold is the recorded bold of that part.
void CheckShownTail(TLinksRichEdit& pane) {
  pane.Flush();
  const std::string& story = pane.Story();
  const auto from = static_cast<std::size_t>(pane.ShownFrom());
  QVERIFY(from <= story.size());
  QCOMPARE(Utf(PaneText(*pane.document())), Utf(story.substr(from)));
  QVERIFY(pane.document()->characterCount() - 1 <= limits::kStoryShownChars);
  QVERIFY(pane.document()->blockCount() <= limits::kStoryShownLines);
  // Inside a paragraph only when that paragraph was the last one and
  // longer than half the bound.
  if (from > 0 && story.compare(from - 2, 2, "\r\n") != 0)
    QVERIFY(std::min(story.find("\r\n", from), story.size()) - from >=
            static_cast<std::size_t>(limits::kStoryShownChars / 4));
  QString recorded(PaneLength(*pane.document()), '0');
  for (const PaneRange& r : pane.BoldRanges())
    for (std::int64_t p = r.start; p < std::int64_t{r.start} + r.length; ++p)
      if (p >= static_cast<std::int64_t>(from) &&
          p - from < static_cast<std::size_t>(recorded.size()))
        recorded[static_cast<qsizetype>(p - static_cast<std::int64_t>(from))] = '1';
  QCOMPARE(DocumentBold(pane), recorded);
}

// What each line of the endless loop ends with: long lines, so that the
// story passes the bound in few passes.
const std::string kLineTail = " " + std::string(100, 'x');

// The story an endless "pln Line #i$ xxx..." loop has written after `passes`.
std::string LinesStory(int passes) {
  std::string story = "Memo2";
  for (int i = 1; i <= passes; ++i) story += "\r\nLine " + std::to_string(i) + kLineTail;
  return story;
}

}  // namespace

class StoryBatchTest : public QObject {
  Q_OBJECT

 private slots:
  void batchAnswersAsTheDocument_data() {
    QTest::addColumn<QStringList>("steps");
    // "Memo2" is offsets 0-4; each line adds its text and a break.
    QTest::newRow("lines and appends")
        << QStringList{"line one", "add  more", "line", "line two", "add", "line three"};
    // A selection that ends at the end of the text grows with what is added
    // there, as the document's cursor does.
    QTest::newRow("a caption made bold, then more lines")
        << QStringList{"line text", "line Caption", "select 13 8", "bold", "line after"};
    QTest::newRow("a caption shown, then more lines")
        << QStringList{"line Caption", "select 7 8", "bold", "flush", "line after", "add more"};
    QTest::newRow("selections on a break's LF, in the document and in the batch") << QStringList{
        "line aaa",    "line bbb", "flush",       "line ccc",    "line ddd", "select 6 0",
        "select 11 4", "bold",     "select 17 0", "select 22 3", "bold"};
    QTest::newRow("bold across the document's end into the batch")
        << QStringList{"line first", "flush", "line second", "select 3 12", "bold"};
    QTest::newRow("selections clamped to the text")
        << QStringList{"line x", "select -4 3", "select 5 1000", "bold", "select 1000 2"};
    QTest::newRow("lone CR and LF are characters, not breaks")
        << QStringList{"add a\rb", "line c\n", "line d", "add \r", "line e", "select 6 5", "bold"};
    // Links as the runtime makes them, a caption line selected and made bold
    // each, with plain lines and appends between them, all in one batch; the
    // last caption's selection lies at the end and moves along with the
    // lines added behind it.
    QTest::newRow("many captions made bold in one batch") << [] {
      QStringList steps;
      int length = 5;  // "Memo2"
      for (int i = 0; i < 120; ++i) {
        const QString caption = QString("Choice %1").arg(i);
        steps << "line " + caption;
        length += 2;
        steps << QString("select %1 %2").arg(length).arg(caption.size() + 1) << "bold";
        length += static_cast<int>(caption.size());
        if (i % 7 == 0) {
          steps << "line plain \r text"
                << "add  more";
          length += 2 + 17;
        }
      }
      steps << "select 30 20"
            << "bold"
            << "line after";
      return steps;
    }();
    // The document's cursor at the text's end as a batch begins: the lines
    // of the batch carry it along.
    QTest::newRow("a shown selection at the end, then many lines") << [] {
      QStringList steps{"line Caption", "select 7 8", "bold", "flush"};
      for (int i = 0; i < 200; ++i) steps << QString("line line %1").arg(i);
      steps << "select 40 10"
            << "bold";
      return steps;
    }();
    QTest::newRow("many lines in one batch, then a selection far back") << [] {
      QStringList steps;
      for (int i = 0; i < 300; ++i) steps << QString("line line %1").arg(i);
      steps << "select 77 9"
            << "bold"
            << "add tail"
            << "select 2000 30"
            << "bold";
      return steps;
    }();
  }
  void batchAnswersAsTheDocument() {
    QFETCH(QStringList, steps);
    TLinksRichEdit direct, batched;
    for (TLinksRichEdit* pane : {&direct, &batched}) pane->setPlainText("Memo2");
    for (const QString& step : steps) {
      const QString answer = Step(direct, step);
      direct.Flush();
      QCOMPARE(Step(batched, step), answer);
      QCOMPARE(Seen(batched), Seen(direct));
    }
    batched.Flush();
    QCOMPARE(batched.document()->toRawText(), direct.document()->toRawText());
    QCOMPARE(Seen(batched), Seen(direct));
    QCOMPARE(batched.textCursor().anchor(), direct.textCursor().anchor());
    QCOMPARE(batched.textCursor().position(), direct.textCursor().position());
    QCOMPARE(DocumentBold(batched), DocumentBold(direct));
    // What a save records of the bold is what the document shows.
    QCOMPARE(RecordedBold(batched), DocumentBold(batched));
  }

  // Past the bound the document shows the story's end; what the runtime
  // reads is the whole story, the same whether the appends were shown one
  // by one or in one batch, and the bold and the selection shown are the
  // story's where the document holds them.
  void aStoryPastTheBoundShowsItsEnd_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("line_bytes");
    QTest::newRow("more lines than the bound") << limits::kStoryShownLines + 3000 << 8;
    QTest::newRow("more characters than the bound") << 4000 << 100;
    QTest::newRow("one paragraph longer than the bound") << 1 << limits::kStoryShownChars + 5000;
  }
  void aStoryPastTheBoundShowsItsEnd() {
    QFETCH(int, lines);
    QFETCH(int, line_bytes);
    TLinksRichEdit direct, batched;
    for (TLinksRichEdit* pane : {&direct, &batched}) pane->setPlainText("Memo2");
    const std::string text(static_cast<std::size_t>(line_bytes), 'x');
    for (int i = 0; i < lines; ++i) {
      for (TLinksRichEdit* pane : {&direct, &batched}) {
        const std::int32_t at = pane->AppendLine(text);
        // A caption every hundred lines, made bold as btn makes it.
        if (i % 100 == 0) {
          pane->Select(at, 5);
          pane->BoldSelection();
        }
      }
      direct.Flush();
      QCOMPARE(direct.SelectionStart(), batched.SelectionStart());
    }
    // A selection near the end, within what is shown, and one far back.
    for (TLinksRichEdit* pane : {&direct, &batched}) pane->AppendLine("last Caption");
    QCOMPARE(Seen(batched), Seen(direct));
    for (TLinksRichEdit* pane : {&direct, &batched}) {
      CheckShownTail(*pane);
      QVERIFY(pane->ShownFrom() > 0);
      const auto end = static_cast<std::int32_t>(pane->Story().size());
      pane->Select(end - 7, 7);
      pane->Flush();
      QCOMPARE(pane->textCursor().selectedText(), QString("Caption"));
      pane->Select(3, 2);
      pane->Flush();
      QCOMPARE(pane->SelectionStart(), 3);
      QVERIFY(!pane->textCursor().hasSelection());
    }
    QCOMPARE(batched.BoldRanges(), direct.BoldRanges());
  }

  // A run that writes far more than the pane shows, stopped: at the stop
  // (inside the run's message processing) and after it the document is the
  // end of the story the runtime reads, and that story is every line the
  // loop wrote.
  void anEndlessRunStoppedShowsTheEndOfItsStory() {
    Window w;
    WriteQuest("test.qst",
               {":l", "i=i+1", "pln Line #i$" + QString::fromStdString(kLineTail), "goto l"});
    bool checked = false;
    WhenReady stop([&] { return w.form.Memo2->Story().size() > 2 * limits::kStoryShownChars; },
                   [&] {
                     CheckShownTail(*w.form.Memo2);
                     checked = true;
                     w.form.menu().stop->trigger();
                   });
    StopAfterAWhile(w.form);
    w.Load();
    QTRY_VERIFY(w.form.RunDepth() == 0);
    QVERIFY(checked);
    const std::string story = w.form.host().StoryText();
    const std::size_t last = story.rfind("Line ") + 5;
    const int passes = std::stoi(story.substr(last, story.find(' ', last) - last));
    QVERIFY(story == LinesStory(passes));
    Settle(w.form);
    CheckShownTail(*w.form.Memo2);
    QVERIFY(w.form.Memo2->ShownFrom() > 0);
    // During the run a batch showed its last lines only; once it ended the
    // document holds as much of the story's end as it may.
    QVERIFY(story.size() - static_cast<std::size_t>(w.form.Memo2->ShownFrom()) >
            limits::kStoryShownChars / 2 - 1000);
  }

  // While a run goes on a large batch shows its last lines only; once the
  // run has ended the document takes in what it can hold of the story.
  void aRunShowsItsLastLinesThenTheStorysEnd() {
    TLinksRichEdit pane;
    bool running = true;
    pane.KeysChoose = [&] { return !running; };
    pane.setPlainText("Memo2");
    for (int i = 0; i < 5000; ++i) pane.AppendLine("line " + std::to_string(i));
    pane.Flush();
    CheckShownTail(pane);
    QVERIFY(pane.document()->blockCount() <= static_cast<int>(TLinksRichEdit::kRunShownLines));
    QVERIFY(pane.ShownFrom() > 0);
    pane.AppendLine("after");
    pane.Flush();
    CheckShownTail(pane);
    running = false;
    pane.Flush();
    CheckShownTail(pane);
    QCOMPARE(pane.ShownFrom(), std::int64_t{0});
    QCOMPARE(pane.document()->blockCount(), 5002);
  }

  // Choices at the end of a story far longer than the pane shows: their
  // offsets are the story's, the pane finds them under the mouse, and a
  // click follows the one clicked.
  void aClickInTheShownEndOfAHugeStoryFollowsItsLink() {
    Window w;
    WriteQuest("test.qst",
               {":start", "i=i+1", "pln Line #i$", "if i=30000 then goto done else goto start",
                ":done", "btn a, First choice", "pln between", "btn b, Second choice", "end", ":a",
                "pln Went a", "end", ":b", "pln Went b", "end"});
    w.Load();
    QTRY_VERIFY(w.form.RunDepth() == 0);
    Settle(w.form);
    TLinksRichEdit& pane = *w.form.Memo2;
    QVERIFY(pane.ShownFrom() > 0);
    CheckShownTail(pane);
    QCOMPARE(pane.LinkList.size(), std::size_t{2});
    const QString captions[] = {"First choice", "Second choice"};
    for (int i = 0; i < 2; ++i) {
      const TLink& link = w.Link(i);
      QTextCursor caption(pane.document());
      caption.setPosition(pane.ShownPosition(link.LinkStart));
      caption.setPosition(pane.ShownPosition(link.LinkStart + link.LinkLength - 1),
                          QTextCursor::KeepAnchor);
      QCOMPARE(caption.selectedText(), captions[i]);
      pane.ScrollToOffset(link.LinkStart + 1);
      QCOMPARE(pane.CharFromPos(PointInChar(pane, link.LinkStart + 1)), link.LinkStart + 1);
    }
    w.ClickLink(1);
    QTRY_VERIFY(w.form.RunDepth() == 0);
    QVERIFY(w.Log().contains("proc common&goto b"));
    QVERIFY(w.Story().endsWith("Went b"));
    Settle(w.form);
    CheckShownTail(pane);
  }

  // A mouse move over a pane of many links: the last link under the mouse
  // is hot and selected, in the document too, as in the headless model; off
  // the links the selection collapses where it was.
  void hoverOverManyLinksSelectsOnce() {
    ScratchDir dir;
    WriteQuest("test.qst",
               {":s", "i=i+1", "btn t#i$, Choice #i$", "if i=2000 then goto done else goto s",
                ":done", "pln Plain text", "end"});
    TForm1 form("test.qst");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    TLinksRichEdit& pane = *form.Memo2;
    QCOMPARE(pane.LinkList.size(), std::size_t{2000});
    QTRY_VERIFY(pane.verticalScrollBar()->value() == pane.verticalScrollBar()->maximum());

    HeadlessHost model;
    model.StoryAppend(pane.Text().substr(5));
    model.LinkList() = pane.LinkList;
    for (const std::size_t index : {std::size_t{1997}, std::size_t{1999}}) {
      const TLink link = pane.LinkList[index];
      HoverChar(pane, link.LinkStart + 1);
      UpdateHotLink(model, link.LinkStart + 1);
      QCOMPARE(FirstHotLink(pane.LinkList), static_cast<int>(index));
      QCOMPARE(std::count_if(pane.LinkList.begin(), pane.LinkList.end(),
                             [](const TLink& l) { return l.IsHot; }),
               1);
      QCOMPARE(pane.SelectionStart(), link.LinkStart);
      QCOMPARE(pane.SelectionStart(), model.StorySelectionStart());
      // Shown, not only answered: the document's cursor holds the range.
      QCOMPARE(ToPaneOffset(*pane.document(), pane.textCursor().selectionStart()), link.LinkStart);
      QCOMPARE(ToPaneOffset(*pane.document(), pane.textCursor().selectionEnd()),
               link.LinkStart + link.LinkLength + 1);  // behind the whole break
    }
    const std::int32_t plain = static_cast<std::int32_t>(pane.Text().rfind("Plain"));
    HoverChar(pane, plain + 2);
    UpdateHotLink(model, plain + 2);
    QCOMPARE(FirstHotLink(pane.LinkList), -1);
    QCOMPARE(pane.SelectionLength(), 0);
    QCOMPARE(pane.SelectionStart(), model.StorySelectionStart());
    QVERIFY(!pane.textCursor().hasSelection());
  }

  // A paragraph grown long by appends to one line is wrapped anywhere, so
  // that laying it out does not look back for a word boundary at every
  // line; short again (the text replaced), the pane wraps at words. What
  // the runtime reads is the same either way.
  void aLongParagraphWrapsAnywhere_data() {
    QTest::addColumn<bool>("one_batch");
    QTest::newRow("appends shown one by one") << false;
    QTest::newRow("one batch") << true;
  }
  void aLongParagraphWrapsAnywhere() {
    QFETCH(bool, one_batch);
    TLinksRichEdit pane;
    pane.AppendLine("start");
    pane.Flush();
    QCOMPARE(pane.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    const std::string piece(1000, 'x');
    for (int i = 0; i * 1000 < TLinksRichEdit::kLongParagraph; ++i) {
      QVERIFY(!pane.WrapsAnywhere());
      pane.Append(piece);
      if (!one_batch) pane.Flush();
    }
    pane.AppendLine("after");
    pane.Flush();
    QVERIFY(pane.WrapsAnywhere());
    QCOMPARE(pane.wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(pane.Text().size(), std::size_t{5 + 2 + 1000 * 20 + 2 + 5});
    pane.DropBatch();
    pane.document()->clear();
    pane.AppendLine("short");
    pane.Flush();
    QCOMPARE(pane.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Many short lines make no long paragraph.
    for (int i = 0; i < 5000; ++i) pane.AppendLine("words and words");
    pane.Flush();
    QVERIFY(!pane.WrapsAnywhere());
  }
};

QTEST_MAIN(StoryBatchTest)
#include "story_batch_test.moc"
