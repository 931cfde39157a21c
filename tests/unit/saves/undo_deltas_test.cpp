// Undo kept as what each event changed against the plain history of whole
// snapshots: generated games played on both, with clicks, answers to the
// input box, loads, restarts, edits, saves restored, undo and redo, must
// leave the same state after every action, the same steps, and the same
// state at every step undone to and redone back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/limits.h"
#include "host/headless_host.h"
#include "runtime/engine.h"
#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;

struct Player {
  explicit Player(bool deltas) : session(engine, host, Limits(deltas)) {
    host.SetIdleWithoutHook();
    for (int i = 0; i < 200; ++i) host.QueueAnswer(i % 3 ? std::to_string(i) : "\xE4\xE0");
  }
  static SessionLimits Limits(bool deltas) {
    SessionLimits limits;
    limits.undo_deltas = deltas;
    return limits;
  }
  Snapshot Now() {
    Snapshot s = TakeSnapshot(engine, host);
    s.quest_file = session.quest_file();
    s.quest_sha256 = session.quest_sha256();
    return s;
  }

  HeadlessHost host;
  Engine engine{host};
  GameSession session;
};

// A quest whose events change a little of everything: the story and its
// bold and links, the log (a loop writes many lines), variables of every
// kind (a real -0 among them), items put in and taken out of the middle,
// the input box's answers, and the tables cleared.
std::vector<std::string> GenerateQuest(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int locations = 2 + pick(4);
  auto any = [&] { return "l" + std::to_string(pick(locations)); };
  auto later = [&](int l) { return "l" + std::to_string(l + 1 + pick(locations - l)); };
  std::vector<std::string> lines = {"n=0", "r=0,5", "instr s = \xEF\xF3\xF2\xFC"};
  for (int l = 0; l < locations; ++l) {
    const std::string L = std::to_string(l);
    lines.push_back(":l" + L);
    for (int i = 1 + pick(6); i > 0; --i) {
      switch (pick(14)) {
        case 0:
          lines.push_back("pln \xC7\xE0\xEB " + L + " #n$ #r$ #%s$");
          break;
        case 1:
          lines.push_back("p #n$ . ");
          break;
        case 2:
          lines.push_back("n=n+1 & r=r*0,5-0,25 & z=-1*0");
          break;
        case 3:
          lines.push_back("instr s = #%s$ " + L);
          break;
        case 4:
          lines.push_back("inv+ item" + std::to_string(pick(4)));
          break;
        case 5:
          lines.push_back("inv- item" + std::to_string(pick(4)));
          break;
        case 6:
          lines.push_back(pick(3) ? "invkill" : "perkill");
          break;
        case 7:
          lines.push_back("input a & pln [#%a$]");
          break;
        case 8: {
          // A label of its own: a second loop of the same name would jump
          // back to the first one's and run for ever.
          const std::string loop = "loop" + std::to_string(lines.size());
          lines.push_back("k=0");
          lines.push_back(":" + loop);
          lines.push_back("k=k+1 & if k<>" + std::to_string(1 + pick(40)) + " then goto " + loop);
          break;
        }
        case 9:
          lines.push_back("btn " + any() + ", \xC8\xE4\xF2\xE8 #n$");
          break;
        case 10:
          lines.push_back("if n>3 then inv+ 2, coin else inv- coin");
          break;
        case 11:
          lines.push_back("proc " + later(l));
          break;
        default:
          lines.push_back("c" + std::to_string(pick(5)) + "=#n$+" + L);
          break;
      }
    }
    for (int b = pick(3) + 1; b > 0; --b) {
      // One draw at a time: the order of operands is the compiler's.
      const std::string to = any();
      lines.push_back("btn " + to + ", To " + any());
    }
    lines.push_back(pick(5) ? "end" : "goto " + later(l));
  }
  return lines;
}

class UndoDeltasTest : public testing_support::QuestTest {
 protected:
  // The two players' states now and their histories, step by step.
  static void ExpectAlike(Player& a, Player& b, const std::string& what) {
    ASSERT_TRUE(SameState(a.Now(), b.Now())) << what;
    ASSERT_EQ(a.host.Errors(), b.host.Errors()) << what;
    for (const auto* pair : {&a.session.undo_history(), &a.session.redo_history()}) {
      const UndoHistory& x = *pair;
      const UndoHistory& y =
          pair == &a.session.undo_history() ? b.session.undo_history() : b.session.redo_history();
      ASSERT_EQ(x.size(), y.size()) << what;
      ASSERT_NE(x.keeps_deltas(), y.keeps_deltas());
      // Each history walked once, every step made whole.
      std::size_t used_x = 0, used_y = 0;
      const std::vector<Snapshot> xs = x.NewestWithin(SIZE_MAX, used_x);
      const std::vector<Snapshot> ys = y.NewestWithin(SIZE_MAX, used_y);
      ASSERT_EQ(xs.size(), x.size()) << what;
      ASSERT_EQ(ys.size(), y.size()) << what;
      for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_TRUE(SameState(xs[i], ys[i])) << what << ", step " << i;
        ASSERT_EQ(xs[i].move, ys[i].move) << what << ", step " << i;
        ASSERT_EQ(x.MoveOf(i), xs[i].move) << what << ", step " << i;
      }
    }
  }
};

TEST_F(UndoDeltasTest, GeneratedGamesUndoAndRedoAsWholeSnapshotsDo) {
  std::mt19937 rng(20270102);
  for (int q = 0; q < 30; ++q) {
    const std::string quest = WriteQuest(Lines(GenerateQuest(rng)), "a.qst");
    const std::string other = WriteQuest(Lines(GenerateQuest(rng)), "b.qst");
    Player deltas(true), whole(false);
    auto both = [&](const auto& action) {
      action(deltas);
      action(whole);
    };
    both([&](Player& p) { p.session.Load(quest); });
    for (int i = 0; i < 40; ++i) {
      const std::string what = "quest " + std::to_string(q) + ", action " + std::to_string(i);
      const auto pick = rng() % 16;
      if (pick == 0) {
        both([](Player& p) { p.session.Undo(); });
      } else if (pick == 1) {
        both([](Player& p) { p.session.Redo(); });
      } else if (pick == 2) {
        const std::string& file = rng() % 2 ? quest : other;
        both([&](Player& p) { p.session.Load(file); });
      } else if (pick == 3) {
        both([](Player& p) { p.session.Restart(); });
      } else if (pick == 4) {
        const std::string value = rng() % 2 ? "-0" : "\xF2\xE5\xEA\xF1\xF2";
        both([&](Player& p) { p.session.EditVariable("n", value, value != "-0"); });
      } else if (pick == 5) {
        // A save restored: the history comes back from whole states.
        both([](Player& p) { ASSERT_EQ(p.session.RestoreText(p.session.SaveText(), "s"), ""); });
      } else {
        const std::size_t links = deltas.host.LinkList().size();
        if (links == 0) continue;
        const std::string target = deltas.host.LinkList()[rng() % links].LinkTarget;
        both([&](Player& p) { p.session.Click(target); });
      }
      ExpectAlike(deltas, whole, what);
      if (HasFatalFailure()) return;
    }
    // Back to the first step and forward to the last, alike at every one.
    for (int step = 0; deltas.session.CanUndo(); ++step) {
      both([](Player& p) { ASSERT_TRUE(p.session.Undo()); });
      ASSERT_TRUE(SameState(deltas.Now(), whole.Now())) << q << ", undo " << step;
    }
    EXPECT_FALSE(whole.session.CanUndo());
    for (int step = 0; deltas.session.CanRedo(); ++step) {
      both([](Player& p) { ASSERT_TRUE(p.session.Redo()); });
      ASSERT_TRUE(SameState(deltas.Now(), whole.Now())) << q << ", redo " << step;
    }
    ExpectAlike(deltas, whole, "quest " + std::to_string(q) + " at the end");
  }
}

// A log past its bound lets its first lines go at every event: each step
// keeps the lines that went, not the log again, and comes back exactly.
TEST_F(UndoDeltasTest, ALogPastItsBoundComesBackExactlyAndCheaply) {
  const std::string quest = WriteQuest(Lines({
      ":start",
      "k=0",
      ":loop",
      "k=k+1 & if k<>" + std::to_string(limits::kLogPaneLines / 2) + " then goto loop",
      "pln Many lines later",
      "btn more, More",
      "end",
      ":more",
      "j=0",
      ":again",
      "j=j+1 & if j<>50 then goto again",
      "pln #j$ more",
      "btn more, More",
      "end",
  }));
  Player deltas(true), whole(false);
  std::vector<Snapshot> states;
  for (Player* p : {&deltas, &whole}) p->session.Load(quest);
  for (int i = 0; i < 6; ++i) {
    states.push_back(deltas.Now());
    for (Player* p : {&deltas, &whole}) p->session.Click("more");
  }
  ASSERT_TRUE(SameState(deltas.Now(), whole.Now()));
  // The bound has let lines go.
  ASSERT_GT(deltas.host.LogPane().Written(), deltas.host.Log().size() + 1000);
  const std::size_t state = SnapshotBytes(states.back());
  // The newest step whole, the others about the lines each event pushed out.
  EXPECT_LT(deltas.session.undo_history().bytes(), state + state / 10);
  EXPECT_GT(whole.session.undo_history().bytes(), 5 * state);
  for (std::size_t i = 0; i < states.size(); ++i) {
    Snapshot step = deltas.session.undo_history().At(i + 1);
    EXPECT_TRUE(SameState(step, states[i])) << i;
  }
  for (std::size_t i = states.size(); i-- > 0;) {
    for (Player* p : {&deltas, &whole}) ASSERT_TRUE(p->session.Undo());
    Snapshot now = deltas.Now();
    EXPECT_TRUE(SameState(now, whole.Now())) << i;
    EXPECT_TRUE(SameState(now, states[i])) << i;
  }
  while (deltas.session.Redo()) ASSERT_TRUE(whole.session.Redo());
  EXPECT_TRUE(SameState(deltas.Now(), whole.Now()));
}

}  // namespace
}  // namespace beresta
