// «Вид → Переменные»: every variable of the game with its kind and value,
// filterable; the inventory with its counts; the location and the visit
// counters in groups of their own. It follows the game after each event and
// at each message round of a long run. Read-only unless editing is turned
// on; an edited value is stored as an event, which undo takes back.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <string>

#include "runtime/engine.h"
#include "saves/game_session.h"

namespace beresta {

class VariablesView : public QWidget {
 public:
  VariablesView(QWidget* window, Engine& engine, GameSession& session);

  QLineEdit* filter;
  QCheckBox* editing;
  QTreeWidget* tree;
  // The groups, as the tree holds them.
  QTreeWidgetItem *variables, *location, *visits, *items;

  // Shows the tables as they are now (nothing is rebuilt when they have not
  // changed since the last look).
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Rebuild();
  void ApplyFilter();
  void Edited(QTreeWidgetItem* item, int column);

  Engine& engine_;
  GameSession& session_;
  QTimer timer_;
  std::string shown_;  // what the tree shows, as one text
  bool filling_ = false;
};

}  // namespace beresta
