// «Вид → Переменные»: the game's variables in their groups, the filter, the
// view following a long run, and an edit that undo takes back.
#include <QTest>

#include "runtime/engine_test_access.h"
#include "window/form1.h"
#include "window/variables_view.h"
#include "window_fixture.h"

using namespace beresta;
using namespace beresta::testing;

namespace {

const QStringList kQuest = {
    ":start", "pln Холл",         "btn yard, Выйти",  "end", ":yard", "inv+ 2, Лампа",
    "gold=5", "instr title=Двор", "btn start, Назад", "end"};

// The rows of a group as "name kind value".
QStringList Rows(QTreeWidgetItem* group, bool visible_only = false) {
  QStringList rows;
  for (int i = 0; i < group->childCount(); ++i) {
    const QTreeWidgetItem* row = group->child(i);
    if (visible_only && row->isHidden()) continue;
    rows << row->text(0) + " " + row->text(1) + " " + row->text(2);
  }
  return rows;
}

QTreeWidgetItem* Row(QTreeWidgetItem* group, const QString& name) {
  for (int i = 0; i < group->childCount(); ++i)
    if (group->child(i)->text(0) == name) return group->child(i);
  return nullptr;
}

}  // namespace

class VariablesViewTest : public QObject {
  Q_OBJECT

 private slots:
  void f12ShowsEveryVariableInItsGroup() {
    Window w;
    WriteQuest("test.qst", kQuest);
    QCOMPARE(w.form.menu().variables->shortcut(), QKeySequence(Qt::Key_F12));
    w.form.menu().variables->trigger();
    VariablesView& view = w.form.variables_view();
    QVERIFY(view.isVisible());
    w.Load();
    w.ClickLink(0);
    // A refresh may come at a message round in mid-run: each group is waited
    // for as the event leaves it.
    QTRY_COMPARE(Rows(view.variables), QStringList({"gold число 5", "title строка Двор"}));
    QTRY_COMPARE(Rows(view.location),
                 QStringList({"current_loc строка yard", "previous_loc строка start"}));
    QTRY_COMPARE(Rows(view.visits), QStringList({"count_yard число 1"}));
    QTRY_COMPARE(Rows(view.items), QStringList({"Лампа есть 2"}));
    // The filter takes names and values.
    view.filter->setText("дв");
    QCOMPARE(Rows(view.variables, true), QStringList({"title строка Двор"}));
    view.filter->clear();
    QCOMPARE(Rows(view.variables, true).size(), 2);
    w.form.menu().variables->trigger();
    QVERIFY(!view.isVisible());
  }

  void readOnlyUnlessEditingAndAnEditIsUndone() {
    Window w;
    WriteQuest("test.qst", kQuest);
    w.form.menu().variables->trigger();
    VariablesView& view = w.form.variables_view();
    w.Load();
    w.ClickLink(0);
    QTRY_VERIFY(Row(view.variables, "title"));  // the event's last store
    QVERIFY(!(Row(view.variables, "gold")->flags() & Qt::ItemIsEditable));
    view.editing->setChecked(true);
    QTreeWidgetItem* gold = Row(view.variables, "gold");
    QVERIFY(gold->flags() & Qt::ItemIsEditable);
    gold->setText(2, "7+3");  // stored as a statement stores it
    QTRY_COMPARE(Rows(view.variables).first(), QString("gold число 10"));
    // An event of its own: undo takes it back, the game as before it.
    QVERIFY(w.form.session().Undo());
    QTRY_COMPARE(Rows(view.variables).first(), QString("gold число 5"));
    QCOMPARE(w.Story(), QString("Memo2\r\nХолл\r\nВыйти\r\nНазад"));
  }

  void itFollowsALongRunAtItsMessageRounds() {
    Window w;
    WriteQuest("test.qst", {":start", "pln before", ":loop", "i=i+1", "if stop=1 then goto fin",
                            "goto loop", ":fin", "pln done", "end"});
    w.form.menu().variables->trigger();
    VariablesView& view = w.form.variables_view();
    // While the loop runs, the view shows i counting.
    WhenReady counting(
        [&] {
          QTreeWidgetItem* i = Row(view.variables, "i");
          return w.form.RunDepth() == 1 && i && i->text(2).toLongLong() > 1;
        },
        [&] {
          EngineTestAccess::variables(w.form.engine())
              .SetVariable("stop", Value::String("1"), false);
        });
    QTimer::singleShot(20000, &w.form, [&] {
      EngineTestAccess::variables(w.form.engine()).SetVariable("stop", Value::String("1"), false);
    });
    w.Load();
    QVERIFY(counting.done);
    QVERIFY(w.Story().endsWith("done"));
  }
};

QTEST_MAIN(VariablesViewTest)
#include "variables_view_test.moc"
