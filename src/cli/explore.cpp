#include "cli/explore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "base/platform.h"
#include "base/quest_error.h"
#include "cli/coverage.h"
#include "cli/link_choice.h"
#include "cli/quest_source.h"
#include "cli/story_printer.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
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

// The shortest path so far to one finding.
struct Found {
  Path path;
  std::string check;  // the walkthrough's last line, if any
};

// A btn statement as written in the source. The line counts from zero; Report adds 1 to print it.
struct Btn {
  std::size_t line;
  std::string target, caption;
};

// The first characters of a message, up to a control character: fit for a
// check that contains it.
std::string CheckText(const std::string& message) {
  std::string text;
  for (char c : message) {
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed, which
    // would cut a message at its first Cyrillic letter.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) break;
    text += c;
  }
  return Cp1251ToUtf8(text);
}

// What one game found; games are played apart and their findings merged in
// the order of the games, so that any number of jobs gives the same report.
struct GameResult {
  std::vector<std::size_t> reached;  // labels
  std::optional<QuestCoverage> coverage;
  std::set<std::pair<std::string, std::string>> taken;
  std::vector<std::pair<std::string, Found>> errors, budgets;
  std::size_t events = 0;
};

// Each game's own generator, from the seed and the game's number.
std::uint64_t GameSeed(std::uint64_t seed, std::uint64_t game) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (game + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

enum class FindingKind { kError, kBudget };

class Explorer {
 public:
  Explorer(const ExploreOptions& options, const QuestSource& source)
      : options_(options), source_(source) {
    std::unordered_map<std::string, int> uses;
    for (const std::string& line : source.lines) ++uses[line];
    for (std::size_t n = 0; n < source.lines.size(); ++n)
      if (source.location_of_line[n] && uses[source.lines[n]] == 1 &&
          !Trim(source.lines[n]).empty())
        unique_lines_[source.lines[n]] = *source.location_of_line[n];
    reached_.assign(source.labels.size(), false);
    if (!options.coverage_file.empty()) {
      coverage_.emplace(source);
      empty_coverage_ = coverage_;
    }
    ForEachStatement(source, [this](const StatementSite& site) {
      const Statement& st = *site.statement;
      if (st.word == "btn") btns_.push_back({site.line, st.args[0], st.args[1]});
    });
  }

  void Run(std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    const auto out_of_time = [&] {
      return options_.time_limit.count() > 0 &&
             std::chrono::steady_clock::now() - start >= options_.time_limit;
    };
    const auto jobs = static_cast<std::size_t>(std::max(1, options_.jobs));
    const auto runs = static_cast<std::size_t>(options_.runs);
    // A batch of games at a time, merged in order before the next begins.
    const std::size_t batch = jobs * 8;
    for (std::size_t first = 0; first < runs && !out_of_time(); first += batch) {
      const std::size_t count = std::min(batch, runs - first);
      std::vector<GameResult> results(count);
      std::atomic<std::size_t> next{0};
      const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) results[i] = Game(first + i);
      };
      std::vector<std::thread> threads;
      for (std::size_t j = 1; j < std::min(jobs, count); ++j) threads.emplace_back(work);
      work();
      for (std::thread& t : threads) t.join();
      for (GameResult& r : results) Merge(std::move(r));
      games_ += count;
      if (options_.progress) Progress(err, start, false);
    }
    for (auto* found : {&errors_, &budgets_})
      for (auto& [what, f] : *found)
        f.path =
            Shortest(found == &errors_ ? FindingKind::kError : FindingKind::kBudget, what, f.path);
    Progress(err, start, true);
  }

  int Report(std::ostream& out, std::ostream& err) {
    out << Say(Message::kExploreSummary, options_.language,
               {options_.quest, std::to_string(games_), std::to_string(options_.steps),
                std::to_string(options_.seed), std::to_string(events_)});
    std::vector<std::string> reached, never;
    for (std::size_t i = 0; i < source_.labels.size(); ++i)
      (reached_[i] ? reached : never).push_back(TerminalText(source_.labels[i].name));
    List(out, Message::kExploreReached, reached);
    List(out, Message::kExploreNeverReached, never);
    std::vector<std::string> untaken;
    for (const Btn& b : btns_)
      if (!Taken(b))
        untaken.push_back(options_.quest + ":" + std::to_string(b.line + 1) + ": btn " +
                          TerminalText(b.target) + ", " + TerminalText(b.caption));
    out << MessageText(Message::kExploreLinksNeverTaken, options_.language) << ": "
        << untaken.size() << "\n";
    for (const std::string& u : untaken) out << "  " << u << "\n";
    bool ok = Findings(out, err, Message::kExploreErrors, "error", errors_);
    ok = Findings(out, err, Message::kExploreOutOfBudget, "budget", budgets_) && ok;
    return errors_.empty() && budgets_.empty() && ok ? 0 : 1;
  }

 private:
  GameResult Game(std::size_t index) const {
    GameResult result;
    std::mt19937_64 rng(GameSeed(options_.seed, index));
    BudgetHost host(options_.budget, options_.language);
    Engine engine(host);
    if (coverage_) {
      result.coverage.emplace(*empty_coverage_);
      engine.SetObserver(&*result.coverage);
    }
    Path path;
    std::vector<bool> reached(source_.labels.size(), false);
    host.SetAnswerer([&] {
      const std::string& answer = Answers()[rng() % Answers().size()];
      path.back().answers.push_back(answer);
      return answer;
    });
    host.SetLineWatcher([&](const std::string& text) {
      const auto it = unique_lines_.find(text);
      if (it != unique_lines_.end()) reached[it->second] = true;
    });
    std::size_t reported = 0;
    for (int step = 0; step <= options_.steps; ++step) {
      std::size_t choice = 0;
      if (step > 0) {
        const std::vector<std::size_t> live = LiveLinks(host);
        if (live.empty()) break;
        const std::size_t link_index = live[rng() % live.size()];
        const TLink& link = host.LinkList()[link_index];
        result.taken.insert({JumpKey(link.LinkTarget).value_or(""),
                             host.Story().substr(static_cast<std::size_t>(link.LinkStart),
                                                 static_cast<std::size_t>(link.LinkLength - 1))});
        choice = link_index + 1;
      }
      path.push_back({{}, choice});
      ++result.events;
      host.StartEvent();
      try {
        if (choice == 0)
          engine.PressLoad(options_.quest);
        else
          ChooseLink(engine, host, std::to_string(choice));
      } catch (const OutOfBudget&) {
        // Told by the host below.
      }
      MarkVisited(engine, reached);
      if (host.exhausted()) {
        result.budgets.push_back(
            {BudgetFinding(engine, *host.exhausted(), options_.language), {path, "{budget}"}});
        break;
      }
      for (; reported < host.Errors().size(); ++reported)
        result.errors.push_back({Cp1251ToUtf8(host.Errors()[reported]),
                                 {path, "{error} " + CheckText(host.Errors()[reported])}});
    }
    for (std::size_t i = 0; i < reached.size(); ++i)
      if (reached[i]) result.reached.push_back(i);
    return result;
  }

  static std::string BudgetFinding(Engine& engine, const std::string& why, Language language) {
    const variable* loc = FindVariable(engine, "current_loc");
    const std::string where = loc ? loc->value.Text() : std::string();
    return Say(Message::kBudgetIn, language, {why, Cp1251ToUtf8(where)});
  }

  void Merge(GameResult result) {
    for (std::size_t i : result.reached) reached_[i] = true;
    if (coverage_ && result.coverage) coverage_->Add(*result.coverage);
    taken_.merge(result.taken);
    for (auto& [what, f] : result.errors) Keep(errors_, what, f);
    for (auto& [what, f] : result.budgets) Keep(budgets_, what, f);
    events_ += result.events;
  }

  // Games done, locations reached, errors found, time taken: on one line of
  // a terminal while the games go on, and once more at the end.
  void Progress(std::ostream& err, std::chrono::steady_clock::time_point start, bool last) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto reached =
        static_cast<std::size_t>(std::count(reached_.begin(), reached_.end(), true));
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
    const std::string line =
        Say(Message::kExploreProgress, options_.language,
            {std::to_string(games_), std::to_string(options_.runs), std::to_string(reached),
             std::to_string(reached_.size()), std::to_string(errors_.size()),
             std::to_string(budgets_.size()), elapsed});
    if (options_.progress) err << "\r\x1b[K";
    if (!last) {
      err << line << std::flush;
      return;
    }
    err << "beresta-cli explore: " << line << "\n";
  }

  // The shortest path found by leaving out events one at a time (never the
  // load) while a replay as `test` makes it still ends in the finding and
  // meets nothing else on the way; the path itself where none does.
  Path Shortest(FindingKind kind, const std::string& what, Path path) const {
    if (!Reproduces(kind, what, path)) return path;
    for (bool shorter = true; shorter;) {
      shorter = false;
      for (std::size_t i = path.size(); i-- > 1;) {
        Path candidate = path;
        candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
        if (!Reproduces(kind, what, candidate)) continue;
        path = std::move(candidate);
        shorter = true;
      }
    }
    return path;
  }

  // Replays the path as `test` replays its walkthrough: the answers of the
  // load and the first choice are queued before the load, later ones before
  // their choice.
  bool Reproduces(FindingKind kind, const std::string& what, const Path& path) const {
    BudgetHost host(options_.budget, options_.language);
    Engine engine(host);
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i == 0)
        for (std::size_t j = 0; j < std::min<std::size_t>(2, path.size()); ++j)
          for (const std::string& a : path[j].answers) host.QueueAnswer(a);
      else if (i > 1)
        for (const std::string& a : path[i].answers) host.QueueAnswer(a);
      const std::size_t errors = host.Errors().size();
      host.StartEvent();
      try {
        if (path[i].choice == 0)
          engine.PressLoad(options_.quest);
        else
          ChooseLink(engine, host, std::to_string(path[i].choice));
      } catch (const OutOfBudget&) {
      } catch (const UsageError&) {
        return false;
      }
      const bool last = i + 1 == path.size();
      if (!last) {
        if (host.exhausted() || host.Errors().size() != errors) return false;
        continue;
      }
      if (kind == FindingKind::kBudget)
        return host.exhausted() &&
               BudgetFinding(engine, *host.exhausted(), options_.language) == what;
      if (host.exhausted()) return false;
      bool found = false;
      const std::string check = CheckText(what);
      for (std::size_t e = errors; e < host.Errors().size(); ++e) {
        const std::string message = Cp1251ToUtf8(host.Errors()[e]);
        if (message.find(check) == std::string::npos) return false;  // one no check expects
        found |= message == what;
      }
      return found;
    }
    return false;
  }

  // Locations entered by goto count their visits.
  void MarkVisited(Engine& engine, std::vector<bool>& reached) const {
    for (std::size_t i = 0; i < source_.labels.size(); ++i) {
      if (reached[i]) continue;
      const std::optional<std::string> key = JumpKey(source_.labels[i].name);
      if (!key) continue;
      const variable* count = FindVariable(engine, "count_" + *key);
      if (count && count->value.Text() != "0") reached[i] = true;
    }
  }

  static void Keep(std::map<std::string, Found>& found, const std::string& what, Found& f) {
    const auto it = found.find(what);
    if (it == found.end() || f.path.size() < it->second.path.size()) found[what] = std::move(f);
  }

  // A # in the target or caption makes that half match anything, as its written form cannot be
  // compared with the link clicked. With target "a#n" and caption "Go", a taken link ("b", "Go")
  // is enough; without the # the keys must agree.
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
        Say(Message::kExploreFoundBy, options_.language, {std::to_string(options_.seed)}) +
        "\n{quest} " +
        platform::PathText(
            std::filesystem::absolute(platform::FsPath(options_.quest), ec).lexically_normal()) +
        "\n* " + title + "\n";
    for (const PathEvent& e : f.path) {
      for (const std::string& a : e.answers) text += ">{input} " + Cp1251ToUtf8(a) + "\n";
      if (e.choice) text += "> " + std::to_string(e.choice) + "\n";
    }
    return text + f.check + "\n";
  }

  bool Findings(std::ostream& out, std::ostream& err, Message heading, const char* kind,
                const std::map<std::string, Found>& found) const {
    bool ok = true;
    int file = 0;
    out << MessageText(heading, options_.language) << ": " << found.size() << "\n";
    for (const auto& [what, f] : found) {
      out << "  "
          << Say(Message::kExploreAfterChoices, options_.language,
                 {EchoText(what, what.size()), std::to_string(f.path.size() - 1)})
          << "\n";
      const std::string walk = WalkthroughText(std::string(kind) + ": " + CheckText(what), f);
      if (!options_.out_dir.empty()) {
        const std::filesystem::path name =
            platform::FsPath(options_.out_dir) /
            (std::string(kind) + "-" + std::to_string(++file) + ".walk");
        if (WriteFile(name, walk, err)) {
          out << "    "
              << Say(Message::kExploreWrittenTo, options_.language, {platform::PathText(name)})
              << "\n";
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

  bool WriteFile(const std::filesystem::path& name, const std::string& text,
                 std::ostream& err) const {
    // The folder's own failure is the reason: the write after it could only
    // say that the folder is missing.
    std::error_code ec;
    std::filesystem::create_directories(name.parent_path(), ec);
    const std::string error =
        ec ? Say(Message::kCannotMakeFolder, options_.language,
                 {platform::PathText(name.parent_path()), ec.message()})
           : WriteFileAtomically(platform::PathText(name), text, options_.language);
    if (error.empty()) return true;
    err << "beresta-cli explore: "
        << Say(Message::kCannotWrite, options_.language, {platform::PathText(name), error}) << "\n";
    return false;
  }

  void List(std::ostream& out, Message heading, const std::vector<std::string>& names) const {
    out << MessageText(heading, options_.language) << ": " << names.size();
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? ", " : ": ") << names[i];
    out << "\n";
  }

  const ExploreOptions& options_;
  const QuestSource& source_;
  std::unordered_map<std::string, std::size_t> unique_lines_;
  std::vector<bool> reached_;
  std::vector<Btn> btns_;
  std::set<std::pair<std::string, std::string>> taken_;
  std::map<std::string, Found> errors_, budgets_;
  std::size_t events_ = 0;
  std::size_t games_ = 0;
  std::optional<QuestCoverage> coverage_;  // of every game, when asked for
  // What each game's own collection starts from.
  std::optional<QuestCoverage> empty_coverage_;

 public:
  const std::optional<QuestCoverage>& coverage() const { return coverage_; }
};

// At most 18 digits always fit 64 bits, so stoull cannot throw. The value is left untouched on
// failure.
bool ParseCount(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoull(text);
  return true;
}

}  // namespace

int ExploreOptions::DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 64u));
}

int Explore(const ExploreOptions& options, std::ostream& out, std::ostream& err) {
  QuestSource source;
  try {
    source = ReadQuestSource(options.quest);
  } catch (const QuestError& e) {
    err << "beresta-cli explore: " << TerminalText(e.what()) << "\n";
    return 1;
  }
  Explorer explorer(options, source);
  explorer.Run(err);
  const int status = explorer.Report(out, err);
  if (explorer.coverage()) {
    const std::string error =
        WriteCoverage({&*explorer.coverage()}, options.coverage_file, out, options.language);
    if (!error.empty()) {
      err << "beresta-cli explore: "
          << Say(Message::kCannotWrite, options.language, {options.coverage_file, error}) << "\n";
      return 1;
    }
  }
  return status;
}

int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Language language) {
  ExploreOptions options;
  options.language = language;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::uint64_t n = 0;
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--runs" && has_value && ParseCount(args[i + 1], n) && n > 0 && n <= 1000000) {
      options.runs = static_cast<int>(n);
    } else if (args[i] == "--steps" && has_value && ParseCount(args[i + 1], n) && n <= 1000000) {
      options.steps = static_cast<int>(n);
    } else if (args[i] == "--seed" && has_value && ParseCount(args[i + 1], n)) {
      options.seed = n;
    } else if (args[i] == "--jobs" && has_value && ParseCount(args[i + 1], n) && n > 0 &&
               n <= 1024) {
      options.jobs = static_cast<int>(n);
    } else if (args[i] == "--time-limit" && has_value && ParseCount(args[i + 1], n) && n > 0 &&
               n <= 1000000) {
      options.time_limit = std::chrono::seconds(n);
    } else if (args[i] == "--coverage" && has_value && !args[i + 1].empty()) {
      options.coverage_file = args[i + 1];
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
    err << "beresta-cli explore: " << Say(Message::kExploreUsage, language) << "\n";
    return 2;
  }
  // The progress line goes to a terminal only.
  options.progress = &err == &std::cerr && platform::IsTerminal(2);
  return Explore(options, out, err);
}

}  // namespace beresta
