#include "cli/batch.h"

#include <ostream>

#include "cli/json_writer.h"
#include "cli/link_choice.h"
#include "cli/saved_games.h"
#include "cli/terminal_player.h"
#include "cli/terminal_text.h"
#include "cli/transcript_file.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

int RunBatch(const CliOptions& options, std::ostream& out, std::ostream& err) {
  HeadlessHost host;
  host.SetIdleWithoutHook();
  for (const std::string& answer : options.answers) host.QueueAnswer(answer);
  Engine engine(host);
  engine.SetQuestEncoding(options.encoding);
  GameSession session(engine, host);
  session.SetLanguage(options.language);
  Transcript transcript;
  std::size_t reported = 0;
  const bool started = StartGame(session, host, options);
  ReportNewErrors(host, reported, err);
  // Nothing runs on a save that could not be restored.
  for (std::size_t i = 0; started && i < options.choices.size(); ++i) {
    RunAction(session, engine, host, options.choices[i], &transcript, options.language);
    ReportNewErrors(host, reported, err);
  }
  if (started) SaveAtEnd(session, host, options);
  ReportNewErrors(host, reported, err);
  if (options.json) {
    WriteStateJson(out, engine, host);
    out << "\n";
  } else {
    WriteTerminalText(out, host.Story());
    out << "\n";
  }
  const bool written = WriteTranscriptFile(options, transcript, host, err);
  return host.Errors().empty() && written ? 0 : 1;
}

}  // namespace

int RunCli(const CliOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  if (options.help) {
    out << UsageText(options.language);
    return 0;
  }
  if (options.version) {
    out << VersionText();
    return 0;
  }
  if (!options.json && options.choices.empty()) return PlayInTerminal(options, in, out, err);
  return RunBatch(options, out, err);
}

}  // namespace beresta
