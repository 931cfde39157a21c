// Saving and restoring anywhere changes nothing: for generated quests and
// action lists, playing actions 1..k, saving, restoring in a new player and
// playing k+1..n gives the state and the undo history of playing 1..n.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "saves/game_session.h"
#include "support/generated_game.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::GenerateQuest;
using testing_support::Player;

// The list starts with a load, so that the later choices have a quest to act on, and then draws
// nine more. Entries named twice in the table come up twice as often, and another load may fall in
// the middle. Taking the remainder instead of a standard distribution gives the same list with any
// library.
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
      if (!SameState(x.At(i), y.At(i)) || x.MoveOf(i) != y.MoveOf(i)) return false;
    return true;
  };
  EXPECT_TRUE(same_steps(a.session.undo_history(), b.session.undo_history())) << what;
  EXPECT_TRUE(same_steps(a.session.redo_history(), b.session.redo_history())) << what;
}

class RoundTrip : public testing_support::QuestTest {};

TEST_F(RoundTrip, SavingAndRestoringAnywhereChangesNothing) {
  // A fixed seed makes a failure repeatable; the message then names the quest and the split.
  std::mt19937 rng(20261222);
  for (int q = 0; q < 25; ++q) {
    const std::string quest = WriteQuest(testing_support::Lines(GenerateQuest(rng)));
    const std::vector<std::string> actions = GenerateActions(rng);
    Player whole;
    for (const std::string& action : actions) whole.Do(action, quest);
    // Both ends count: k = 0 saves a player that has done nothing yet, and k = 10 saves after the
    // last action. With 25 quests that makes 275 saves.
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
    // Three players share one quest: undone takes the choice back, plain never makes it, and
    // chosen makes it and stays there.
    Player undone, plain, chosen;
    for (Player* p : {&undone, &plain, &chosen}) p->Do("load", quest);
    // The test needs a first link to choose, so quests without one, or with a LinkLength below 2,
    // are passed over.
    if (plain.host.LinkList().empty() || plain.host.LinkList()[0].LinkLength < 2) continue;
    undone.Do("1", quest);
    chosen.Do("1", quest);
    undone.Do("undo", quest);
    EXPECT_TRUE(
        SameState(TakeSnapshot(undone.engine, undone.host), TakeSnapshot(plain.engine, plain.host)))
        << q;
    // Redo has to reach the state of the player that never undid, not merely some later state.
    undone.Do("redo", quest);
    EXPECT_TRUE(SameState(TakeSnapshot(undone.engine, undone.host),
                          TakeSnapshot(chosen.engine, chosen.host)))
        << q;
  }
}

}  // namespace
}  // namespace beresta
