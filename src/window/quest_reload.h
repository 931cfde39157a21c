// Reloading a quest that changed under the window while keeping one's place:
// the quest file is watched, and when its bytes change the window offers to
// load the new text and make this game's moves again on it (GameSession::
// ReplayOn). Opening a quest whose autosave was made with another version of
// its file asks whether to continue with the saved script, replay the moves
// on the new file or start afresh.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "saves/game_session.h"
#include "window/qt_host.h"

namespace beresta {

class QuestReload : public QObject {
 public:
  // `run` runs work as the window's event handler does (errors, stops);
  // `replayed` is called after a replay, for the window to follow the
  // session's quest; `afresh` starts the quest afresh.
  QuestReload(QWidget* window, GameSession& session, QtHost& host,
              std::function<void(const std::function<void()>&)> run, std::function<void()> replayed,
              std::function<void()> afresh);

  // Watches this file from now on (the game's quest).
  void Watch(const std::string& quest_file);
  // After the autosave of a quest was restored: when the file is no longer
  // the one it was made with, asks what to do and does it.
  void AfterAutosave(const std::string& quest_file);
  // Loads the quest's new text and makes the game's moves again, once no
  // run is going on; a move that cannot be made is told in the error box.
  void Reload();

  // The answers of the questions; tests answer in place of the boxes.
  // The quest changed: true to reload now.
  std::function<bool()> ask_reload;
  enum class AutosaveAnswer { kContinue, kReplay, kAfresh };
  std::function<AutosaveAnswer()> ask_autosave;

 private:
  void FileChanged();

  QWidget* window_;
  GameSession& session_;
  QtHost& host_;
  std::function<void(const std::function<void()>&)> run_;
  std::function<void()> replayed_, afresh_;
  QFileSystemWatcher watcher_;
  QString watched_;
  bool asking_ = false;
};

}  // namespace beresta
