// Replaying a game's moves on a quest's new text: the reader stands where
// they were; a move the new text no longer allows stops the replay there.
#include <gtest/gtest.h>

#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;

const std::vector<std::string> kQuest = {
    ":start", "pln Gate.",  "btn hall, In",       "end",
    ":hall",  "input name", "pln Hello #%name$.", "btn yard, Out",
    "end",    ":yard",      "pln Yard.",          "btn start, Back",
    "end"};

class ReplayTest : public testing_support::QuestTest {
 protected:
  ReplayTest() : session(engine, host) {}

  // Loads, goes in (answering "Ivan"), goes out.
  void Play() {
    quest = WriteQuest(Lines(kQuest));
    session.Load(quest);
    host.QueueAnswer("Ivan");
    session.Click("hall");
    session.Click("yard");
  }
  void Rewrite(std::vector<std::string> lines) { WriteQuest(Lines(lines)); }

  GameSession session;
  std::string quest;
};

TEST_F(ReplayTest, TheMovesAreMadeAgainOnTheNewText) {
  Play();
  ASSERT_EQ(session.Moves().size(), 3u);
  EXPECT_EQ(session.Moves()[1], (Move{Move::Kind::kClick, "hall", {"Ivan"}}));
  std::vector<std::string> edited = kQuest;
  edited[10] = "pln The yard, rewritten.";
  edited[6] = "pln Good day, #%name$.";
  Rewrite(edited);
  const ReplayReport report = session.ReplayOn(quest);
  EXPECT_EQ(report.moves, 3u);
  EXPECT_EQ(report.replayed, 3u);
  EXPECT_FALSE(report.Stopped());
  // The same place on the new text, the answer given again.
  EXPECT_EQ(Story(), "Gate.\r\nIn\r\nGood day, Ivan.\r\nOut\r\nThe yard, rewritten.\r\nBack");
  EXPECT_EQ(Var("current_loc"), "yard");
  EXPECT_EQ(Var("name"), "Ivan");
  // The moves are this game's again: undo takes the last one back.
  EXPECT_EQ(session.Moves().size(), 3u);
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(Var("current_loc"), "hall");
}

// Undo and redo move the game between states, not its moves: after them the
// moves are the same, and a reload makes them all again.
TEST_F(ReplayTest, UndoAndRedoKeepTheMoves) {
  Play();
  const std::vector<Move> moves = session.Moves();
  ASSERT_EQ(moves.size(), 3u);
  ASSERT_TRUE(session.Undo());
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(session.Moves(), std::vector<Move>(moves.begin(), moves.begin() + 1));
  ASSERT_TRUE(session.Redo());
  ASSERT_TRUE(session.Redo());
  EXPECT_EQ(session.Moves(), moves);
  ASSERT_TRUE(session.Undo());
  ASSERT_TRUE(session.Redo());
  EXPECT_EQ(session.Moves(), moves);
  std::vector<std::string> edited = kQuest;
  edited[10] = "pln The yard, rewritten.";
  Rewrite(edited);
  const ReplayReport report = session.ReplayOn(quest);
  EXPECT_EQ(report.replayed, 3u) << ReplayStopText(report, Language::kEnglish);
  EXPECT_EQ(Story(), "Gate.\r\nIn\r\nHello Ivan.\r\nOut\r\nThe yard, rewritten.\r\nBack");
}

TEST_F(ReplayTest, AMoveWhoseLinkIsGoneStopsTheReplayAndSaysWhich) {
  Play();
  std::vector<std::string> edited = kQuest;
  edited[7] = "btn garden, Out";  // the link to the yard is gone
  Rewrite(edited);
  const ReplayReport report = session.ReplayOn(quest);
  EXPECT_EQ(report.replayed, 2u);
  EXPECT_EQ(ReplayStopText(report, Language::kRussian),
            "Ход 3 из 3 («Out») сделать нельзя: в новом тексте нет этой ссылки.");
  EXPECT_EQ(ReplayStopText(report, Language::kEnglish),
            "Move 3 of 3 (\"Out\") can no longer be made: the new text has no such link.");
  // The report words it in the session's language, English unless told.
  EXPECT_EQ(report.stopped, ReplayStopText(report, Language::kEnglish));
  // It stands where the last move that could be made left it.
  EXPECT_EQ(Var("current_loc"), "hall");
  EXPECT_EQ(Story(), "Gate.\r\nIn\r\nHello Ivan.\r\nOut");
}

TEST_F(ReplayTest, TheMovesGoWithASaveAndARestartIsAMove) {
  Play();
  session.Restart();
  session.Click("hall");  // no answer queued: the box is cancelled
  const std::vector<Move> moves = session.Moves();
  ASSERT_EQ(moves.size(), 5u);
  EXPECT_EQ(moves[3].kind, Move::Kind::kRestart);
  EXPECT_EQ(moves[4], (Move{Move::Kind::kClick, "hall", {""}}));
  const std::string save = session.SaveText();
  Engine other_engine(host);
  GameSession other(other_engine, host);
  ASSERT_EQ(other.RestoreText(save, "game.save"), "");
  EXPECT_EQ(other.Moves(), moves);
  // And replayed, they give the game as it was.
  const ReplayReport report = other.ReplayOn(quest);
  EXPECT_EQ(report.replayed, 5u) << ReplayStopText(report, Language::kEnglish);
  EXPECT_EQ(TakeSnapshot(other_engine, host).variable_table,
            TakeSnapshot(engine, host).variable_table);
}

}  // namespace
}  // namespace beresta

namespace beresta {
namespace {

// Why a replay stopped, in the language the front end asks for; each reason
// its own words in both, with the move and the detail it names.
TEST(ReplayStopText, EveryReasonIsWordedInBothLanguages) {
  using Stop = ReplayReport::Stop;
  const struct {
    Stop stop;
    std::string english, russian;
  } cases[] = {
      {Stop::kNone, "", ""},
      {Stop::kRunning, "The quest cannot be reloaded while it runs.",
       "Нельзя перезагрузить квест, пока он идёт."},
      {Stop::kCannotLoad, "The quest cannot be loaded: why", "Квест не загрузить: why"},
      {Stop::kLinkGone,
       "Move 3 of 4 (\"why\") can no longer be made: the new text has no such link.",
       "Ход 3 из 4 («why») сделать нельзя: в новом тексте нет этой ссылки."},
  };
  for (const auto& c : cases) {
    const ReplayReport report{4, 2, c.stop, "why", ""};
    EXPECT_EQ(report.Stopped(), c.stop != Stop::kNone);
    EXPECT_EQ(ReplayStopText(report, Language::kEnglish), c.english);
    EXPECT_EQ(ReplayStopText(report, Language::kRussian), c.russian);
  }
}

}  // namespace
}  // namespace beresta
