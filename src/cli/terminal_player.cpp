#include "cli/terminal_player.h"

#include <functional>
#include <iostream>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "base/platform.h"
#include "cli/link_choice.h"
#include "cli/saved_games.h"
#include "cli/story_printer.h"
#include "cli/terminal_interrupt.h"
#include "cli/terminal_text.h"
#include "cli/transcript_file.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

constexpr const char* kPrompt = "> ";
// The input box's caption, in every language.
constexpr const char* kInputPrompt = "Ввод: ";

// The terminal's width when the story goes to one; 0 (no wrapping) into a
// pipe or a file.
std::size_t TerminalWidth(const std::ostream& out) {
  if (&out != &std::cout || !platform::IsTerminal(1)) return 0;
  return platform::TerminalColumns(1);
}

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

// Thrown by the input prompt at the end of the input: the player has gone,
// so the run ends there (an input inside a loop would otherwise ask for
// ever) and the game is left as it stands, as q leaves it.
struct InputEnded {};

// Asks at the terminal once the scripted answers are used up, after the story
// printed so far: the question comes before its prompt.
class TerminalHost : public HeadlessHost {
 public:
  TerminalHost(std::istream& in, std::ostream& out, Language language, std::size_t width)
      : in_(in), out_(out), language_(language), printer_(width) {}
  // Message processing is due only once Ctrl+C has come: it stops the run.
  const std::atomic<bool>& MessagesDue() const override { return InterruptWatch::Flag(); }
  void ProcessMessages() override {
    if (InterruptWatch::Take()) throw RunInterrupted{};
    HeadlessHost::ProcessMessages();
  }
  // The text before a pause is read while it waits.
  void PauseTick() override {
    printer_.PrintNew(*this, out_);
    out_ << std::flush;
    if (InterruptWatch::Take()) throw RunInterrupted{};
  }
  std::string AskText() override {
    if (std::optional<std::string> answer = TakeAnswer()) return *answer;
    printer_.PrintNew(*this, out_);
    printer_.EndLine(out_);
    out_ << kInputPrompt << std::flush;
    std::string line;
    const bool read = static_cast<bool>(std::getline(in_, line));
    if (InterruptWatch::Take()) {
      // Ctrl+C at the input box stops the run, as Cancel and Stop would.
      in_.clear();
      out_ << "\n";
      throw RunInterrupted{};
    }
    if (!read) throw InputEnded{};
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
        width_(options.width ? *options.width : TerminalWidth(out)),
        host_(in, out, options.language, width_),
        engine_(host_),
        session_(engine_, host_) {
    for (const std::string& answer : options.answers) host_.QueueAnswer(answer);
    engine_.SetQuestEncoding(options.encoding);
    session_.SetLanguage(options.language);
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
    try {
      return PlayUntilTheEnd();
    } catch (const InputEnded&) {
      out_ << "\n";
      ReportNewErrors(host_, reported_, err_, Say(Message::kErrorPrefix, language()));
      return host_.Errors().empty() ? 0 : 1;
    }
  }

  int PlayUntilTheEnd() {
    const std::size_t empty_pane = host_.Story().size();
    Interruptible([&] { StartGame(session_, host_, options_); });
    // A quest that cannot be loaded has told why, and there is nothing to
    // show or to play: not even the pane's empty text.
    if (!host_.Errors().empty() && LiveLinks(host_).empty() && host_.Story().size() == empty_pane) {
      ReportNewErrors(host_, reported_, err_, Say(Message::kErrorPrefix, language()));
      return 1;
    }
    if (!ShowEvent() && !host_.Errors().empty()) return 1;
    NewTurn(0);
    // A story without a choice from its start is over at once; one the
    // player's moves ended waits for an undo, a restart or q.
    if (LiveLinks(host_).empty()) {
      out_ << Say(Message::kTheEnd, language());
      return host_.Errors().empty() ? 0 : 1;
    }
    for (;;) {
      // Before the prompt shows: a Ctrl+C as soon as it is seen ends the
      // input already.
      InterruptWatch::SetAtPrompt(true);
      out_ << kPrompt << std::flush;
      std::string line;
      const bool read = ReadLine(in_, line, kLongestCommand);
      InterruptWatch::SetAtPrompt(false);
      // Ctrl+C at the prompt ends the game as q does.
      if (InterruptWatch::Take() || !read) {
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
    // A Ctrl+C that came as the run ended anyway stops nothing.
    InterruptWatch::Take();
    if (std::exchange(stopped_, false)) out_ << Say(Message::kStopped, language()) << std::flush;
    return !LiveLinks(host_).empty();
  }

  // Runs the work; Ctrl+C ends it where the run stands, as Stop does.
  void Interruptible(const std::function<void()>& work) {
    try {
      work();
    } catch (const RunInterrupted&) {
      stopped_ = true;
    }
  }

  // A blank line between turns.
  void BeginTurn() {
    host_.printer().EndLine(out_);
    out_ << "\n";
  }

  // Undo and redo show only the turn they come back to (the whole story
  // when it is not known, or does not end where the story ends now).
  void ShowTurnAgain(bool undone) {
    std::vector<Turn>& from = undone ? turns_ : undone_turns_;
    std::vector<Turn>& to = undone ? undone_turns_ : turns_;
    if (!from.empty()) {
      to.push_back(from.back());
      from.pop_back();
    }
    host_.printer() = StoryPrinter(width_);
    if (!turns_.empty() && turns_.back().end == host_.Story().size())
      host_.printer().ShowFrom(turns_.back().start);
    BeginTurn();
    ShowEvent();
  }

  void NewTurn(std::size_t start) {
    if (turns_.size() == kTurnsKept) turns_.erase(turns_.begin());
    turns_.push_back({start, host_.Story().size()});
    undone_turns_.clear();
  }

  void Do(const std::string& command) {
    if (command.empty()) return;
    if (command == "i") return ShowInventory();
    if (command == "help") {
      out_ << Say(Message::kPlayerHelp, language()) << Say(Message::kSessionHelp, language());
      return;
    }
    SessionCommand done = SessionCommand::kNewGame;  // a restart stopped midway
    Interruptible([&] { done = RunSessionCommand(session_, command, out_, err_, language()); });
    switch (done) {
      case SessionCommand::kNone:
        break;
      case SessionCommand::kDone:
        return;
      case SessionCommand::kNewGame:
        // Its story has marks of its own (an undo's are the transcript's
        // own to forget).
        transcript_ = Transcript();
        // The story is another one now: it is shown from its start.
        turns_.clear();
        host_.printer() = StoryPrinter(width_);
        BeginTurn();
        ShowEvent();
        NewTurn(0);
        return;
      case SessionCommand::kStepped:
        ShowTurnAgain(command == "u");
        return;
    }
    std::size_t number;
    if (ParseChoiceNumber(command, number) && IsLive(number)) {
      const std::size_t start = host_.Story().size();
      BeginTurn();
      session_.Event([&] {
        Interruptible([&] { ChooseLink(engine_, host_, command, &transcript_, language()); });
      });
      ShowEvent();
      NewTurn(start);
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

  // As many turns as undo can go back to.
  static constexpr std::size_t kTurnsKept = limits::kUndoSteps + 1;

  InterruptWatch interrupt_watch_;
  const CliOptions& options_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::size_t width_;
  TerminalHost host_;
  Engine engine_;
  GameSession session_;
  Transcript transcript_;
  std::size_t reported_ = 0;
  // Each turn's text, where it starts and ends in the story: those undo can
  // go back to, the last one shown, and those redo can bring back.
  struct Turn {
    std::size_t start, end;
  };
  std::vector<Turn> turns_, undone_turns_;
  bool stopped_ = false;  // Ctrl+C stopped the run of the event
};

}  // namespace

int PlayInTerminal(const CliOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  return TerminalPlayer(options, in, out, err).Run();
}

}  // namespace beresta
