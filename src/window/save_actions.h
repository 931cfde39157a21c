// Saved games in the window: Файл → Сохранить… and Открыть сохранение…,
// Правка → Отменить ход and Вернуть ход, and the autosave. Asked for during
// a run, each waits until the run has ended: snapshots are only taken
// between events. After every completed event (undo, redo and restore
// included) the autosave of the game's quest is written, one per quest file
// (keyed by its absolute path) in the user's data folder, apart from the
// player's own saves; opening a quest that has one continues the game.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "saves/game_session.h"
#include "window/main_menu.h"
#include "window/qt_host.h"
#include "window/saves_list.h"

namespace beresta {

class SaveActions : public QObject {
 public:
  // `restored` is called after a save was restored (with false) or a step
  // undone or redone (with true: the same game, a move back or forward), for
  // the window to take the session's quest as its own. Autosaving starts on.
  SaveActions(QWidget* window, MainMenu& menu, GameSession& session, QtHost& host,
              std::function<void(bool stepped)> restored);

  QAction* save;
  QAction* open_save;
  QAction* undo;
  QAction* redo;
  QAction* autosave_item;  // Файл → Автосохранение, checkable
  QAction* saves_list;     // Файл → Сохранения…
  QAction* quick_save;
  QAction* quick_load;

  // Where the autosaves live: the "autosaves" folder in the user's data
  // folder (QStandardPaths::AppDataLocation).
  static QString AutosaveFolder();
  // The autosave of a quest file: named by the SHA-256 of its absolute path.
  static QString AutosavePath(const std::string& quest_file);

  // Saves to a file or restores from one, once no run is going on; errors go
  // to the error box.
  // A save written here gets its note: the description, the time and the
  // story's last lines.
  void SaveTo(const QString& path, const QString& description = QString());
  void RestoreFrom(const QString& path);
  // The saves list of the game's quest, open (not waited for); it deletes
  // itself when closed.
  SavesDialog* OpenSavesList();
  // Continues the quest from its autosave when there is one (and autosaving
  // is on); false when there is none or it could not be restored.
  bool ContinueFromAutosave(const std::string& quest_file);

  bool AutosaveOn() const { return autosave_; }
  // Turns autosaving on or off for this window (the menu item follows).
  void SetAutosave(bool on);
  // Called after an autosave was continued from, with its quest file (the
  // window asks what to do when the file has changed since).
  std::function<void(const std::string& quest_file)> autosave_restored;
  // Called when the player toggles the menu item, for the window's settings.
  std::function<void(bool on)> autosave_toggled;
  // After every autosave write: the reason it failed, or empty.
  std::function<void(const QString& error)> autosave_written;

  // Asks for a file name: for a save when `saving` (offered a name of the
  // quest and the time in the quest's saves folder; ".bsave" is added),
  // else for a save to open; empty when cancelled. Tests answer in place of
  // the dialog.
  std::function<QString(bool saving)> ask_file;

 private:
  void Changed();
  void WriteAutosave();
  void UpdateItems();

  QWidget* window_;
  GameSession& session_;
  QtHost& host_;
  bool autosave_ = true;
  bool autosave_due_ = false;
  std::function<void(bool stepped)> restored_;
};

}  // namespace beresta
