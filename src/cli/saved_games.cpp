#include "cli/saved_games.h"

#include <ostream>

#include "cli/link_choice.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "host/cp1251.h"

namespace beresta {

bool StartGame(GameSession& session, HeadlessHost& host, const CliOptions& options) {
  if (options.restore_file.empty()) {
    session.Load(options.quest_file);
    return true;
  }
  const std::string error = session.RestoreFromFile(options.restore_file);
  if (!error.empty()) {
    // The reason names a path of the system's, in UTF-8.
    host.ReportError(SystemTextToCp1251(error));
    return false;
  }
  if (options.replay) {
    // A move that cannot be made again is the run's error: what follows
    // starts from where the replay stopped.
    const ReplayReport report = session.ReplayOn(options.quest_file);
    bool replaced;
    if (report.Stopped()) host.ReportError(AnswerToCp1251(report.stopped, replaced));
    return true;
  }
  // A quest named beside the save is what the load button loads.
  if (!options.quest_file.empty()) session.SetQuestFile(options.quest_file);
  return true;
}

void RunAction(GameSession& session, Engine& engine, HeadlessHost& host, const std::string& action,
               Transcript* transcript, Language language) {
  if (action == "load") return session.Load(session.quest_file());
  if (action == "undo") {
    if (!session.Undo()) throw UsageError{Say(Message::kChooseNothingToUndo, language)};
    return;
  }
  if (action == "redo") {
    if (!session.Redo()) throw UsageError{Say(Message::kChooseNothingToRedo, language)};
    return;
  }
  // The hover before the click belongs to the event, so that undo takes it
  // back too.
  session.Event([&] { ChooseLink(engine, host, action, transcript, language); });
}

bool SaveAtEnd(GameSession& session, HeadlessHost& host, const CliOptions& options) {
  if (options.save_file.empty()) return true;
  const std::string error = session.SaveToFile(options.save_file);
  if (error.empty()) return true;
  host.ReportError(SystemTextToCp1251(error));
  return false;
}

SessionCommand RunSessionCommand(GameSession& session, const std::string& command,
                                 std::ostream& out, std::ostream& err, Language language) {
  const auto argument = [&](std::size_t skip) {
    const std::size_t start = command.find_first_not_of(' ', skip);
    return start == std::string::npos ? std::string() : command.substr(start);
  };
  if (command == "u" || command == "r") {
    const bool undo = command == "u";
    if (undo ? session.Undo() : session.Redo()) return SessionCommand::kStepped;
    out << Say(undo ? Message::kNothingToUndo : Message::kNothingToRedo, language);
    return SessionCommand::kDone;
  }
  if (command == "restart") {
    session.Restart();
    return SessionCommand::kNewGame;
  }
  const bool save = command.rfind("save", 0) == 0 && (command.size() == 4 || command[4] == ' ');
  const bool restore =
      command.rfind("restore", 0) == 0 && (command.size() == 7 || command[7] == ' ');
  if (!save && !restore) return SessionCommand::kNone;
  const std::string file = argument(save ? 4 : 7);
  if (file.empty()) {
    out << Say(save ? Message::kSaveWhere : Message::kRestoreFrom, language);
    return SessionCommand::kDone;
  }
  const std::string error = save ? session.SaveToFile(file) : session.RestoreFromFile(file);
  if (!error.empty()) {
    out << std::flush;  // the prompt before it, where the two streams meet
    err << Say(Message::kErrorPrefix, language) << EchoText(error, 1000) << "\n";
    return SessionCommand::kDone;
  }
  if (save) {
    out << Say(Message::kSaved, language, {EchoText(file, 200)});
    return SessionCommand::kDone;
  }
  out << Say(Message::kRestored, language, {EchoText(file, 200)});
  return SessionCommand::kNewGame;
}

}  // namespace beresta
