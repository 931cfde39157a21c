// A game as the front ends play it: the engine's events with undo and redo
// around them, restart, and saving and restoring the whole game. The window,
// the terminal player, the batch runner and a web page all go through this.
//
// Snapshots are taken only between events. An event that starts while
// another runs (a click handled by message processing) is part of that run
// and keeps no undo step of its own; work that needs the game at rest (save,
// restore, undo) asked for during a run waits in WhenIdle until the run ends.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/limits.h"
#include "host/host.h"
#include "runtime/engine.h"
#include "saves/save_format.h"
#include "saves/undo_history.h"

namespace beresta {

struct SessionLimits {
  std::size_t undo_bytes = limits::kUndoBytes;
  std::size_t undo_steps = limits::kUndoSteps;
  // The undo and redo steps a save keeps.
  std::size_t saved_history_bytes = limits::kSavedHistoryBytes;
  // Undo steps kept as what each event changed; off, or with the engine's
  // fast paths off, every step is a whole snapshot (the plain form).
  bool undo_deltas = true;
};

// What replaying a game's moves on a new script came to. Why it stopped is
// a code and its arguments, and worded in the session's language.
struct ReplayReport {
  enum class Stop {
    kNone,        // every move was made again
    kRunning,     // a run was going on: nothing was replayed
    kCannotLoad,  // the new script did not load; `detail` is the error box's text
    kLinkGone,    // move replayed + 1 clicked a link the new text lacks; `detail` is its caption
  };
  std::size_t moves = 0;     // the moves the undo history held
  std::size_t replayed = 0;  // those made again
  Stop stop = Stop::kNone;
  std::string detail;  // UTF-8
  // Empty when every move was made again, else which move could not be made
  // and why (ReplayStopText in the session's language).
  std::string stopped;
  bool Stopped() const { return stop != Stop::kNone; }
};

// Which move could not be made and why, in the language; empty when none.
std::string ReplayStopText(const ReplayReport& report, Language language);

class GameSession {
 public:
  GameSession(Engine& engine, Host& host, SessionLimits limits = {});
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Runs one event's work. Begun at rest, it first keeps the state as an
  // undo step and forgets the redo steps. When the work throws (a front
  // end's own refusal before anything ran), the step is dropped again.
  void Event(const std::function<void()>& work);
  // The load button: loads the quest file and remembers it as the game's.
  void Load(const std::string& quest_file);
  // Loads a quest from its bytes (a page that has no files); the name stands
  // for the file.
  void LoadQuestText(std::string_view bytes, const std::string& name);
  // A followed link.
  void Click(const std::string& target);
  // Stores a value in a variable (trying a branch): an event undo takes back.
  void EditVariable(const std::string& name, const std::string& text, bool is_string);
  // The game afresh: the panes as a new window has them, the tables empty,
  // then the load of the game's quest. An event like the others.
  void Restart();

  bool Running() const { return depth_ > 0; }
  // Runs the task now when at rest, else once the running event has ended.
  void WhenIdle(std::function<void()> task);
  // Called at rest after anything changed the game: an event, undo, redo,
  // a restore (the window writes its autosave here).
  void SetOnChanged(std::function<void()> on_changed) { on_changed_ = std::move(on_changed); }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // False when there is nothing to undo or redo, or a run is going on.
  bool Undo();
  bool Redo();

  // The save document of the game as it is now; empty while a run goes on.
  std::string SaveText();
  // The language of the session's own messages (a save or restore that
  // failed, a replay that stopped, the log's note on a restored game's quest
  // file); the front end chooses it.
  void SetLanguage(Language language) { language_ = language; }
  // Writes the save atomically; empty on success, else the message.
  std::string SaveToFile(const std::string& path);
  // Restores a save document read from `name`. Everything is checked before
  // anything changes: on a fault the game stays as it was and the message
  // is returned. The saved undo history comes back with it. When the quest
  // file is gone or differs from the one saved, the saved script goes on and
  // the log pane says so.
  std::string RestoreText(std::string_view text, const std::string& name);
  std::string RestoreFromFile(const std::string& path);

  // Loads the quest file anew and makes this game's moves again on it (the
  // moves the undo history holds, from its oldest step on: clicks, the
  // answers given meanwhile, loads and restarts), so that the reader stands
  // where they were on the new text. A click whose link the new text no
  // longer offers stops the replay there, and the report says which and why.
  // The undo history becomes that of the moves made again. At rest only.
  ReplayReport ReplayOn(const std::string& quest_file);
  // The moves the undo history holds, oldest first, as far back as each is
  // known (a web page lists them or replays them through ReplayOn).
  std::vector<Move> Moves() const;

  // The quest the load button loads: the last one loaded or restored.
  const std::string& quest_file() const { return quest_file_; }
  // The SHA-256 of the quest's bytes as last loaded, or as the restored save
  // names it; empty when unknown.
  const std::string& quest_sha256() const { return quest_sha256_; }
  void SetQuestFile(const std::string& quest_file);
  const UndoHistory& undo_history() const { return undo_; }
  const UndoHistory& redo_history() const { return redo_; }

 private:
  // Keeps the state before an event as an undo step; short of memory, lets
  // the history go and tries again. False when there was no room at all.
  bool KeepUndoStep();
  // Undo or redo: the state now goes to `to`, the newest step of `from` comes back.
  bool StepTo(UndoHistory& from, UndoHistory& to);
  Snapshot Take();
  void Put(const Snapshot& s);
  void Changed();
  void RunIdleTasks();

  Engine& engine_;
  Host& host_;
  SessionLimits limits_;
  Language language_ = Language::kEnglish;
  UndoHistory undo_;
  UndoHistory redo_;
  // The script of the latest snapshot, shared by the next when unchanged.
  std::shared_ptr<const ScriptLines> last_script_;
  std::string quest_file_;    // as given, for the load button
  std::string quest_path_;    // absolute, as saves name it
  std::string quest_sha256_;  // of the bytes last loaded
  int depth_ = 0;
  bool restart_in_event_ = false;  // the outermost event is a restart
  std::vector<std::function<void()>> idle_tasks_;
  std::function<void()> on_changed_;
};

// The SHA-256 of a file's bytes in hex, or empty when it cannot be read.
std::string FileSha256(const std::string& path);

}  // namespace beresta
