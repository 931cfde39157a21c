// beresta-cli's saved games: the game a run starts from (--restore or the
// quest's load), the batch actions through the session that keeps undo
// steps, --save at the end, and the terminal player's save, restore, u, r
// and restart.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/options.h"
#include "host/headless_host.h"
#include "host/transcript.h"
#include "runtime/engine.h"
#include "saves/game_session.h"

namespace beresta {

// Restores the save of the options or loads their quest. A save that cannot
// be restored is reported as the window's error box would (the game stays
// untouched); then false.
bool StartGame(GameSession& session, HeadlessHost& host, const CliOptions& options);

// One --choose action: a link number, "load", "undo" or "redo". Throws
// UsageError when the link cannot be chosen or there is nothing to undo or
// redo.
void RunAction(GameSession& session, Engine& engine, HeadlessHost& host, const std::string& action,
               Transcript* transcript = nullptr, Language language = Language::kEnglish);

// --save: writes the game to the options' save file, if one is named; a
// failure is reported as an error. False when it failed.
bool SaveAtEnd(GameSession& session, HeadlessHost& host, const CliOptions& options);

// A terminal command of the saves ("save FILE", "restore FILE", "u", "r",
// "restart"), with a line for the player on what happened.
enum class SessionCommand {
  kNone,     // not one of these commands
  kDone,     // done or refused; the story is as it was
  kStepped,  // a move undone or redone: the story is shown anew
  kNewGame   // restarted or restored: another game, shown anew
};
// What the command did goes to out; why it failed, to err.
SessionCommand RunSessionCommand(GameSession& session, const std::string& command,
                                 std::ostream& out, std::ostream& err, Language language);

}  // namespace beresta
