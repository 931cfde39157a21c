// The panes' text at the Qt edge: bytes in and out, offsets that count a break
// as two characters, and the story pane's character under the mouse.
#include <QApplication>
#include <QTest>
#include <QTextDocument>

#include "host/host.h"
#include "host/pane_lines.h"
#include "window/links_rich_edit.h"
#include "window/pane_text.h"
#include "window_fixture.h"

using namespace beresta;
using beresta::testing::PointInChar;

// Checks the bridge between the core's byte strings and the text Qt holds for a pane, with the
// byte string as the reference. It starts with bare string conversions, goes on to a QTextDocument
// filled through Fill, and ends with a shown story pane, where points are mapped to characters.
// Where a slot has a partner ending in _data, Qt Test runs that first and then calls the slot once
// for each row. The metatype declaration lets those rows carry std::string, so that zero bytes and
// lone breaks reach the tests as they are.
Q_DECLARE_METATYPE(std::string)

namespace {

// The explicit size keeps embedded zero bytes, and QCOMPARE can print a QByteArray when two texts
// differ.
QByteArray B(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

void Fill(QTextDocument& doc, const std::string& bytes) {
  doc.clear();
  AppendPaneText(doc, bytes, QTextCharFormat());
}

}  // namespace

class PaneTextTest : public QObject {
  Q_OBJECT

 private slots:
  void everyByteComesBackUnchanged() {
    for (int b = 0; b < 256; ++b) {
      // The count-and-character constructor makes a one-byte string even for b = 0, which a C
      // string would lose.
      const std::string byte(1, static_cast<char>(b));
      const QString text = PaneString(byte);
      QCOMPARE(text.size(), 1);
      QCOMPARE(B(PaneBytes(text)), B(byte));
    }
    std::string all;
    // Counting down puts 12 and 11 between 13 and 10, so no CR LF arises here. The tail then adds
    // a break, a lone LF, a lone CR and another break.
    for (int b = 255; b >= 0; --b) all += static_cast<char>(b);
    all += "\r\n\n\r\r\n";
    QCOMPARE(B(PaneBytes(PaneString(all))), B(all));
  }

  void crLfIsOneBreakAndLoneOnesAreCharacters() {
    QCOMPARE(PaneString("a\r\nb"), QString::fromUtf16(u"a\u2029b"));
    QCOMPARE(PaneString("a\rb\nc").size(), 5);
    QCOMPARE(PaneString("\xC0\xFF"), QString::fromUtf16(u"\u0410\u044F"));  // А я
  }

  void charactersWithoutAByteBecomeQuestionMarks() {
    // U+1F600 takes two UTF-16 units, and each unit becomes its own question mark, hence two after
    // the b.
    QCOMPARE(B(PaneBytes(u"a\u65E5b\U0001F600")), QByteArray("a?b??"));
    // Neighbours of characters that have a byte: Latin-1's y with diaeresis,
    // Cyrillic's omega, the picture beyond DEL's.
    QCOMPARE(B(PaneBytes(u"\u00FF\u0460\u2422")), QByteArray("???"));
  }

  void messagesAreUtf8WhenValidElseWindows1251() {
    QCOMPARE(MessageString("Cannot open file \"/home/\xD0\xB8/x\"."),
             QString::fromUtf16(u"Cannot open file \"/home/\u0438/x\"."));
    // 0xE0 would open a three-byte UTF-8 sequence, but 0xE1 can't continue it, so the whole
    // message is read as Windows-1251.
    QCOMPARE(MessageString("'\xE0\xE1\xE2' is not"),
             QString::fromUtf16(u"'\u0430\u0431\u0432' is not"));
  }

  void offsetsCountABreakAsTwo_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("position");
    const std::string t = "ab\r\ncd\r\n";  // Qt: a b | c d | (empty)
    QTest::newRow("first char") << t << 0 << 0;
    QTest::newRow("CR is the break") << t << 2 << 2;
    QTest::newRow("LF maps behind the break") << t << 3 << 3;
    QTest::newRow("second line") << t << 4 << 3;
    QTest::newRow("second line's break") << t << 6 << 5;
    QTest::newRow("the end") << t << 8 << 6;
    QTest::newRow("before the text clamps") << t << -7 << 0;
    QTest::newRow("past the end clamps") << t << 99 << 6;
    QTest::newRow("empty lines") << std::string("\r\n\r\nx") << 4 << 2;
    // The bytes are a, CR, b, CR LF, c: only the pair shrinks to one position, so offset 5 becomes
    // 4.
    QTest::newRow("lone CR is one char") << std::string("a\rb\r\nc") << 5 << 4;
    QTest::newRow("empty text") << std::string() << 3 << 0;
  }
  void offsetsCountABreakAsTwo() {
    QFETCH(std::string, text);
    QFETCH(int, offset);
    QFETCH(int, position);
    QTextDocument doc;
    Fill(doc, text);
    QCOMPARE(PaneLength(doc), static_cast<int>(text.size()));
    QCOMPARE(ToQtPosition(doc, offset), position);
  }

  void qtPositionsMapBackToTheirOffsets() {
    QTextDocument doc;
    const std::string text = "Memo2\r\n\r\nab\rc\r\n\xC0\r\n";
    Fill(doc, text);
    // characterCount includes the final separator every QTextDocument has, so the last p is the
    // end of the text and has no character to compare.
    for (int p = 0; p < doc.characterCount(); ++p) {
      const std::int32_t offset = ToPaneOffset(doc, p);
      // The round trip holds only from this side: an LF's offset maps behind its break, so it
      // would come back one larger.
      QCOMPARE(ToQtPosition(doc, offset), p);
      // The offset is the same character in the core's text.
      if (p < doc.characterCount() - 1) {
        const QChar c = doc.characterAt(p);
        if (c == QChar::ParagraphSeparator)
          QCOMPARE(text.substr(static_cast<std::size_t>(offset), 2), std::string("\r\n"));
        else
          QCOMPARE(PaneString(text.substr(static_cast<std::size_t>(offset), 1)), QString(c));
      }
    }
  }

  void appendLineFollowsTheCoreRule_data() {
    QTest::addColumn<std::string>("initial");
    QTest::addColumn<std::string>("line");
    QTest::newRow("into an empty pane") << std::string() << std::string("x");
    QTest::newRow("after text") << std::string("Memo2") << std::string("x");
    QTest::newRow("after a break") << std::string("a\r\n") << std::string("x");
    QTest::newRow("empty after text") << std::string("a") << std::string();
    QTest::newRow("empty after a break") << std::string("a\r\n") << std::string();
    QTest::newRow("empty into empty") << std::string() << std::string();
    QTest::newRow("after a lone CR") << std::string("a\r") << std::string("x");
    QTest::newRow("after a lone LF") << std::string("a\n") << std::string("x");
    QTest::newRow("line holding a break") << std::string("a") << std::string("b\r\nc");
    QTest::newRow("after an empty line") << std::string("a\r\n\r\n") << std::string("\xC0");
  }
  void appendLineFollowsTheCoreRule() {
    QFETCH(std::string, initial);
    QFETCH(std::string, line);
    QTextDocument doc;
    Fill(doc, initial);
    const std::int32_t offset = AppendPaneLine(doc, line, QTextCharFormat());
    std::string expected = initial;
    // The core's own AppendPaneLine on a plain string gives the expected text and offset, so the
    // rows list inputs only.
    const std::int32_t expected_offset = beresta::AppendPaneLine(expected, line);
    QCOMPARE(B(PaneText(doc)), B(expected));
    QCOMPARE(offset, expected_offset);
    QCOMPARE(PaneLength(doc), static_cast<int>(expected.size()));
    QCOMPARE(AtLineStart(doc),
             expected.empty() || expected.back() == '\n' || expected.back() == '\r');
  }

  void noBreakSpacesStayNoBreakSpaces() {
    QTextDocument doc;
    Fill(doc,
         "a\xA0"
         "b");
    // QTextDocument's toPlainText turns no-break spaces into ordinary ones, so PaneText has to get
    // the text another way.
    QCOMPARE(B(PaneText(doc)), QByteArray("a\xA0"
                                          "b"));
  }

  void theCharacterUnderThePointIsTheOneWhoseCellHoldsIt() {
    TLinksRichEdit pane;
    pane.resize(400, 200);
    pane.show();
    pane.Append("Memo2\r\nab\r\n\r\nWide WWW iii\r\n");
    const std::string text = pane.Text();
    for (int o = 0; o < static_cast<int>(text.size()); ++o) {
      if (text[static_cast<std::size_t>(o)] == '\n') continue;  // no cell of its own
      // Points near both edges of a cell: a between-characters hit test
      // would round the right one to the next character.
      for (double fraction : {0.15, 0.5, 0.85})
        QVERIFY2(pane.CharFromPos(PointInChar(pane, o, fraction)) == o,
                 qPrintable(QString("offset %1 at %2").arg(o).arg(fraction)));
      // PointOfChar and CharFromPos must be inverses for each offset that has a cell.
      QCOMPARE(pane.CharFromPos(pane.PointOfChar(o)), o);
    }
  }
};

QTEST_MAIN(PaneTextTest)
#include "pane_text_test.moc"
