#include "cli/terminal_player.h"

#include <istream>
#include <ostream>

#include "cli/link_choice.h"
#include "cli/saved_games.h"
#include "cli/story_printer.h"
#include "cli/terminal_text.h"
#include "cli/transcript_file.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

constexpr const char* kPrompt = "> ";
// The input box's caption, in every language.
constexpr const char* kInputPrompt = "Ввод: ";

// A command is short: of a longer line only the start is kept, so that a
// line of any length costs no memory.
constexpr std::size_t kLongestCommand = 256;

// Reads one line, keeping at most `keep` bytes of it; false at the end of
// the input.
bool ReadLine(std::istream& in, std::string& line, std::size_t keep) {
  line.clear();
  std::istream::sentry ok(in, true);
  if (!ok) return false;
  std::streambuf& buffer = *in.rdbuf();
  for (int c; (c = buffer.sbumpc()) != std::char_traits<char>::eof();) {
    if (c == '\n') return true;
    if (line.size() < keep) line += static_cast<char>(c);
  }
  in.setstate(std::ios::eofbit);
  return !line.empty();
}

std::string TrimBlanks(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Asks at the terminal once the scripted answers are used up, after the story
// printed so far: the question comes before its prompt.
class TerminalHost : public HeadlessHost {
 public:
  TerminalHost(std::istream& in, std::ostream& out, Language language)
      : in_(in), out_(out), language_(language) {}
  std::string AskText() override {
    if (std::optional<std::string> answer = TakeAnswer()) return *answer;
    printer_.PrintNew(*this, out_);
    printer_.EndLine(out_);
    out_ << kInputPrompt << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return {};
    bool replaced = false;
    std::string bytes = AnswerToCp1251(line, replaced);
    if (replaced) out_ << Say(Message::kReplacedInAnswer, language_);
    return bytes;
  }
  StoryPrinter& printer() { return printer_; }

 private:
  std::istream& in_;
  std::ostream& out_;
  Language language_;
  StoryPrinter printer_;
};

class TerminalPlayer {
 public:
  TerminalPlayer(const CliOptions& options, std::istream& in, std::ostream& out, std::ostream& err)
      : options_(options),
        in_(in),
        out_(out),
        err_(err),
        host_(in, out, options.language),
        engine_(host_),
        session_(engine_, host_) {
    for (const std::string& answer : options.answers) host_.QueueAnswer(answer);
    engine_.SetQuestEncoding(options.encoding);
  }

  int Run() {
    int status = Play();
    // --save keeps the game as the player left it.
    if (!SaveAtEnd(session_, host_, options_)) status = 1;
    ReportNewErrors(host_, reported_, err_, Say(Message::kErrorPrefix, language()));
    return WriteTranscriptFile(options_, transcript_, host_, err_) ? status : 1;
  }

 private:
  int Play() {
    const std::size_t empty_pane = host_.Story().size();
    StartGame(session_, host_, options_);
    // A quest that cannot be loaded has told why, and there is nothing to
    // show or to play: not even the pane's empty text.
    if (!host_.Errors().empty() && LiveLinks(host_).empty() && host_.Story().size() == empty_pane) {
      ReportNewErrors(host_, reported_, err_, Say(Message::kErrorPrefix, language()));
      return 1;
    }
    if (!ShowEvent() && !host_.Errors().empty()) return 1;
    // A story without a choice from its start is over at once; one the
    // player's moves ended waits for an undo, a restart or q.
    if (LiveLinks(host_).empty()) {
      out_ << Say(Message::kTheEnd, language());
      return host_.Errors().empty() ? 0 : 1;
    }
    for (;;) {
      out_ << kPrompt << std::flush;
      std::string line;
      if (!ReadLine(in_, line, kLongestCommand)) {
        out_ << "\n";
        break;
      }
      const std::string command = TrimBlanks(line);
      if (command == "q") break;
      const bool was_over = LiveLinks(host_).empty();
      Do(command);
      if (LiveLinks(host_).empty() && !(was_over && command.empty())) {
        if (!session_.CanUndo()) {
          out_ << Say(Message::kTheEnd, language());
          break;
        }
        out_ << Say(Message::kTheEndForNow, language());
      }
    }
    return host_.Errors().empty() ? 0 : 1;
  }

  // Prints the event's new story and errors; true when something is left to
  // choose.
  bool ShowEvent() {
    host_.printer().PrintNew(host_, out_);
    host_.printer().EndLine(out_);
    out_ << std::flush;
    ReportNewErrors(host_, reported_, err_, Say(Message::kErrorPrefix, language()));
    return !LiveLinks(host_).empty();
  }

  void Do(const std::string& command) {
    if (command.empty()) return;
    if (command == "i") return ShowInventory();
    if (command == "help") {
      out_ << Say(Message::kPlayerHelp, language()) << Say(Message::kSessionHelp, language());
      return;
    }
    switch (RunSessionCommand(session_, command, out_, language())) {
      case SessionCommand::kNone:
        break;
      case SessionCommand::kDone:
        return;
      case SessionCommand::kNewGame:
        // Its story has marks of its own (an undo's are the transcript's
        // own to forget).
        transcript_ = Transcript();
        [[fallthrough]];
      case SessionCommand::kStepped:
        // The story is another one now: it is shown from its start.
        host_.printer() = StoryPrinter();
        ShowEvent();
        return;
    }
    std::size_t number;
    if (ParseChoiceNumber(command, number) && IsLive(number)) {
      session_.Event([&] { ChooseLink(engine_, host_, command, &transcript_); });
      ShowEvent();
      return;
    }
    out_ << Say(Message::kNoSuchChoice, language(), {EchoText(command)});
  }

  bool IsLive(std::size_t number) {
    for (std::size_t i : LiveLinks(host_))
      if (i + 1 == number) return true;
    return false;
  }

  void ShowInventory() {
    const auto& lines = host_.InventoryLines();
    if (lines.empty()) {
      out_ << Say(Message::kInventoryEmpty, language());
      return;
    }
    out_ << Say(Message::kInventoryHeading, language());
    for (const std::string& line : lines) out_ << "  " << TerminalText(line) << "\n";
  }

  Language language() const { return options_.language; }

  const CliOptions& options_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  TerminalHost host_;
  Engine engine_;
  GameSession session_;
  Transcript transcript_;
  std::size_t reported_ = 0;
};

}  // namespace

int PlayInTerminal(const CliOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  return TerminalPlayer(options, in, out, err).Run();
}

}  // namespace beresta
