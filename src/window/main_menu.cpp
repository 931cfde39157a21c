#include "window/main_menu.h"

namespace beresta {
namespace {

QAction* Item(QMenu* menu, const QString& text, const QList<QKeySequence>& keys = {}) {
  QAction* action = menu->addAction(text);
  action->setShortcuts(keys);
  return action;
}

}  // namespace

MainMenu::MainMenu(QWidget* window) : bar(new QMenuBar(window)), window_(window) {
  file = bar->addMenu(QStringLiteral("&Файл"));
  open = Item(file, QStringLiteral("&Открыть…"), QKeySequence::keyBindings(QKeySequence::Open));
  recent = file->addMenu(QStringLiteral("&Недавние"));
  restart = Item(file, QStringLiteral("Начать &заново"),
                 QKeySequence::keyBindings(QKeySequence::Refresh));
  stop = Item(file, QStringLiteral("О&становить"), {QKeySequence(Qt::Key_Escape)});
  file->addSeparator();
  encoding = file->addMenu(QStringLiteral("&Кодировка квестов"));
  encodings = new QActionGroup(encoding);
  const std::pair<const char*, QString> kinds[] = {{"auto", QStringLiteral("&Определять сама")},
                                                   {"utf-8", QStringLiteral("&UTF-8")},
                                                   {"cp1251", QStringLiteral("&Windows-1251")}};
  for (const auto& [name, text] : kinds) {
    QAction* action = Item(encoding, text);
    action->setCheckable(true);
    action->setData(QString::fromLatin1(name));
    encodings->addAction(action);
  }
  before_quit = file->addSeparator();
  quit = Item(file, QStringLiteral("В&ыход"), QKeySequence::keyBindings(QKeySequence::Quit));

  view = bar->addMenu(QStringLiteral("&Вид"));
  zoom_in = Item(view, QStringLiteral("&Крупнее"), QKeySequence::keyBindings(QKeySequence::ZoomIn));
  zoom_out =
      Item(view, QStringLiteral("&Мельче"), QKeySequence::keyBindings(QKeySequence::ZoomOut));
  zoom_reset = Item(view, QStringLiteral("&Обычный размер"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
  view->addSeparator();
  show_log = Item(view, QStringLiteral("&Журнал"));
  show_log->setCheckable(true);

  help = bar->addMenu(QStringLiteral("&Справка"));
  about = Item(help, QStringLiteral("&О программе"));

  // Shortcuts work while the menus are closed.
  for (QMenu* menu : {file, view, help}) window->addActions(menu->actions());
  window->addActions(encoding->actions());
}

QMenu* MainMenu::Edit() {
  if (!edit_) {
    edit_ = new QMenu(QStringLiteral("&Правка"), bar);
    bar->insertMenu(view->menuAction(), edit_);
  }
  return edit_;
}

}  // namespace beresta
