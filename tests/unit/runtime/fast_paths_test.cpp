// Every fast path of the engine has a plain twin that follows the rule as
// it is written, and an engine made with fast_paths off takes the twins
// only. Quests played on both (the fixture quests and generated ones, with
// clicks, clicks handled in mid-run, undo, redo, reloads and a restored
// save) must leave the same state to the byte: story, bold, selection,
// links, log, variables, inventory, errors, and the places where the
// window took its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/quest_error.h"
#include "cli/json_writer.h"
#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"
#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

namespace fs = std::filesystem;

// The window's model, on the author tools' virtual clock where asked: the
// steps of each pause are noted. Without hooks, a quest that runs on and on
// is ended by the length of what one action logs, alike on both.
class DuelHost : public HeadlessHost {
 public:
  void LogAppendLine(const std::string& text) override {
    if (log_bound && ++log_lines > 20000) throw QuestError("bound");
    HeadlessHost::LogAppendLine(text);
  }
  bool PausesOnVirtualClock() const override { return virtual_clock; }
  void PauseCounted(std::uint64_t steps) override { pauses += std::to_string(steps) + " "; }
  bool virtual_clock = false;
  bool log_bound = false;
  int log_lines = 0;
  std::string pauses;
};

// How a duel plays. With hooks, a hook at every message place traces it and
// now and then clicks; without, the hosts are idle, no place calls them, and
// the fast paths may stand for many places at once: the numbers of places
// made must still agree.
struct DuelMode {
  bool hooks = true;
  bool virtual_clock = false;
};

// One player: an engine with or without its fast paths, and what it did.
struct Player {
  explicit Player(EngineOptions options) : engine(host, options), session(engine, host) {}

  DuelHost host;
  Engine engine;
  GameSession session;
  std::string trace;  // the story and log sizes at every message processing
  int messages = 0;

  std::string State() {
    std::ostringstream out;
    WriteStateJson(out, engine, host);
    return out.str() + "\n" + trace + "\npauses: " + host.pauses +
           "\nplaces: " + std::to_string(EngineTestAccess::places_made(engine));
  }
};

// The second player of a duel: the plain rules, or the fast paths with the
// compiled lines kept in a budget so small that they are dropped and made
// again all the time (nothing of a line is kept past its run at 0 bytes; at
// 3,000, a few lines).
const EngineOptions kPlain{.fast_paths = false};
const EngineOptions kTinyCaches[] = {{.line_cache_bytes = 0}, {.line_cache_bytes = 3000}};

// Plays the same actions on both players. Actions are drawn from the fast
// player's state; the plain one follows by the same numbers.
class Duel {
 public:
  // `other` is loaded now and then instead: a quest whose lines and labels
  // differ from the first one's.
  Duel(std::uint32_t seed, std::string quest, std::string other = {}, DuelMode mode = {},
       EngineOptions second = kPlain)
      : rng_(seed), quests_{std::move(quest), std::move(other)}, plain_(second) {
    if (quests_[1].empty()) quests_[1] = quests_[0];
    for (int i = 0; i < 3; ++i) clicks_in_run_.insert(1 + static_cast<int>(rng_() % 60));
    loads_in_run_.insert(1 + static_cast<int>(rng_() % 200));
    const char* answers[] = {"5", "2+2", "\xC4\xE0", "", "#n$", "-1"};
    for (Player* p : {&fast_, &plain_}) {
      for (const char* a : answers) p->host.QueueAnswer(a);
      p->host.virtual_clock = mode.virtual_clock;
      if (mode.hooks)
        p->host.SetMessageHook([this, p] { OnMessage(*p); });
      else
        p->host.SetIdleWithoutHook();
      p->host.log_bound = !mode.hooks;
    }
  }

  // Both states, for comparing.
  std::pair<std::string, std::string> Play(int actions) {
    Both([&](Player& p) { p.session.LoadQuestText(quests_[0], "test.qst"); });
    for (int i = 0; i < actions; ++i) {
      const auto pick = rng_() % 10;
      if (pick == 0) {
        Both([&](Player& p) { p.session.Undo(); });
      } else if (pick == 1) {
        Both([&](Player& p) { p.session.Redo(); });
      } else if (pick == 2) {
        const std::string& quest = quests_[rng_() % 2];
        Both([&](Player& p) { p.session.LoadQuestText(quest, "test.qst"); });
      } else if (pick == 3) {
        // Saved and restored: the caches must not outlive the tables.
        Both([&](Player& p) {
          const std::string save = p.session.SaveText();
          p.trace += "restore:" + p.session.RestoreText(save, "save") + "\n";
        });
      } else {
        const std::vector<TLink>& links = fast_.host.LinkList();
        if (links.empty()) continue;
        const std::size_t n = rng_() % links.size();
        Both([&](Player& p) {
          if (n < p.host.LinkList().size())
            p.session.Click(std::string(p.host.LinkList()[n].LinkTarget));
        });
      }
    }
    return {fast_.State(), plain_.State()};
  }

 private:
  template <typename F>
  void Both(F&& action) {
    for (Player* p : {&fast_, &plain_}) {
      p->host.log_lines = 0;  // the log's bound is per action
      action(*p);
    }
  }

  // A few chosen message places click the first link, as a player's click
  // taken by the window in mid-run would, and one presses the load button.
  void OnMessage(Player& p) {
    // A quest that runs on and on is ended alike on both.
    if (++p.messages > kMessageBound) throw QuestError("bound");
    p.trace += std::to_string(p.host.Story().size()) + ":" +
               std::to_string(p.host.LogPane().Written()) + " ";
    if (loads_in_run_.count(p.messages)) {
      // The load button in mid-run: the script, the labels and every kept
      // form go while the run that was cut stands on them.
      p.trace += "load\n";
      p.engine.LoadQuestText(quests_[1], "test.qst");
      return;
    }
    if (!clicks_in_run_.count(p.messages) || p.host.LinkList().empty()) return;
    p.trace += "click\n";
    p.engine.ClickLink(p.host.LinkList().front().LinkTarget);
  }

  static constexpr int kMessageBound = 20000;
  std::mt19937 rng_;
  std::string quests_[2];
  std::set<int> clicks_in_run_, loads_in_run_;
  Player fast_{EngineOptions{}}, plain_;
};

// Where two states part, with some of what comes before.
std::string FirstDifference(const std::string& a, const std::string& b) {
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const std::size_t from = at > 300 ? at - 300 : 0;
  return "fast:  ..." + a.substr(from, 400) + "\nplain: ..." + b.substr(from, 400);
}

// A condition of comparisons and tests joined by "and", "or" and "not":
// numbers and strings, groups, arithmetic, empty sides, blanks or none
// around the signs, Cyrillic in either case, and variables whose texts are
// connectives, signs or quotes.
std::string RandomCondition(std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return rng() % n; };
  static const char* const atoms[] = {
      "n",    "v",    "s",      "1",      "0",   "x",  "a b", "#n$",     "n+1",     "2*3",
      "",     " ",    "item0",  "item1",  "w",   "q",  "and", "Or",      "%s",      "#%s$",
      "ïóòü", "ÏÓÒÜ", "Çîëîòî", "çîëîòî", "1,5", "-1", "rn",  "\"a<b\"", "count_l0"};
  static const char* const signs[] = {"=", "<>", ">", "<", "<=", ">=", "", "==", "=<"};
  static const char* const joins[] = {" and ", " or ", " and not ", " or not ",
                                      " not ", "and",  " or",       "or not"};
  static const char* const gaps[] = {"", " ", "  "};
  std::string text = pick(6) == 0 ? "not " : "";
  for (std::size_t n = 1 + pick(4); n > 0; --n) {
    text += atoms[pick(std::size(atoms))];
    if (pick(5) != 0) {
      const char* gap = gaps[pick(3)];
      text += gap;
      text += signs[pick(std::size(signs))];
      text += gap;
      text += atoms[pick(std::size(atoms))];
    }
    if (n > 1) text += joins[pick(std::size(joins))];
  }
  return text;
}

// A quest of a few locations that mixes every statement: jumps forward only
// (to a location past the last one too) and a loop with a bound, so that
// every run ends.
std::string GenerateQuest(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int locations = 2 + pick(4);
  auto later = [&](int l) { return "l" + std::to_string(l + 1 + pick(locations - l)); };
  auto any = [&] { return "L" + std::to_string(pick(locations)); };  // capitals as well
  std::vector<std::string> lines = {"n=0", "instr s = \xEF\xF3\xF2\xFC", "instr e="};
  // Variables that change how a condition is cut once read into it.
  if (pick(2)) lines.insert(lines.end(), {"instr w = <", "instr q = \"a\tb\"", "instr and = or"});
  if (pick(2)) lines.insert(lines.end(), {":common", "n=n+1", "end"});
  const std::vector<std::string> conditions = {"n>2",
                                               "n<1 or s=x",
                                               "not item1",
                                               "n=1 and not inv_coin>1",
                                               "s<>\xEF\xF3\xF2\xFC",
                                               "#n$>=#v$",
                                               "item0 and n",
                                               "1+1=2 or n = 3",
                                               "v>=1,5",
                                               "%s = #%s$"};
  for (int l = 0; l < locations; ++l) {
    lines.push_back(pick(6) ? ":l" + std::to_string(l) : ":g#%lab$");
    const int statements = 1 + pick(7);
    for (int i = 0; i < statements; ++i) {
      const std::string L = std::to_string(l);
      switch (pick(27)) {
        case 0:
          lines.push_back("pln \xC7\xE0\xEB " + L + " #n$ #%s$ #count_l" + L + "$");
          break;
        case 1:
          lines.push_back("p  #n*2$ #v$#i$ & p \"q & r\"\t.");
          break;
        case 2:
          lines.push_back("v=n*2+" + L + " & n=n" + (pick(2) ? "+1" : "-3"));
          break;
        case 3:
          lines.push_back("instr s = " + any() + " #n$");
          break;
        case 4:
          lines.push_back("inv+ item" + std::to_string(pick(3)));
          break;
        case 5:
          lines.push_back("inv- " + std::to_string(pick(3)) + ", item" + std::to_string(pick(3)));
          break;
        case 6:
          lines.push_back("if " + (pick(2) ? conditions[pick(10)] : RandomCondition(rng)) +
                          " then pln yes&n=n+1 else pln no & inv+ 2, coin");
          break;
        case 7:
          lines.push_back("if " + (pick(2) ? conditions[pick(10)] : RandomCondition(rng)) +
                          " then " + (pick(2) ? "goto " : "proc ") + later(l));
          break;
        case 8:
          lines.push_back("btn " + any() + ", \xC8\xE4\xF2\xE8 #n$");
          break;
        case 9:
          lines.push_back(pick(2) ? "btn , Empty" : "btn #%s$, By s");
          break;
        case 10:
          lines.push_back("proc " + later(l));
          break;
        case 11:
          lines.push_back(pick(3) ? "invkill" : "perkill");
          break;
        case 12:
          lines.push_back("pause " + std::string(pick(3) == 0 ? "0.001" : pick(2) ? "x" : "2.5"));
          break;
        case 13:
          lines.push_back("input ans & pln [#%ans$] #ans$");
          break;
        case 14:
          lines.push_back("m=#n$+#v$ & w=a b & pln #m$ #w$ #a$");
          break;
        case 15:
          lines.push_back("instr lab=l" + std::to_string(pick(locations + 1)));
          break;
        case 16:
          lines.push_back(pick(2) ? "goto #%e$" : "proc");
          break;
        case 17:
          lines.push_back("end & pln never");
          break;
        case 18:
          lines.push_back("x=1/0");
          break;
        case 19:
          lines.push_back("pln #%current_loc$ #%previous_loc$ #count_$ #Count_$x");
          break;
        case 20:
          lines.push_back("k=0");
          lines.push_back(":loop" + L);
          lines.push_back("k=k+1 & if k<3 then goto loop" + L);
          break;
        case 21:
          lines.push_back(
              "\xC7\xEE\xEB\xEE\xF2\xEE=#n$+1 & pln #\xE7\xEE\xEB\xEE\xF2\xEE$ "
              "#%\xC7\xCE\xCB\xCE\xD2\xCE$");
          break;
        case 22:
          lines.push_back("instr t = #%t$x & pln #%t$ #t$ #a#n$$");
          break;
        case 23:
          // Arithmetic through both evaluators, each value kept as its text.
          lines.push_back("y=#(#y$*0.999)+1$ & x=(x*0,999)+#n$ & pln #y$ #x$ #(#v$-1)*2$");
          break;
        case 24: {
          // One condition met again and again while the names it reads are
          // made, change their values and their kinds, or are held as items.
          static const char* const changes[] = {"x=k",         "instr x = n",    "instr v = a b",
                                                "n=n+1",       "instr and = or", "inv+ item1",
                                                "instr w = <", "instr s = 1+1",  "v=k*0,5"};
          lines.push_back("k=0");
          lines.push_back(":again" + L);
          lines.push_back("k=k+1 & if " + RandomCondition(rng) + " then pln yes#k$ else pln no#k$");
          lines.push_back(std::string(changes[pick(std::size(changes))]) +
                          " & if k<4 then goto again" + L);
          break;
        }
        case 25:
          // Counter steps through the store's own path: carries, another
          // spelling of the name, another target, a string and a negative.
          lines.push_back("c=c+9 & C =c+1 & d=c-1 & s=s+1 & e=e-2 & e=e+3 & pln #c$ #d$ #s$ #e$");
          break;
        default:
          lines.push_back("count_" + any() + "=-2 & instr current_loc=2+3");
          break;
      }
    }
    for (int b = pick(3) + 1; b > 0; --b) lines.push_back("btn " + any() + ", To " + any());
    lines.push_back(pick(5) ? "end" : "goto " + later(l));
  }
  return testing_support::Lines(lines);
}

TEST(FastPathsTest, GeneratedQuestsPlayAsThePlainRulesPlayThem) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    const std::string quest = GenerateQuest(rng);
    // Every third duel idle, where the fast paths stand for places at once;
    // every other on the virtual clock.
    const DuelMode mode{.hooks = seed % 3 != 0, .virtual_clock = seed % 2 == 0};
    Duel duel(seed, quest, GenerateQuest(rng), mode);
    const auto [fast, plain] = duel.Play(12);
    ASSERT_TRUE(fast == plain) << "seed " << seed << "\n"
                               << FirstDifference(fast, plain) << "\nquest:\n"
                               << quest;
  }
}

TEST(FastPathsTest, LinesDroppedAndCompiledAgainPlayAsLinesKept) {
  for (const EngineOptions& tiny : kTinyCaches) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
      std::mt19937 rng(seed);
      const std::string quest = GenerateQuest(rng);
      Duel duel(seed, quest, GenerateQuest(rng), {}, tiny);
      const auto [kept, dropped] = duel.Play(12);
      ASSERT_TRUE(kept == dropped) << "budget " << tiny.line_cache_bytes << " seed " << seed << "\n"
                                   << FirstDifference(kept, dropped) << "\nquest:\n"
                                   << quest;
    }
  }
}

// The web build has no fixture folder.
#ifdef BERESTA_QUESTS_DIR
std::vector<fs::path> FixtureQuests() {
  std::vector<fs::path> quests;
  for (const auto& entry : fs::directory_iterator(BERESTA_QUESTS_DIR))
    if (entry.path().extension() == ".qst") quests.push_back(entry.path());
  std::sort(quests.begin(), quests.end());
  return quests;
}

// Plays every fixture quest (with the next one as the other quest) on the
// fast engine and on one made with `second`.
void PlayFixtures(EngineOptions second) {
  const std::vector<fs::path> quests = FixtureQuests();
  ASSERT_FALSE(quests.empty());
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (std::size_t i = 0; i < quests.size(); ++i) {
    const fs::path& path = quests[i];
    const std::string bytes = read(path), next = read(quests[(i + 1) % quests.size()]);
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      Duel duel(seed, bytes, next, {}, second);
      const auto [fast, other] = duel.Play(10);
      ASSERT_TRUE(fast == other) << path.filename() << " seed " << seed << "\n"
                                 << FirstDifference(fast, other);
    }
  }
}

TEST(FastPathsTest, FixtureQuestsPlayAsThePlainRulesPlayThem) {
  PlayFixtures(kPlain);
}

TEST(FastPathsTest, FixtureQuestsPlayAlikeWithLinesDroppedAndCompiledAgain) {
  for (const EngineOptions& tiny : kTinyCaches) PlayFixtures(tiny);
}
#endif

}  // namespace
}  // namespace beresta
