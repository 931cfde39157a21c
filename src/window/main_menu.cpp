#include "window/main_menu.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// The menu owns the new action. Without keys the item simply has no shortcut.
QAction* Item(QMenu* menu, const QString& text, const QList<QKeySequence>& keys = {}) {
  QAction* action = menu->addAction(text);
  action->setShortcuts(keys);
  return action;
}

// The platform's keys for a standard action, or the usual ones where it has
// none.
QList<QKeySequence> Keys(QKeySequence::StandardKey key, const QKeySequence& usual) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty()) keys << usual;
  return keys;
}

}  // namespace

MainMenu::MainMenu(QWidget* window) : bar(new QMenuBar(window)) {
  file = bar->addMenu(Ui::tr("&Файл"));
  open =
      Item(file, Ui::tr("&Открыть…"), Keys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
  recent = file->addMenu(Ui::tr("&Недавние"));
  examples = file->addMenu(Ui::tr("&Примеры"));
  restart =
      Item(file, Ui::tr("Начать &заново"), Keys(QKeySequence::Refresh, QKeySequence(Qt::Key_F5)));
  stop = Item(file, Ui::tr("О&становить"), {QKeySequence(Qt::Key_Escape)});
  file->addSeparator();
  encoding = file->addMenu(Ui::tr("&Кодировка квестов"));
  encodings = new QActionGroup(encoding);
  const std::pair<const char*, QString> kinds[] = {{"auto", Ui::tr("&Определять сама")},
                                                   {"utf-8", QStringLiteral("&UTF-8")},
                                                   {"cp1251", QStringLiteral("&Windows-1251")}};
  for (const auto& [name, text] : kinds) {
    QAction* action = Item(encoding, text);
    action->setCheckable(true);
    action->setData(QString::fromLatin1(name));
    encodings->addAction(action);
  }
  before_quit = file->addSeparator();
  quit = Item(file, Ui::tr("В&ыход"), Keys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));

  view = bar->addMenu(Ui::tr("&Вид"));
  zoom_in = Item(view, Ui::tr("&Крупнее"),
                 Keys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus))
                     << QKeySequence(Qt::CTRL | Qt::Key_Equal)
                     << QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus));
  zoom_out = Item(view, Ui::tr("&Мельче"),
                  Keys(QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus))
                      << QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus));
  zoom_reset = Item(view, Ui::tr("&Обычный размер"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
  view->addSeparator();
  show_log = Item(view, Ui::tr("&Журнал"));
  show_log->setCheckable(true);
  variables = Item(view, Ui::tr("&Переменные"), {QKeySequence(Qt::Key_F12)});
  variables->setCheckable(true);

  help = bar->addMenu(Ui::tr("&Справка"));
  about = Item(help, Ui::tr("&О программе"));

  // Shortcuts work while the menus are closed.
  for (QMenu* menu : {file, view, help}) window->addActions(menu->actions());
  window->addActions(encoding->actions());
}

QMenu* MainMenu::Edit() {
  if (!edit_) {
    edit_ = new QMenu(Ui::tr("&Правка"), bar);
    bar->insertMenu(view->menuAction(), edit_);
  }
  return edit_;
}

}  // namespace beresta
