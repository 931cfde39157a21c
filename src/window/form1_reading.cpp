// The reading view beside the specified form: the story drawn for reading,
// the inventory with its counts, the log hidden unless asked for, the load
// button on a toolbar, and the preferences that style them.
#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/text.h"
#include "host/hot_link.h"
#include "window/form1.h"
#include "window/form1_layout.h"
#include "window/pane_text.h"
#include "window/preferences_dialog.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// Below this width the inventory goes under the story.
constexpr int kNarrowWidth = 560;
constexpr QSize kMinReadingClient(300, 320);

}  // namespace

void TForm1::BuildReadingView() {
  system_palette_ = QApplication::palette();
  reading_ = new ReadingView(Memo2, *host_, client_);
  reading_->hide();
  items_label_ = new QLabel(QStringLiteral("Инвентарь"), client_);
  items_label_->hide();
  items_ = new QListWidget(client_);
  items_->setAccessibleName(QStringLiteral("Инвентарь"));
  items_->setFocusPolicy(Qt::TabFocus);
  items_->setFrameShape(QFrame::NoFrame);
  items_->hide();
  items_label_->setBuddy(items_);
  QAbstractItemModel* model = ListBox1->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ScheduleInventoryView(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ScheduleInventoryView(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { ScheduleInventoryView(); });

  toolbar_ = new QToolBar(Ui::tr("Панель"), this);
  toolbar_->setMovable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The load button, as an ordinary action: it presses the button.
  QAction* load = toolbar_->addAction(Button3->text());
  connect(load, &QAction::triggered, this, [this] { Button3->click(); });
  toolbar_->addAction(menu_->open);
  toolbar_->addAction(saves_->undo);
  toolbar_->addAction(saves_->redo);
  toolbar_->addAction(saves_->save);
  toolbar_->addAction(saves_->saves_list);
  toolbar_->hide();
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, toolbar_);

  menu_->view->addSeparator();
  auto* views = new QActionGroup(this);
  reading_action_ = menu_->view->addAction(Ui::tr("Режим &чтения"));
  classic_action_ = menu_->view->addAction(Ui::tr("Классический &вид"));
  for (QAction* action : {reading_action_, classic_action_}) {
    action->setCheckable(true);
    views->addAction(action);
  }
  reading_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  addAction(reading_action_);
  connect(reading_action_, &QAction::triggered, this, [this] { SetReadingView(true); });
  connect(classic_action_, &QAction::triggered, this, [this] { SetReadingView(false); });

  // The language of the window's own words: kept, taken at the next start
  // (the menus and boxes are made once).
  QMenu* languages = menu_->view->addMenu(Ui::tr("&Язык"));
  auto* language_group = new QActionGroup(this);
  const std::pair<QString, QString> kLanguages[] = {
      {QString(), Ui::tr("Как в системе")},
      {QStringLiteral("ru"), QStringLiteral("Русский")},
      {QStringLiteral("en"), QStringLiteral("English")}};
  for (const auto& [code, caption] : kLanguages) {
    QAction* action = languages->addAction(caption);
    action->setCheckable(true);
    action->setChecked(settings_.language == code);
    action->setData(code);
    language_group->addAction(action);
    language_actions_ << action;
    connect(action, &QAction::triggered, this, [this, code = code] {
      if (settings_.language == code) return;
      settings_.language = code;
      SaveSettings();
      Notice->Show(Ui::tr("Язык окна сменится при следующем запуске."));
    });
  }

  preferences_action_ = menu_->Edit()->addAction(Ui::tr("&Настройки…"));
  preferences_action_->setShortcut(QKeySequence::Preferences);
  preferences_action_->setMenuRole(QAction::PreferencesRole);
  connect(preferences_action_, &QAction::triggered, this, [this] { ShowPreferences(); });

  SetUpAccessibility();
  ApplyTheme();
  ApplyReadingStyle();
  ShowReadingControls();
}

void TForm1::SetReadingView(bool on) {
  reading_action_->setChecked(on);
  classic_action_->setChecked(!on);
  if (on == settings_.reading_view) return;
  settings_.reading_view = on;
  ShowReadingControls();
  SaveSettings();
}

void TForm1::ShowReadingControls() {
  const bool on = settings_.reading_view;
  reading_action_->setChecked(on);
  classic_action_->setChecked(!on);
  for (QWidget* widget : {static_cast<QWidget*>(Button3), static_cast<QWidget*>(Memo2),
                          static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(Label1)})
    widget->setVisible(!on);
  for (QWidget* widget : {static_cast<QWidget*>(reading_), static_cast<QWidget*>(items_),
                          static_cast<QWidget*>(items_label_), static_cast<QWidget*>(toolbar_)})
    widget->setVisible(on);
  const bool log = on ? settings_.reading_log_shown : settings_.log_shown;
  Memo1->setVisible(log);
  menu_->show_log->setChecked(log);
  client_->setMinimumSize(on ? kMinReadingClient : kMinClient);
  // Notices stand over the story the reader sees.
  QWidget* story = on ? static_cast<QWidget*>(reading_) : Memo2;
  if (Notice->parentWidget() != story) {
    const bool shown = Notice->isVisibleTo(Notice->parentWidget());
    Notice->setParent(story);
    story->installEventFilter(Notice);
    if (shown) Notice->Show(Notice->text());
  }
  UpdateChoiceLinks();
  reading_->SetActive(on);
  if (on) {
    UpdateInventoryView();
    if (Memo2->hasFocus() || Button3->hasFocus()) reading_->setFocus();
  } else if (reading_->hasFocus() || items_->hasFocus()) {
    Memo2->setFocus();
  }
  Relayout();
}

bool TForm1::RelayoutReading() {
  if (!reading_ || !settings_.reading_view) return false;
  const int w = client_->width();
  const int h = client_->height();
  const int em = QFontMetrics(items_->font()).height();
  const int log =
      settings_.reading_log_shown ? std::min(h / 3, 8 * Memo1->fontMetrics().height()) : 0;
  const int label = items_label_->sizeHint().height();
  if (w < kNarrowWidth) {
    // A phone-narrow window: the inventory as a short strip under the story.
    const int strip = items_->count() == 0 ? 0 : std::min(h / 4, label + 4 * em);
    reading_->setGeometry(0, 0, w, h - log - strip);
    items_label_->setVisible(strip > 0);
    items_->setVisible(strip > 0);
    items_label_->setGeometry(8, h - log - strip + 2, w - 16, label);
    items_->setGeometry(8, h - log - strip + label + 2, w - 16, strip - label - 2);
  } else {
    const int side = std::clamp(w / 5, 150, 18 * em);
    reading_->setGeometry(0, 0, w - side, h - log);
    items_label_->show();
    items_->show();
    items_label_->setGeometry(w - side + 8, em, side - 16, label);
    items_->setGeometry(w - side + 8, em + label + 4, side - 16, h - log - 2 * em - label - 4);
  }
  Memo1->setGeometry(0, h - log, w, log);
  return true;
}

void TForm1::ScheduleInventoryView() {
  if (inventory_scheduled_) return;
  inventory_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    inventory_scheduled_ = false;
    UpdateInventoryView();
  });
}

void TForm1::UpdateInventoryView() {
  if (!items_ || !settings_.reading_view) return;
  // The items as the inventory list has them, each with its counter when
  // the player has more than one.
  QHash<QByteArray, QString> counts;
  for (const variable& v : engine_->variable_table())
    if (v.name.rfind("inv_", 0) == 0)
      counts.insert(QByteArray::fromStdString(v.name), PaneString(v.value.Text()));
  QStringList lines;
  for (int i = 0; i < host_->InventoryCount(); ++i) {
    const std::string item = host_->InventoryLine(i);
    QString line = PaneString(item);
    const QString count =
        counts.value(QByteArray::fromStdString(LowerCaseCyr(Trim("inv_" + item))));
    bool ok = false;
    const double n = QString(count).replace(',', '.').toDouble(&ok);
    if (ok && n > 1) line += QStringLiteral(" ×") + count;
    lines << line;
  }
  QStringList shown;
  for (int i = 0; i < items_->count(); ++i) shown << items_->item(i)->text();
  if (shown == lines) return;
  const bool strip_changed = (shown.isEmpty()) != (lines.isEmpty());
  items_->clear();
  items_->addItems(lines);
  if (strip_changed) RelayoutReading();
}

void TForm1::ApplyTheme() {
  const QPalette wanted = WindowPalette(settings_.reading.theme, system_palette_);
  if (QApplication::palette() != wanted) QApplication::setPalette(wanted);
}

void TForm1::ApplyReadingStyle() {
  if (!reading_) return;
  reading_->ApplyStyle(settings_.reading, settings_.zoom,
                       ColoursOf(settings_.reading.theme, QApplication::palette()));
  QFont side = ReadingFont(settings_.reading, settings_.zoom);
  side.setPointSizeF(side.pointSizeF() * 0.9);
  items_->setFont(side);
  QFont caption = side;
  caption.setBold(true);
  items_label_->setFont(caption);
  RelayoutReading();
}

void TForm1::SetReadingStyle(const ReadingStyle& style) {
  settings_.reading = style;
  ApplyTheme();
  ApplyReadingStyle();
  SaveSettings();
}

void TForm1::ShowPreferences() {
  PreferencesDialog dialog(settings_.reading, this);
  if (dialog.exec() == QDialog::Accepted) SetReadingStyle(dialog.Style());
}

}  // namespace beresta
