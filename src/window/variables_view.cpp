#include "window/variables_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>

#include "base/text.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// Often enough to follow a run, seldom enough to cost it nothing: the timer
// fires only where the window handles its messages.
constexpr int kRefreshMs = 100;

enum Column { kName, kKind, kValue };

bool IsVisitCounter(const std::string& name) {
  return name.rfind("count_", 0) == 0;
}
bool IsItemCounter(const std::string& name) {
  return name.rfind("inv_", 0) == 0;
}
bool IsLocation(const std::string& name) {
  return name == "current_loc" || name == "previous_loc";
}

}  // namespace

VariablesView::VariablesView(QWidget* window, Engine& engine, GameSession& session)
    : QWidget(window, Qt::Tool), engine_(engine), session_(session) {
  setWindowTitle(Ui::tr("Переменные"));
  resize(420, 480);
  filter = new QLineEdit(this);
  filter->setPlaceholderText(Ui::tr("Фильтр по имени или значению"));
  filter->setClearButtonEnabled(true);
  editing = new QCheckBox(Ui::tr("Разрешить изменение значений"), this);
  tree = new QTreeWidget(this);
  tree->setColumnCount(3);
  tree->setHeaderLabels({Ui::tr("Имя"), Ui::tr("Вид"), Ui::tr("Значение")});
  tree->header()->setSectionResizeMode(kValue, QHeaderView::Stretch);
  tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::SelectedClicked);
  variables = new QTreeWidgetItem(tree, {Ui::tr("Переменные")});
  location = new QTreeWidgetItem(tree, {Ui::tr("Место")});
  visits = new QTreeWidgetItem(tree, {Ui::tr("Посещения")});
  items = new QTreeWidgetItem(tree, {Ui::tr("Предметы")});
  for (QTreeWidgetItem* group : {variables, location, visits, items}) group->setExpanded(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter);
  layout->addWidget(editing);
  layout->addWidget(tree);
  connect(filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(editing, &QCheckBox::toggled, this, [this] {
    shown_.clear();  // the items' flags follow
    Refresh();
  });
  connect(tree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { Edited(item, column); });
  timer_.setInterval(kRefreshMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Refresh(); });
}

void VariablesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
  timer_.start();
}

void VariablesView::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void VariablesView::Refresh() {
  // While a value is being edited the tree stays as it is.
  // (an editor is a child of the tree with the focus).
  if (QWidget* focus = QApplication::focusWidget();
      focus && focus != tree && tree->isAncestorOf(focus))
    return;
  std::string now;
  for (const variable& v : engine_.variable_table())
    now += v.name + '\x01' + (v.is_string ? 's' : 'n') + v.value.Text() + '\x02';
  for (const inventory& i : engine_.inventory_table()) now += i.name + (i.held ? "\x03" : "\x04");
  if (now == shown_) return;
  shown_ = std::move(now);
  Rebuild();
}

void VariablesView::Rebuild() {
  filling_ = true;
  for (QTreeWidgetItem* group : {variables, location, visits, items})
    qDeleteAll(group->takeChildren());
  const bool editable = editing->isChecked();
  for (const variable& v : engine_.variable_table()) {
    if (IsItemCounter(v.name)) continue;  // shown with their items
    QTreeWidgetItem* group = IsLocation(v.name)       ? location
                             : IsVisitCounter(v.name) ? visits
                                                      : variables;
    auto* row = new QTreeWidgetItem(
        group, {MessageString(v.name), v.is_string ? Ui::tr("строка") : Ui::tr("число"),
                MessageString(v.value.Text())});
    row->setData(kName, Qt::UserRole, QByteArray::fromStdString(v.name));
    row->setData(kKind, Qt::UserRole, v.is_string);
    if (editable) row->setFlags(row->flags() | Qt::ItemIsEditable);
  }
  for (const inventory& i : engine_.inventory_table()) {
    std::string count = "0";
    const std::string counter = "inv_" + LowerCaseCyr(i.name);
    for (const variable& v : engine_.variable_table())
      if (v.name == counter) count = v.value.Text();
    new QTreeWidgetItem(items, {MessageString(i.name), i.held ? Ui::tr("есть") : Ui::tr("нет"),
                                MessageString(count)});
  }
  filling_ = false;
  ApplyFilter();
}

void VariablesView::ApplyFilter() {
  const QString text = filter->text().trimmed();
  for (QTreeWidgetItem* group : {variables, location, visits, items})
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* row = group->child(i);
      row->setHidden(!text.isEmpty() && !row->text(kName).contains(text, Qt::CaseInsensitive) &&
                     !row->text(kValue).contains(text, Qt::CaseInsensitive));
    }
}

void VariablesView::Edited(QTreeWidgetItem* item, int column) {
  if (filling_ || column != kValue || !editing->isChecked()) return;
  const std::string name = item->data(kName, Qt::UserRole).toByteArray().toStdString();
  if (name.empty()) return;
  const bool is_string = item->data(kKind, Qt::UserRole).toBool();
  const std::string value = PaneBytes(item->text(kValue));
  // An event of its own once no run goes on; the tree then shows the result.
  session_.WhenIdle([this, name, value, is_string] {
    session_.EditVariable(name, value, is_string);
    shown_.clear();
    Refresh();
  });
}

}  // namespace beresta
