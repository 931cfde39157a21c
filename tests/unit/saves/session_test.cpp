#include "saves/game_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;

const std::vector<std::string> kQuest = {
    ":start",    "pln Hello", "btn a, Go A",     "btn b, Go B", "end", ":a",       "pln in A",
    "inv+ Lamp", "gold=5",    "btn start, Back", "end",         ":b",  "pln in B", "end"};

class SessionTest : public testing_support::QuestTest {
 protected:
  SessionTest() : session(engine, host) {}

  void LoadQuest() {
    quest = WriteQuest(Lines(kQuest));
    session.Load(quest);
  }
  Snapshot Now() { return TakeSnapshot(engine, host); }
  void ClickAt(std::size_t index) { session.Click(host.LinkList().at(index).LinkTarget); }

  GameSession session;
  std::string quest;
};

TEST_F(SessionTest, UndoAndRedoStepThroughEventsAndANewEventDropsRedo) {
  const Snapshot before = Now();
  EXPECT_FALSE(session.Undo());
  LoadQuest();
  const Snapshot loaded = Now();
  ClickAt(0);
  const Snapshot clicked = Now();
  ASSERT_FALSE(SameState(loaded, clicked));

  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(SameState(Now(), loaded));
  EXPECT_EQ(Var("gold"), "<none>");
  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(SameState(Now(), before));
  EXPECT_FALSE(session.Undo());
  ASSERT_TRUE(session.Redo());
  ASSERT_TRUE(session.Redo());
  EXPECT_TRUE(SameState(Now(), clicked));
  EXPECT_FALSE(session.Redo());

  // Playing on from an undone state gives what playing from there gives.
  ASSERT_TRUE(session.Undo());
  ClickAt(1);
  EXPECT_FALSE(session.CanRedo());
  EXPECT_EQ(Story(), "Hello\r\nGo A\r\nGo B\r\nin B");
  EXPECT_TRUE(engine.inventory_table().empty());
}

TEST_F(SessionTest, AClickDuringARunIsPartOfThatRunAndWorkAtRestWaitsForItsEnd) {
  LoadQuest();
  bool clicked = false;
  std::vector<bool> running_when_done;
  std::string saved_mid_run;
  host.SetMessageHook([&] {
    if (clicked || host.LinkList().empty()) return;
    clicked = true;
    // Handled by message processing in the middle of the load's run.
    session.Click(host.LinkList()[0].LinkTarget);
    session.WhenIdle([&] {
      running_when_done.push_back(session.Running());
      saved_mid_run = session.SaveText();
    });
    EXPECT_FALSE(session.Undo());
    EXPECT_EQ(session.SaveText(), "");
    EXPECT_NE(session.SaveToFile(quest + ".save").find("while the quest is running"),
              std::string::npos);
    EXPECT_NE(session.RestoreText("{}", "x.save").find("while the quest is running"),
              std::string::npos);
  });
  session.Load(quest);
  host.SetMessageHook(nullptr);
  EXPECT_EQ(running_when_done, std::vector<bool>{false});
  EXPECT_EQ(session.undo_history().size(), 2u);  // the two loads, not the nested click
  ASSERT_TRUE(session.Undo());
  ASSERT_TRUE(session.Undo());
  // The save asked for mid-run holds the state after the run.
  HeadlessHost other_host;
  Engine other_engine(other_host);
  GameSession other(other_engine, other_host);
  ASSERT_EQ(other.RestoreText(saved_mid_run, "mid.save"), "");
  ASSERT_TRUE(session.Redo());
  ASSERT_TRUE(session.Redo());
  EXPECT_TRUE(SameState(TakeSnapshot(other_engine, other_host), Now()));
}

TEST_F(SessionTest, ASaveRestoresStateAndHistoryElsewhere) {
  LoadQuest();
  ClickAt(0);
  ClickAt(0);
  const Snapshot now = Now();
  const std::string path = quest + ".save";
  ASSERT_EQ(session.SaveToFile(path), "");

  HeadlessHost other_host;
  Engine other_engine(other_host);
  GameSession other(other_engine, other_host);
  ASSERT_EQ(other.RestoreFromFile(path), "");
  EXPECT_TRUE(SameState(TakeSnapshot(other_engine, other_host), now));
  EXPECT_EQ(other.quest_file(), quest);
  EXPECT_EQ(other.undo_history().size(), 3u);
  // Undo survives the save; the script is shared by the restored steps.
  ASSERT_TRUE(other.Undo());
  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(SameState(TakeSnapshot(other_engine, other_host), Now()));
  EXPECT_EQ(other.undo_history().At(1).script_lines.get(),
            other.redo_history().At(0).script_lines.get());
}

TEST_F(SessionTest, RestoringOverAnotherQuestFindsTheSavedLabels) {
  LoadQuest();
  const std::string save = session.SaveText();
  // Another quest whose labels stand where the saved one's differ.
  session.Load(WriteQuest(
      Lines({":a", "pln other a", "end", ":b", "pln other b", "end", ":start", "btn a, A", "end"}),
      "other.qst"));
  ASSERT_EQ(session.RestoreText(save, "q.save"), "");
  ClickAt(0);
  EXPECT_EQ(Story(), "Hello\r\nGo A\r\nGo B\r\nin A\r\nBack");
}

TEST_F(SessionTest, UndoPastOpeningAnotherQuestBringsThatQuestBack) {
  LoadQuest();
  const std::string other = WriteQuest(Lines({":start", "pln Other", "end"}), "other.qst");
  session.Load(other);
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(session.quest_file(), quest);
  // A save now names the quest of this game, not the one opened after it.
  HeadlessHost other_host;
  Engine other_engine(other_host);
  GameSession restored(other_engine, other_host);
  ASSERT_EQ(restored.RestoreText(session.SaveText(), "q.save"), "");
  EXPECT_EQ(restored.quest_file(), quest);
  ASSERT_TRUE(session.Redo());
  EXPECT_EQ(session.quest_file(), other);
  // Undoing the first load keeps the quest there is: "load" loads it again.
  ASSERT_TRUE(session.Undo());
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(session.quest_file(), quest);
}

TEST_F(SessionTest, AFaultySaveLeavesTheGameAsItWas) {
  LoadQuest();
  ClickAt(0);
  const std::string good = session.SaveText();
  ClickAt(0);
  const Snapshot now = Now();
  const std::size_t steps = session.undo_history().size();
  for (const std::string& text :
       {std::string(), good.substr(0, good.size() - 10), std::string("{\"format\":1}"),
        good.substr(0, good.find("\"state\"")) + "\"state\":{}}"}) {
    EXPECT_NE(session.RestoreText(text, "bad.save"), "");
    EXPECT_TRUE(SameState(Now(), now));
    EXPECT_EQ(session.undo_history().size(), steps);
  }
  EXPECT_NE(session.RestoreFromFile(quest + ".none").find("cannot restore"), std::string::npos);
  EXPECT_TRUE(SameState(Now(), now));
}

TEST_F(SessionTest, AChangedQuestFileKeepsTheSavedScriptAndSaysSo) {
  LoadQuest();
  const std::string save = session.SaveText();
  std::ofstream(quest, std::ios::binary) << Lines({":start", "pln Changed", "end"});
  ASSERT_EQ(session.RestoreText(save, "q.save"), "");
  EXPECT_EQ(engine.script_lines(), kQuest);
  const std::string log = host.Log();
  EXPECT_EQ(log.substr(log.rfind("\r\n") + 2),
            "Quest file \"" + quest +
                "\" is not the one this game was saved with; the saved script goes on.");
  // An unchanged file says nothing.
  const std::string quiet = session.SaveText();
  std::ofstream(quest, std::ios::binary) << Lines(kQuest);
  const std::string before = host.Log();
  ASSERT_EQ(session.RestoreText(session.SaveText(), "q.save"), "");
  EXPECT_EQ(host.Log(), before);
}

TEST_F(SessionTest, RestartStartsAfreshAndCanBeUndone) {
  LoadQuest();
  const Snapshot fresh = Now();
  ClickAt(0);
  const Snapshot clicked = Now();
  session.Restart();
  // A fresh window's panes and empty tables, then the load: as the first load.
  EXPECT_TRUE(SameState(Now(), fresh));
  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(SameState(Now(), clicked));
}

TEST_F(SessionTest, AnEventThatThrowsKeepsNoStep) {
  LoadQuest();
  EXPECT_THROW(session.Event([] { throw 1; }), int);
  EXPECT_EQ(session.undo_history().size(), 1u);
  EXPECT_FALSE(session.Running());
}

TEST_F(SessionTest, TheOldestStepsGoWhenTheBudgetIsSpentAndTheScriptIsShared) {
  LoadQuest();
  // Each form of the history, with a third of the room its 200 steps take.
  for (const bool deltas : {false, true}) {
    SCOPED_TRACE(deltas ? "deltas" : "whole steps");
    SessionLimits limits;
    limits.undo_deltas = deltas;
    limits.undo_steps = 1000;
    limits.undo_bytes = SIZE_MAX;
    std::size_t all_steps = 0;
    {
      HeadlessHost probe_host;
      Engine probe_engine(probe_host);
      GameSession probe(probe_engine, probe_host, limits);
      probe.Load(quest);
      for (int i = 0; i < 200; ++i) probe.Click(probe_host.LinkList().at(0).LinkTarget);
      all_steps = probe.undo_history().bytes();
    }
    limits.undo_bytes = all_steps / 3;
    GameSession small(engine, host, limits);
    small.Load(quest);
    std::vector<Snapshot> before;
    for (int i = 0; i < 200; ++i) {
      before.push_back(Now());
      small.Click(host.LinkList().at(0).LinkTarget);
      ASSERT_LE(small.undo_history().bytes(), limits.undo_bytes);
    }
    const UndoHistory& kept = small.undo_history();
    EXPECT_LT(kept.size(), 150u);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.newest()->quest_file, quest);
    // The steps left are those before the latest clicks, each exactly.
    for (std::size_t i = 0; i < kept.size(); ++i) {
      Snapshot step = kept.At(i);
      step.quest_file.clear();
      step.quest_sha256.clear();
      EXPECT_TRUE(SameState(step, before[before.size() - kept.size() + i])) << i;
    }
    // One script for all steps; a step holds no more than the state.
    EXPECT_EQ(kept.At(0).script_lines, kept.newest()->script_lines);
    EXPECT_LE(SnapshotBytes(*kept.newest()), SnapshotBytes(Now()));
  }
}

// Running out of memory anywhere in the session's part of an event (the
// undo step, work outside the engine) ends that event, never the program.
class CaptureFailingHost : public HeadlessHost {
 public:
  HostState CaptureState() override {
    if (failures > 0) {
      --failures;
      throw std::bad_alloc();
    }
    return HeadlessHost::CaptureState();
  }
  int failures = 0;
};

TEST(SessionMemory, OutOfMemoryEndsTheEventNotTheProgram) {
  CaptureFailingHost host;
  Engine engine(host);
  GameSession session(engine, host);
  session.LoadQuestText(Lines({":s", "pln one", "btn s, again", "end"}), "q.qst");
  const std::string loaded = host.Story();
  session.Click("s");
  ASSERT_TRUE(session.CanUndo());
  // No room for the undo step even after the history is let go: the click
  // is made without one.
  host.failures = 2;
  EXPECT_NO_THROW(session.Click("s"));
  EXPECT_EQ(host.Story(), loaded + "\r\none\r\nagain\r\none\r\nagain");
  EXPECT_FALSE(session.CanUndo());
  // Room once the history is let go: the step is kept.
  host.failures = 1;
  session.Click("s");
  ASSERT_TRUE(session.Undo());
  // Work outside the engine that runs out: an error like the engine's.
  for (const auto& fail : std::vector<std::function<void()>>{
           [] { throw std::bad_alloc(); }, [] { throw std::length_error("too long"); }}) {
    EXPECT_NO_THROW(session.Event(fail));
    EXPECT_EQ(host.Errors().back(), "Out of memory.");
  }
  // No room for the state an undo would leave: the game stays where it is.
  const std::string story = host.Story();
  host.failures = 1;
  EXPECT_FALSE(session.Undo());
  EXPECT_EQ(host.Errors().back(), "Out of memory.");
  EXPECT_EQ(host.Story(), story);
  EXPECT_TRUE(session.Undo());
}

}  // namespace
}  // namespace beresta
