#include "cli/walkthrough.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "base/limits.h"
#include "base/platform.h"
#include "cli/coverage.h"
#include "cli/link_choice.h"
#include "cli/regex_search.h"
#include "cli/story_printer.h"
#include "cli/terminal_text.h"
#include "cli/variable_lookup.h"
#include "host/atomic_file.h"
#include "host/cp1251.h"
#include "host/quest_encoding.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

constexpr std::size_t kStoryTail = 5;      // story lines shown with a failure
constexpr std::size_t kLongestEcho = 200;  // characters of a check line shown

// Takes the carriage return too, so files with CR LF line ends, read in binary, parse like those
// with LF.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string TrimLeft(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Text from the walkthrough in the quest's code page, "?" for what it lacks.
std::string ToQuest(const std::string& utf8) {
  bool replaced;
  return AnswerToCp1251(utf8, replaced);
}

// Story text as checks see it: UTF-8 with line feeds.
std::string Readable(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  return Cp1251ToUtf8(text);
}

bool ParseStep(const std::string& line, WalkStep& step) {
  struct Prefix {
    const char* text;
    WalkStep::Kind kind;
  };
  static const Prefix kBraced[] = {
      {">{input}", WalkStep::kInput},  {">{load}", WalkStep::kLoad},
      {"{inv}", WalkStep::kInventory}, {"{var}", WalkStep::kVariable},
      {"{error}", WalkStep::kError},   {"{budget}", WalkStep::kBudget}};
  for (const Prefix& p : kBraced) {
    if (!line.starts_with(p.text)) continue;
    step.kind = p.kind;
    step.arg = line.substr(std::string_view(p.text).size());
    if (!step.arg.empty() && step.arg[0] == ' ') step.arg.erase(0, 1);
    if (p.kind != WalkStep::kInput) step.arg = TrimLeft(step.arg);
    return p.kind != WalkStep::kLoad || step.arg.empty();
  }
  if (line.starts_with("{")) return false;
  switch (line[0]) {
    case '>':
      step.kind = WalkStep::kChoose;
      step.arg = TrimLeft(line.substr(1));
      return !step.arg.empty();
    case '/':
      step.kind = WalkStep::kRegex;
      step.arg = line.substr(1);
      return true;
    case '!':
      step.kind = WalkStep::kLacks;
      step.arg = line.substr(1);
      return true;
    case '\\':
      step.kind = WalkStep::kContains;
      step.arg = line.substr(1);
      return true;
    default:
      step.kind = WalkStep::kContains;
      step.arg = line;
      return true;
  }
}

// One test on a fresh engine.
class TestRun {
 public:
  TestRun(const Walkthrough& walk, const WalkTest& test, const std::string& path, std::ostream& out,
          Budget budget, RunObserver* coverage, Language language)
      : walk_(walk),
        test_(test),
        path_(path),
        out_(out),
        language_(language),
        host_(budget, language),
        engine_(host_) {
    engine_.SetObserver(coverage);
  }

  bool Run() {
    for (std::size_t i = 0; i < test_.steps.size(); ++i) {
      next_ = i + 1 < test_.steps.size() ? &test_.steps[i + 1] : nullptr;
      if (!Step(test_.steps[i])) return false;
    }
    if (!loaded_ && !Load()) return false;
    return Unexpected(test_.steps.empty() ? test_.line : test_.steps.back().line) && ok_;
  }

 private:
  bool Step(const WalkStep& step) {
    if (step.kind == WalkStep::kInput) {
      // Queued without loading first, so an answer written above the first command is already
      // waiting when the quest loads.
      host_.QueueAnswer(ToQuest(step.arg));
      return true;
    }
    if (!loaded_ && !Load()) return false;
    switch (step.kind) {
      case WalkStep::kChoose:
      case WalkStep::kLoad:
        // Must come before the event, which discards the claims of the command before it.
        if (!Unexpected(step.line)) return false;
        return Event(step);
      default:
        // The result is kept in ok_, so one run can report several failed checks.
        Check(step);
        return true;
    }
  }

  bool Load() {
    loaded_ = true;
    // The test's first step follows the load that starts it.
    const WalkStep* const after = next_;
    next_ = test_.steps.empty() ? nullptr : &test_.steps.front();
    const bool ok = Event({WalkStep::kLoad, "", test_.line, "* " + test_.name});
    next_ = after;
    return ok;
  }

  // A command: the story before it is what its checks no longer see.
  bool Event(const WalkStep& step) {
    seen_ = host_.Story().size();
    errors_seen_ = host_.Errors().size();
    claimed_.assign(0, false);
    out_of_budget_.reset();
    try {
      host_.StartEvent();
      if (step.kind == WalkStep::kLoad) {
        engine_.PressLoad(walk_.quest);
      } else {
        const std::string choice = ChoiceNumber(step.arg);
        if (choice.empty()) return Fail(step, Say(Message::kWalkNoSuchLink, language_) + Choices());
        ChooseLink(engine_, host_, choice, nullptr, language_);
      }
    } catch (const OutOfBudget& e) {
      out_of_budget_ = e.what;
    } catch (const UsageError& e) {
      return Fail(step, e.message + Choices());
    }
    if (host_.exhausted()) out_of_budget_ = *host_.exhausted();
    claimed_.assign(host_.Errors().size() - errors_seen_, false);
    // Running out is the finding a {budget} check right after expects.
    if (out_of_budget_ && !(next_ && next_->kind == WalkStep::kBudget))
      return Fail(step, Say(Message::kWalkRanOutOfBudget, language_, {*out_of_budget_}));
    return true;
  }

  // The number of the link meant: its number, or the first live one with that
  // caption; empty when there is none.
  std::string ChoiceNumber(const std::string& arg) {
    std::size_t number;
    // A number is passed on as it stands, so a caption that reads as a number cannot be used to
    // pick its link.
    if (ParseChoiceNumber(arg, number)) return arg;
    const std::string caption = ToQuest(arg);
    for (std::size_t i : LiveLinks(host_))
      if (Caption(i) == caption) return std::to_string(i + 1);
    return {};
  }

  std::string Caption(std::size_t link) {
    const TLink& l = host_.LinkList()[link];
    // LinkLength counts one more than the caption's bytes: a length of 6 gives a caption of 5.
    return host_.Story().substr(static_cast<std::size_t>(l.LinkStart),
                                static_cast<std::size_t>(l.LinkLength - 1));
  }

  std::string Choices() {
    std::string list;
    for (std::size_t i : LiveLinks(host_))
      list += (list.empty() ? std::string(MessageText(Message::kWalkLinksAre, language_)) : ", ") +
              std::to_string(i + 1) + " \"" + TerminalText(Caption(i)) + "\"";
    return list.empty() ? Say(Message::kWalkNoLinks, language_) : list;
  }

  void Check(const WalkStep& step) {
    const std::string fresh = Readable(std::string_view(host_.Story()).substr(seen_));
    switch (step.kind) {
      case WalkStep::kContains:
        if (fresh.find(step.arg) == std::string::npos)
          Fail(step, Say(Message::kWalkTextLacksIt, language_));
        break;
      case WalkStep::kLacks:
        if (fresh.find(step.arg) != std::string::npos)
          Fail(step, Say(Message::kWalkTextHasIt, language_));
        break;
      case WalkStep::kRegex: {
        const RegexOutcome found = SearchRegex(step.arg, fresh, language_);
        if (found.kind == RegexOutcome::kNoMatch) Fail(step, Say(Message::kWalkNoMatch, language_));
        if (found.kind == RegexOutcome::kBadPattern)
          Fail(step, Say(Message::kWalkBadRegex, language_, {found.why}));
        if (found.kind == RegexOutcome::kGaveUp)
          Fail(step, Say(Message::kWalkRegexGaveUp, language_, {found.why}));
        break;
      }
      case WalkStep::kBudget:
        // The words quoted may be the English ones in any language.
        if (!out_of_budget_)
          Fail(step, Say(Message::kWalkNoBudgetRunOut, language_));
        else if (out_of_budget_->find(step.arg) == std::string::npos &&
                 host_.exhausted_english().value_or("").find(step.arg) == std::string::npos)
          Fail(step, Say(Message::kWalkOtherBudget, language_, {*out_of_budget_}));
        break;
      case WalkStep::kInventory: {
        bool held = false;
        for (const std::string& item : host_.InventoryLines()) held |= Readable(item) == step.arg;
        if (!held) Fail(step, Say(Message::kWalkNotInInventory, language_));
        break;
      }
      case WalkStep::kVariable:
        CheckVariable(step);
        break;
      case WalkStep::kError: {
        bool found = false;
        for (std::size_t i = 0; i < claimed_.size(); ++i) {
          if (Readable(host_.Errors()[errors_seen_ + i]).find(step.arg) == std::string::npos)
            continue;
          claimed_[i] = found = true;
        }
        if (!found)
          Fail(step, Say(claimed_.empty() ? Message::kWalkNoError : Message::kWalkNoSuchError,
                         language_));
        break;
      }
      default:
        break;
    }
  }

  void CheckVariable(const WalkStep& step) {
    const auto eq = step.arg.find('=');
    if (eq == std::string::npos) {
      Fail(step, Say(Message::kWalkWriteNameValue, language_));
      return;
    }
    const std::string name = ToQuest(step.arg.substr(0, eq));
    const variable* v = FindVariable(engine_, name);
    if (!v) {
      Fail(step, Say(Message::kWalkNoSuchVariable, language_));
      return;
    }
    const std::string value = Readable(v->value.Text());
    if (value != step.arg.substr(eq + 1))
      Fail(step, Say(Message::kWalkValueIs, language_, {TerminalText(v->value.Text())}));
  }

  // Errors of the last event that no check expected.
  bool Unexpected(std::size_t line) {
    bool none = true;
    for (std::size_t i = 0; i < claimed_.size(); ++i) {
      if (claimed_[i]) continue;
      claimed_[i] = true;
      const std::string message = TerminalText(host_.Errors()[errors_seen_ + i]);
      none = Fail({WalkStep::kError, "", line, Say(Message::kWalkAfterCommand, language_)},
                  Say(Message::kWalkUnexpectedError, language_, {message}));
      // And where in the quest it happened, in the form editors jump to.
      const ErrorPlace& place = host_.ErrorPlaces()[errors_seen_ + i];
      if (place.line) out_ << place.file << ":" << *place.line << ": error: " << message << "\n";
    }
    return none;
  }

  // Records the failure and returns false, so that a caller can report and stop in one statement.
  bool Fail(const WalkStep& step, const std::string& why) {
    ok_ = false;
    out_ << path_ << ":" << step.line << ": " << test_.name << ": "
         << EchoText(step.text, kLongestEcho) << ": " << why << "\n";
    // The last lines of the story, for context.
    std::string story = TerminalText(host_.Story());
    std::vector<std::string> lines;
    std::istringstream in(story);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::size_t from = lines.size() > kStoryTail ? lines.size() - kStoryTail : 0;
    for (std::size_t i = from; i < lines.size(); ++i) out_ << "    | " << lines[i] << "\n";
    return false;
  }

  const Walkthrough& walk_;
  const WalkTest& test_;
  const std::string& path_;
  std::ostream& out_;
  const Language language_;
  BudgetHost host_;
  Engine engine_;
  bool loaded_ = false;
  bool ok_ = true;
  std::size_t seen_ = 0, errors_seen_ = 0;
  std::vector<bool> claimed_;                 // per error of the last event
  const WalkStep* next_ = nullptr;            // the step after the one running
  std::optional<std::string> out_of_budget_;  // why the last event ran out
};

}  // namespace

Walkthrough ParseWalkthrough(const std::string& text, const std::string& path, Language language) {
  Walkthrough walk;
  std::filesystem::path quest = platform::FsPath(path).replace_extension(".qst");
  std::istringstream in(text);
  std::size_t number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string line = TrimRight(raw);
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (TrimLeft(line).empty() || line.starts_with("#")) continue;
    if (line.starts_with("{quest}")) {
      quest = platform::FsPath(path).parent_path() / platform::FsPath(TrimLeft(line.substr(7)));
      continue;
    }
    if (line.starts_with("*")) {
      walk.tests.push_back({TrimLeft(line.substr(1)), number, {}});
      continue;
    }
    WalkStep step{WalkStep::kContains, "", number, line};
    if (walk.tests.empty())
      walk.problems.push_back(
          Say(Message::kWalkCommandBeforeName, language, {std::to_string(number)}));
    else if (!ParseStep(line, step))
      walk.problems.push_back(
          Say(Message::kWalkCannotRead, language, {std::to_string(number), EchoText(line)}));
    else
      walk.tests.back().steps.push_back(step);
  }
  walk.quest = platform::PathText(quest);
  return walk;
}

WalkReport RunWalkthrough(const Walkthrough& walk, const std::string& path, std::ostream& out,
                          Budget budget, RunObserver* coverage, Language language) {
  WalkReport report;
  for (const WalkTest& test : walk.tests) {
    if (TestRun(walk, test, path, out, budget, coverage, language).Run())
      ++report.passed;
    else
      ++report.failed;
  }
  return report;
}

int RunTests(const std::vector<std::string>& all_args, std::ostream& out, std::ostream& err,
             Language language) {
  std::vector<std::string> args;
  std::optional<std::string> coverage_file;
  for (std::size_t i = 0; i < all_args.size(); ++i) {
    if (all_args[i] != "--coverage") {
      args.push_back(all_args[i]);
      continue;
    }
    if (i + 1 == all_args.size() || all_args[i + 1].empty()) {
      err << "beresta-cli test: " << Say(Message::kTestCoverageNeeds, language) << "\n";
      return 2;
    }
    coverage_file = all_args[++i];
  }
  if (args.empty()) {
    err << "beresta-cli test: " << Say(Message::kTestNoFiles, language) << "\n";
    return 2;
  }
  CoverageSet coverage;
  WalkReport total;
  for (const std::string& path : args) {
    std::string text;
    const std::string error = ReadWholeFile(path, limits::kWalkthroughFileBytes, text, language);
    if (!error.empty()) {
      out << path << ": " << Say(Message::kCannotReadFile, language, {error}) << "\n";
      ++total.failed;
      continue;
    }
    const Walkthrough walk = ParseWalkthrough(text, path, language);
    for (const std::string& problem : walk.problems) out << path << ":" << problem << "\n";
    total.failed += walk.problems.size();
    QuestCoverage* quest_coverage = coverage_file ? coverage.For(walk.quest) : nullptr;
    const WalkReport report = RunWalkthrough(walk, path, out, {}, quest_coverage, language);
    total.passed += report.passed;
    total.failed += report.failed;
  }
  if (coverage_file) {
    const std::string error = coverage.Write(*coverage_file, out, language);
    if (!error.empty()) {
      err << "beresta-cli test: " << Say(Message::kCannotWrite, language, {*coverage_file, error})
          << "\n";
      return 1;
    }
  }
  out << Say(Message::kTestSummary, language,
             {std::to_string(total.passed), std::to_string(total.failed)});
  return total.failed ? 1 : 0;
}

}  // namespace beresta
