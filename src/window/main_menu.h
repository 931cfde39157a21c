// The window's menu bar, in Russian like the window's captions. Every menu
// and item is a named member, so a later feature adds its items with a line
// beside their neighbours, e.g.
//   menu.file->insertAction(menu.before_quit, save);  // above "Выход"
//   menu.Edit()->addAction(undo);                     // "Правка", made on first use
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace beresta {

class MainMenu {
 public:
  // Builds the bar and adds every item's shortcut to the window.
  explicit MainMenu(QWidget* window);

  QMenuBar* bar;

  QMenu* file;  // Файл
  QAction* open;
  QMenu* recent;    // filled by the window from its settings
  QMenu* examples;  // Примеры: filled by the window with the example quests
  QAction* restart;
  QAction* stop;
  QMenu* encoding;
  QActionGroup* encodings;  // each item's data is "auto", "utf-8" or "cp1251"
  QAction* before_quit;     // the separator above "Выход"
  QAction* quit;

  QMenu* view;  // Вид
  QAction* zoom_in;
  QAction* zoom_out;
  QAction* zoom_reset;
  QAction* show_log;
  QAction* variables;  // Вид → Переменные, F12, checkable

  QMenu* help;  // Справка
  QAction* about;

  // "Правка", between "Файл" and "Вид".
  QMenu* Edit();

 private:
  QMenu* edit_ = nullptr;
};

}  // namespace beresta
