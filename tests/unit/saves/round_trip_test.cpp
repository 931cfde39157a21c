// Saving and restoring anywhere changes nothing: for generated quests and
// action lists, playing actions 1..k, saving, restoring in a new player and
// playing k+1..n gives the state and the undo history of playing 1..n.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "host/hot_link.h"
#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

struct Player {
  HeadlessHost host;
  Engine engine{host};
  GameSession session{engine, host};

  // One action as the batch runner takes it: "load", "undo", "redo" or a
  // link number, clicked as the window does.
  void Do(const std::string& action, const std::string& quest) {
    if (action == "load") return session.Load(quest);
    if (action == "undo") return void(session.Undo());
    if (action == "redo") return void(session.Redo());
    const std::size_t n = std::stoul(action);
    if (n > host.LinkList().size() || host.LinkList()[n - 1].LinkLength < 2) return;
    session.Event([&] {
      UpdateHotLink(host, host.LinkList()[n - 1].LinkStart + 1);
      const int hot = FirstHotLink(host.LinkList());
      if (hot >= 0) engine.ClickLink(host.LinkList()[static_cast<std::size_t>(hot)].LinkTarget);
    });
  }
};

// A quest of a few locations with text, counters, strings, items, branches,
// links and jumps (to a location past the last one, too); no random
// numbers, pauses or input.
std::vector<std::string> GenerateQuest(std::mt19937& rng) {
  const int locations = 2 + static_cast<int>(rng() % 4);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto loc = [&] { return "l" + std::to_string(pick(locations)); };
  // Jumps go forward only, so every run ends.
  auto later = [&](int l) { return "l" + std::to_string(l + 1 + pick(locations - l)); };
  std::vector<std::string> lines = {"n=0", "instr s = \xEF\xF3\xF2\xFC"};  // путь
  if (pick(2)) lines.insert(lines.end(), {":common", "n=n+1", "end"});
  for (int l = 0; l < locations; ++l) {
    lines.push_back(":l" + std::to_string(l));
    const int statements = 1 + pick(5);
    for (int i = 0; i < statements; ++i) {
      switch (pick(9)) {
        case 0:
          lines.push_back("pln \xC7\xE0\xEB " + std::to_string(l) + " #n$ #%s$");
          break;
        case 1:
          lines.push_back("p  #count_l" + std::to_string(l) + "$");
          break;
        case 2:
          lines.push_back("v" + std::to_string(pick(3)) + "=n*2+" + std::to_string(l));
          break;
        case 3:
          lines.push_back("instr s = " + loc());
          break;
        case 4:
          lines.push_back("inv+ item" + std::to_string(pick(3)));
          break;
        case 5:
          lines.push_back("inv- item" + std::to_string(pick(3)));
          break;
        case 6:
          lines.push_back("if n>2 then pln many&inv+ 2, coin else pln few");
          break;
        case 7:
          lines.push_back(pick(4) ? "btn " + loc() + ", Go" : "invkill");
          break;
        default:
          lines.push_back(pick(6) ? "proc " + later(l) : "perkill");
          break;
      }
    }
    for (int b = pick(3) + 1; b > 0; --b) lines.push_back("btn " + loc() + ", To " + loc());
    lines.push_back(pick(5) ? "end" : "goto " + later(l));
  }
  return lines;
}

std::vector<std::string> GenerateActions(std::mt19937& rng) {
  static const char* kActions[] = {"1", "2", "3", "1", "2", "undo", "redo", "load", "undo"};
  std::vector<std::string> actions = {"load"};
  for (int i = 0; i < 9; ++i) actions.push_back(kActions[rng() % std::size(kActions)]);
  return actions;
}

void ExpectSameGame(Player& a, Player& b, const std::string& what) {
  EXPECT_TRUE(SameState(TakeSnapshot(a.engine, a.host), TakeSnapshot(b.engine, b.host))) << what;
  const auto same_steps = [](const UndoHistory& x, const UndoHistory& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!SameState(x.steps()[i], y.steps()[i])) return false;
    return true;
  };
  EXPECT_TRUE(same_steps(a.session.undo_history(), b.session.undo_history())) << what;
  EXPECT_TRUE(same_steps(a.session.redo_history(), b.session.redo_history())) << what;
}

class RoundTrip : public testing_support::QuestTest {};

TEST_F(RoundTrip, SavingAndRestoringAnywhereChangesNothing) {
  std::mt19937 rng(20261222);
  for (int q = 0; q < 25; ++q) {
    const std::string quest = WriteQuest(testing_support::Lines(GenerateQuest(rng)));
    const std::vector<std::string> actions = GenerateActions(rng);
    Player whole;
    for (const std::string& action : actions) whole.Do(action, quest);
    for (std::size_t k = 0; k <= actions.size(); ++k) {
      auto first = std::make_unique<Player>();
      for (std::size_t i = 0; i < k; ++i) first->Do(actions[i], quest);
      const std::string save = first->session.SaveText();
      auto second = std::make_unique<Player>();
      ASSERT_EQ(second->session.RestoreText(save, "game.save"), "");
      for (std::size_t i = k; i < actions.size(); ++i) second->Do(actions[i], quest);
      ExpectSameGame(whole, *second, "quest " + std::to_string(q) + ", split " + std::to_string(k));
    }
  }
}

TEST_F(RoundTrip, UndoGoesBackToTheStateBeforeTheChoiceAndRedoForward) {
  std::mt19937 rng(7);
  for (int q = 0; q < 25; ++q) {
    const std::string quest = WriteQuest(testing_support::Lines(GenerateQuest(rng)));
    Player undone, plain, chosen;
    for (Player* p : {&undone, &plain, &chosen}) p->Do("load", quest);
    if (plain.host.LinkList().empty() || plain.host.LinkList()[0].LinkLength < 2) continue;
    undone.Do("1", quest);
    chosen.Do("1", quest);
    undone.Do("undo", quest);
    EXPECT_TRUE(
        SameState(TakeSnapshot(undone.engine, undone.host), TakeSnapshot(plain.engine, plain.host)))
        << q;
    undone.Do("redo", quest);
    EXPECT_TRUE(SameState(TakeSnapshot(undone.engine, undone.host),
                          TakeSnapshot(chosen.engine, chosen.host)))
        << q;
  }
}

}  // namespace
}  // namespace beresta
