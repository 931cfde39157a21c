// The log pane: its lines kept in chunks read back as the headless model's
// text, within the same bound, and the view's selection copied.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "host/bounded_log.h"
#include "window/log_pane.h"

using namespace beresta;

class LogPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void linesReadBackAsTheModel_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("bound");
    QTest::newRow("plain lines") << QStringList{"0", "1", ":start", "pln x"} << 100;
    QTest::newRow("empty texts") << QStringList{"", "a", "", "", "b"} << 100;
    // A text ending in CR or LF leaves the pane at a line start; CR LF within
    // a text is a break.
    QTest::newRow("breaks and lone CR or LF")
        << QStringList{"a\r", "b", "c\n", "d\r\ne", "\r\n", "f\rg"} << 100;
    QTest::newRow("the oldest lines drop out") << QStringList{"1", "2", "3", "4", "5", "6"} << 3;
    // Lines that repeat recent ones share their text; a repeated text that
    // goes on growing, or follows a longer one, must keep its own.
    QTest::newRow("repeated lines")
        << QStringList{"i=i+1",       "goto loop", "i=i+1",     "goto loop", "",         "",
                       "goto loop\r", "more",      "goto loop", "goto lo",   "goto loop"}
        << 100;
    QTest::newRow("repeats at several distances")
        << QStringList{"a", "b", "a", "b", "c", "a", "b", "a", "b", "c", "d", "c", "d", "d", "a"}
        << 100;
    QTest::newRow("a loop's lines over chunks, then the bound") << [] {
      QStringList lines;
      for (int i = 0; i < 1500; ++i)
        lines << "i=i+1"
              << "if i=9 then goto done else goto loop"
              << "goto   loop";
      lines << "i=i+1"
            << "end";
      return lines;
    }() << 2500;
    QTest::newRow("more lines than a chunk holds, then the bound") << [] {
      QStringList lines;
      for (int i = 0; i < 5000; ++i) lines << QString("line %1").arg(i);
      return lines;
    }() << 2500;
  }
  void linesReadBackAsTheModel() {
    QFETCH(QStringList, lines);
    QFETCH(int, bound);
    LogLines log("Memo1", static_cast<std::size_t>(bound));
    BoundedLog model("Memo1", static_cast<std::size_t>(bound));
    for (const QString& line : lines) {
      log.AppendLine(line.toStdString());
      model.AppendLine(line.toStdString());
      QVERIFY(log.Text() == model.Text());
    }
    QVERIFY(log.Count() <= 1 + static_cast<std::size_t>(bound));
    QCOMPARE(log.Line(0), std::string_view("Memo1"));
    // Replacing the whole text, as a restore does, keeps the bound too.
    log.Assign(model.Text());
    QVERIFY(log.Text() == model.Text());
  }

  void selectionIsCopied() {
    LogPane pane("Memo1", 100);
    pane.resize(400, 200);
    pane.Lines().AppendLine("first line");
    pane.Lines().AppendLine("second line");
    pane.Changed();
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const int row = pane.fontMetrics().lineSpacing();
    // From the start of the second line to the middle of the third.
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, QPoint(1, 4 + row + row / 2));
    QTest::mouseMove(pane.viewport(), QPoint(pane.fontMetrics().horizontalAdvance("second") + 4,
                                             4 + 2 * row + row / 2));
    QTest::mouseRelease(
        pane.viewport(), Qt::LeftButton, {},
        QPoint(pane.fontMetrics().horizontalAdvance("second") + 4, 4 + 2 * row + row / 2));
    QCOMPARE(pane.SelectedText(), QString("first line\nsecond"));
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("first line\nsecond"));
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(pane.SelectedText(), QString("Memo1\nfirst line\nsecond line"));
  }
};

QTEST_MAIN(LogPaneTest)
#include "log_pane_test.moc"
