#include "cli/explore.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <unordered_map>

#include "base/platform.h"
#include "base/quest_error.h"
#include "cli/link_choice.h"
#include "cli/quest_source.h"
#include "cli/story_printer.h"
#include "cli/terminal_text.h"
#include "cli/variable_lookup.h"
#include "host/atomic_file.h"
#include "host/cp1251.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

// Answers for the input box: texts and numbers, empty and odd ones among
// them. Windows-1251.
const std::vector<std::string>& Answers() {
  static const std::vector<std::string> answers = {"",
                                                   "1",
                                                   "0",
                                                   "-1",
                                                   "100",
                                                   "3,5",
                                                   "abc",
                                                   "\xC8\xE2\xE0\xED" /* Иван */,
                                                   "\xE4\xE0" /* да */,
                                                   "\xED\xE5\xF2" /* нет */};
  return answers;
}

// One event of a game: the answers its input boxes got, and the link chosen
// (0 for the load).
struct PathEvent {
  std::vector<std::string> answers;
  std::size_t choice = 0;
};
using Path = std::vector<PathEvent>;

struct Found {
  Path path;
  std::string check;  // the walkthrough's last line, if any
};

struct Btn {
  std::size_t line;
  std::string target, caption;
};

// The first characters of a message, up to a control character: fit for a
// check that contains it.
std::string CheckText(const std::string& message) {
  std::string text;
  for (char c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) break;
    text += c;
  }
  return Cp1251ToUtf8(text);
}

class Explorer {
 public:
  Explorer(const ExploreOptions& options, const QuestSource& source)
      : options_(options), source_(source), rng_(options.seed) {
    std::unordered_map<std::string, int> uses;
    for (const std::string& line : source.lines) ++uses[line];
    for (std::size_t n = 0; n < source.lines.size(); ++n)
      if (source.location_of_line[n] && uses[source.lines[n]] == 1 &&
          !Trim(source.lines[n]).empty())
        unique_lines_[source.lines[n]] = *source.location_of_line[n];
    reached_.assign(source.labels.size(), false);
    ForEachStatement(source, [this](const StatementSite& site) {
      const Statement& st = *site.statement;
      if (st.word == "btn") btns_.push_back({site.line, st.args[0], st.args[1]});
    });
  }

  void Run() {
    for (int run = 0; run < options_.runs; ++run) Game();
  }

  int Report(std::ostream& out, std::ostream& err) {
    out << "Explored " << options_.quest << ": " << options_.runs << " games of up to "
        << options_.steps << " choices, seed " << options_.seed << ", " << events_ << " events\n";
    std::vector<std::string> reached, never;
    for (std::size_t i = 0; i < source_.labels.size(); ++i)
      (reached_[i] ? reached : never).push_back(TerminalText(source_.labels[i].name));
    List(out, "Locations reached", reached);
    List(out, "Locations never reached", never);
    std::vector<std::string> untaken;
    for (const Btn& b : btns_)
      if (!Taken(b))
        untaken.push_back(options_.quest + ":" + std::to_string(b.line + 1) + ": btn " +
                          TerminalText(b.target) + ", " + TerminalText(b.caption));
    out << "Links never taken: " << untaken.size() << "\n";
    for (const std::string& u : untaken) out << "  " << u << "\n";
    bool ok = Findings(out, err, "Errors", "error", errors_);
    ok = Findings(out, err, "Events out of budget", "budget", budgets_) && ok;
    return errors_.empty() && budgets_.empty() && ok ? 0 : 1;
  }

 private:
  void Game() {
    BudgetHost host(options_.budget);
    Engine engine(host);
    Path path;
    host.SetAnswerer([&] {
      const std::string& answer = Answers()[rng_() % Answers().size()];
      path.back().answers.push_back(answer);
      return answer;
    });
    host.SetLineWatcher([&](const std::string& text) {
      const auto it = unique_lines_.find(text);
      if (it != unique_lines_.end()) reached_[it->second] = true;
    });
    std::size_t reported = 0;
    for (int step = 0; step <= options_.steps; ++step) {
      std::size_t choice = 0;
      if (step > 0) {
        const std::vector<std::size_t> live = LiveLinks(host);
        if (live.empty()) break;
        const std::size_t index = live[rng_() % live.size()];
        const TLink& link = host.LinkList()[index];
        taken_.insert({JumpKey(link.LinkTarget).value_or(""),
                       host.Story().substr(static_cast<std::size_t>(link.LinkStart),
                                           static_cast<std::size_t>(link.LinkLength - 1))});
        choice = index + 1;
      }
      path.push_back({{}, choice});
      ++events_;
      host.StartEvent();
      try {
        if (choice == 0)
          engine.PressLoad(options_.quest);
        else
          ChooseLink(engine, host, std::to_string(choice));
      } catch (const OutOfBudget&) {
        // Told by the host below.
      }
      MarkVisited(engine);
      if (host.exhausted()) {
        const variable* loc = FindVariable(engine, "current_loc");
        const std::string where = loc ? loc->value.Text() : std::string();
        Keep(budgets_, *host.exhausted() + " (in \"" + Cp1251ToUtf8(where) + "\")", path,
             "# The last choice runs out of its budget.");
        return;
      }
      for (; reported < host.Errors().size(); ++reported)
        Keep(errors_, Cp1251ToUtf8(host.Errors()[reported]), path,
             "{error} " + CheckText(host.Errors()[reported]));
    }
  }

  // Locations entered by goto count their visits.
  void MarkVisited(Engine& engine) {
    for (std::size_t i = 0; i < source_.labels.size(); ++i) {
      if (reached_[i]) continue;
      const std::optional<std::string> key = JumpKey(source_.labels[i].name);
      if (!key) continue;
      const variable* count = FindVariable(engine, "count_" + *key);
      if (count && count->value.Text() != "0") reached_[i] = true;
    }
  }

  void Keep(std::map<std::string, Found>& found, const std::string& what, const Path& path,
            const std::string& check) {
    const auto it = found.find(what);
    if (it == found.end() || path.size() < it->second.path.size()) found[what] = {path, check};
  }

  bool Taken(const Btn& b) const {
    const bool any_target = b.target.find('#') != std::string::npos;
    const bool any_caption = b.caption.find('#') != std::string::npos;
    const std::string key = JumpKey(b.target).value_or("");
    for (const auto& [target, caption] : taken_)
      if ((any_target || target == key) && (any_caption || caption == b.caption)) return true;
    return false;
  }

  std::string WalkthroughText(const std::string& title, const Found& f) const {
    std::error_code ec;
    std::string text =
        "# Found by beresta-cli explore, seed " + std::to_string(options_.seed) + ".\n{quest} " +
        platform::PathText(
            std::filesystem::absolute(platform::FsPath(options_.quest), ec).lexically_normal()) +
        "\n* " + title + "\n";
    for (const PathEvent& e : f.path) {
      for (const std::string& a : e.answers) text += ">{input} " + Cp1251ToUtf8(a) + "\n";
      if (e.choice) text += "> " + std::to_string(e.choice) + "\n";
    }
    return text + f.check + "\n";
  }

  bool Findings(std::ostream& out, std::ostream& err, const char* heading, const char* kind,
                const std::map<std::string, Found>& found) const {
    bool ok = true;
    int file = 0;
    out << heading << ": " << found.size() << "\n";
    for (const auto& [what, f] : found) {
      out << "  " << EchoText(what, what.size()) << ", after " << f.path.size() - 1 << " choices\n";
      const std::string walk = WalkthroughText(std::string(kind) + ": " + CheckText(what), f);
      if (!options_.out_dir.empty()) {
        const std::filesystem::path name =
            platform::FsPath(options_.out_dir) /
            (std::string(kind) + "-" + std::to_string(++file) + ".walk");
        if (WriteFile(name, walk, err)) {
          out << "    written to " << platform::PathText(name) << "\n";
          continue;
        }
        ok = false;  // shown below instead, so that the finding is not lost
      }
      std::size_t start = 0;
      for (std::size_t nl; (nl = walk.find('\n', start)) != std::string::npos; start = nl + 1)
        out << "    " << walk.substr(start, nl - start) << "\n";
    }
    return ok;
  }

  static bool WriteFile(const std::filesystem::path& name, const std::string& text,
                        std::ostream& err) {
    // The folder's own failure is the reason: the write after it could only
    // say that the folder is missing.
    std::error_code ec;
    std::filesystem::create_directories(name.parent_path(), ec);
    const std::string error = ec ? "cannot make the folder " +
                                       platform::PathText(name.parent_path()) + ": " + ec.message()
                                 : WriteFileAtomically(platform::PathText(name), text);
    if (error.empty()) return true;
    err << "beresta-cli explore: cannot write " << platform::PathText(name) << ": " << error
        << "\n";
    return false;
  }

  static void List(std::ostream& out, const char* heading, const std::vector<std::string>& names) {
    out << heading << ": " << names.size();
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? ", " : ": ") << names[i];
    out << "\n";
  }

  const ExploreOptions& options_;
  const QuestSource& source_;
  std::mt19937_64 rng_;
  std::unordered_map<std::string, std::size_t> unique_lines_;
  std::vector<bool> reached_;
  std::vector<Btn> btns_;
  std::set<std::pair<std::string, std::string>> taken_;
  std::map<std::string, Found> errors_, budgets_;
  std::size_t events_ = 0;
};

bool ParseCount(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoull(text);
  return true;
}

}  // namespace

int Explore(const ExploreOptions& options, std::ostream& out, std::ostream& err) {
  QuestSource source;
  try {
    source = ReadQuestSource(options.quest);
  } catch (const QuestError& e) {
    err << "beresta-cli explore: " << TerminalText(e.what()) << "\n";
    return 1;
  }
  Explorer explorer(options, source);
  explorer.Run();
  return explorer.Report(out, err);
}

int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ExploreOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::uint64_t n = 0;
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--runs" && has_value && ParseCount(args[i + 1], n) && n > 0 && n <= 1000000) {
      options.runs = static_cast<int>(n);
    } else if (args[i] == "--steps" && has_value && ParseCount(args[i + 1], n) && n <= 1000000) {
      options.steps = static_cast<int>(n);
    } else if (args[i] == "--seed" && has_value && ParseCount(args[i + 1], n)) {
      options.seed = n;
    } else if (args[i] == "--out" && has_value) {
      options.out_dir = args[i + 1];
    } else if (options.quest.empty() && !args[i].starts_with("--")) {
      options.quest = args[i];
      continue;
    } else {
      options.quest.clear();
      break;
    }
    ++i;
  }
  if (options.quest.empty()) {
    err << "beresta-cli explore: usage: beresta-cli explore QUEST [--runs N] [--steps K] "
           "[--seed S] [--out DIR]\n";
    return 2;
  }
  return Explore(options, out, err);
}

}  // namespace beresta
