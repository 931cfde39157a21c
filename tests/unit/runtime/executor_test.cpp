/*
 * Runs short quests in an engine with a headless host and checks what statements leave in the
 * story, links, bold, log, errors and variables. Loading runs a quest at once from its first line
 * until something ends it, and a click then starts a new event from the links left behind. Story
 * and variables live on between two loads in one test, so later expectations include earlier
 * output. Offsets count from the start of the pane, including its opening "Memo2". The message
 * hook lets a test cut into the middle of a run.
 */
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

class ExecutorTest : public QuestTest {
 protected:
  struct Range {
    std::int32_t start, length;
    bool operator==(const Range&) const = default;
  };
  std::vector<Range> Bold() const {
    std::vector<Range> out;
    for (const auto& r : host.BoldRanges()) out.push_back({r.start, r.length});
    return out;
  }
};

TEST_F(ExecutorTest, PrintAndPrintlnShareLines) {
  Load({"pln", "pln A", "p B", "print C", "println D", "p E"});
  EXPECT_EQ(host.StoryText(), "Memo2\r\nA\r\nBC\r\nDE");
}

TEST_F(ExecutorTest, PrintAfterTheFirstLineContinuesIt) {
  Load({"p Hello", "p World", "pln again", "p ", "p"});
  EXPECT_EQ(host.StoryText(), "Memo2HelloWorld\r\nagain");
}

TEST_F(ExecutorTest, ButtonRecordsCaptionOffsetsWithTwoCharacterBreaks) {
  // The target ends at the first comma, so the caption "Go on, now" keeps its own. Without a comma
  // the caption is empty, and with nothing before the comma the target is.
  Load({"pln Hello", "btn hall, Go on, now", "btn yard", "btn ,Back"});
  // An empty caption adds only a line break, so the next caption starts
  // where it does.
  EXPECT_EQ(host.StoryText(), "Memo2\r\nHello\r\nGo on, now\r\nBack\r\n");
  ASSERT_EQ(host.LinkList().size(), 3u);
  const auto& l = host.LinkList();
  EXPECT_EQ(l[0].LinkTarget, "hall");
  // Five for Memo2, two for the break, five for Hello and two more make 14. The caption's ten
  // characters and its break bring the next start to 26. A link's length is its caption's plus
  // one, hence 11, 1 and 5.
  EXPECT_EQ(l[0].LinkStart, 14);
  EXPECT_EQ(l[0].LinkLength, 11);
  EXPECT_EQ(l[1].LinkTarget, "yard");
  EXPECT_EQ(l[1].LinkStart, 26);
  EXPECT_EQ(l[1].LinkLength, 1);
  EXPECT_EQ(l[2].LinkTarget, "");
  EXPECT_EQ(l[2].LinkStart, 26);
  EXPECT_EQ(l[2].LinkLength, 5);
  // Bold reaches no further than the text did when it was added: the first
  // caption had no break behind it yet, "Back" had its CR LF already.
  EXPECT_EQ(Bold(), (std::vector<Range>{{14, 10}, {26, 5}}));
  EXPECT_EQ(host.Selection().start, 26);
  EXPECT_EQ(host.Selection().length, 5);
}

TEST_F(ExecutorTest, PrintLeavesThePanePlainButKeepsTheLinks) {
  // Blanks before the printed text are dropped, so "and more" joins "Go" directly. That puts the
  // second caption at 7 + 2 + 8 + 2 = 19.
  Load({"btn a, Go", "p  and more", "btn b, On"});
  EXPECT_EQ(host.StoryText(), "Memo2\r\nGoand more\r\nOn");
  // Only the caption added after the print is bold.
  EXPECT_EQ(Bold(), (std::vector<Range>{{19, 2}}));
  ASSERT_EQ(host.LinkList().size(), 2u);
  EXPECT_EQ(host.LinkList()[0].LinkStart, 7);
}

TEST_F(ExecutorTest, PrintOfNothingLeavesTheBold) {
  Load({"btn a, Go", "p #%none$"});
  EXPECT_EQ(host.StoryText(), "Memo2\r\nGo");
  EXPECT_EQ(Bold(), (std::vector<Range>{{7, 2}}));
}

TEST_F(ExecutorTest, GotoEndsTheLineAndTheRun) {
  Load({":start", "goto hall & pln x", "pln y", ":hall", "pln In the hall.", "end"});
  EXPECT_EQ(Story(), "In the hall.");
  EXPECT_EQ(Var("current_loc"), "hall");
  EXPECT_EQ(Var("previous_loc"), "start");
  EXPECT_EQ(Var("count_hall"), "1");
}

TEST_F(ExecutorTest, ProcReturnsToTheNextStatement) {
  // Unlike goto, proc leaves current_loc and the visit counters alone: after it the location is
  // still start and count_lamp doesn't exist. The click ends in a goto, so it stores all three
  // variables.
  Load({":start", "pln In the hall.", "proc lamp & pln back", "btn yard, Go out", "end", ":lamp",
        "pln A lamp burns.", "end", ":yard", "pln In the yard.", "end"});
  EXPECT_EQ(Story(), "In the hall.\r\nA lamp burns.\r\nback\r\nGo out");
  EXPECT_EQ(Var("current_loc"), "start");
  EXPECT_EQ(Var("count_lamp"), "<none>");
  Click(0);
  EXPECT_EQ(Story(), "In the hall.\r\nA lamp burns.\r\nback\r\nGo out\r\nIn the yard.");
  EXPECT_EQ(Var("previous_loc"), "start");
  EXPECT_EQ(Var("current_loc"), "yard");
  EXPECT_EQ(Var("count_yard"), "1");
}

TEST_F(ExecutorTest, GotoInsideAProcdLocationReturnsAfterItsTargetRan) {
  // The goto replaces the rest of the location that proc ran, not the caller's, so the end of
  // other returns to the statement after proc. The visit stays recorded: current_loc is not set
  // back.
  Load({":start", "proc side & pln after proc", "end", ":side", "pln side", "goto other",
        "pln never", ":other", "pln other", "end"});
  EXPECT_EQ(Story(), "side\r\nother\r\nafter proc");
  EXPECT_EQ(Var("current_loc"), "other");
}

TEST_F(ExecutorTest, ChainOfGotosUnwinds) {
  Load({":a", "goto b", "pln never a", ":b", "goto c", "pln never b", ":c", "pln c", "end"});
  EXPECT_EQ(Story(), "c");
  EXPECT_EQ(Var("previous_loc"), "b");
}

TEST_F(ExecutorTest, ClickRunsCommonFirstAndLinksAreEmptied) {
  Load({":start", "btn room, Room", "btn other, Other", "end", ":common", "pln common", "end",
        ":room", "pln room", "end"});
  // The click runs common as a proc and then jumps, both from one logged line. Nothing in room
  // offers a link, so the list stays empty.
  Click(0);
  EXPECT_EQ(Story(), "Room\r\nOther\r\ncommon\r\nroom");
  EXPECT_TRUE(host.LinkList().empty());
  EXPECT_NE(host.Log().find("\r\nproc common&goto room\r\n"), std::string::npos);
}

TEST_F(ExecutorTest, FollowingALinkByItsOwnRecordIsSafe) {
  Load({":start", "btn a, Go", "end", ":a", "pln arrived", "end"});
  // The target is read straight from the record that following empties.
  engine.ClickLink(host.LinkList()[0].LinkTarget);
  EXPECT_EQ(Story(), "Go\r\narrived");
}

TEST_F(ExecutorTest, IfBranchesWithAmpersandsAndNestedIf) {
  // With b at 2 the nested if prints z: the else belongs to the nearest if. Had it belonged to the
  // outer one, whose condition holds, nothing would print. Statements joined by & stay in their
  // branch.
  Load({"a=1", "b=2", "if a=1 then pln one & pln two", "if a=2 then pln no & pln nope",
        "if a=1 then if b=1 then pln x & pln y else pln z",
        "if a=2 then pln p else pln q & pln r"});
  EXPECT_EQ(Story(), "one\r\ntwo\r\nz\r\nq\r\nr");
}

TEST_F(ExecutorTest, EndAndGotoInsideABranchEndTheLocation) {
  Load({":start", "a=1", "if a=1 then pln x & end & pln never", "pln never either"});
  EXPECT_EQ(Story(), "x");
  Load({":start", "a=1", "if a=1 then goto room2 else pln no", "pln not after the if", ":room2",
        "pln room2", "end"});
  EXPECT_EQ(Story(), "x\r\nroom2");
}

TEST_F(ExecutorTest, EmptyBranchLogsAnEmptyLine) {
  Load({"a=2", "if a=1 then pln yes"});
  EXPECT_EQ(Story(), "");
  EXPECT_TRUE(host.Log().ends_with("if a=1 then pln yes\r\n"));
}

TEST_F(ExecutorTest, JumpsFindLabelsWhateverTheirCase) {
  // Blanks round the target go and case is ignored, beyond ASCII too. current_loc keeps the
  // spelling of the goto, not that of the label.
  Load({":start", "goto  Yard ", ":yard", "pln yard #count_yard$", "goto \xEB\xE5\xF1", "end",
        ":\xCB\xE5\xF1", "pln forest", "end"});
  EXPECT_EQ(Var("count_yard"), "1");
  EXPECT_EQ(Var("current_loc"), "\xEB\xE5\xF1");
  EXPECT_NE(Story().find("forest"), std::string::npos);
}

TEST_F(ExecutorTest, GotoToAMissingLabelStillCountsAndStops) {
  Load({":start", "goto nowhere", "pln never"});
  EXPECT_EQ(Story(), "");
  EXPECT_EQ(Var("count_nowhere"), "1");
  EXPECT_EQ(Var("current_loc"), "nowhere");
  EXPECT_EQ(Var("previous_loc"), "start");
}

TEST_F(ExecutorTest, ArithmeticTargetIsStoredComputedButSearchedAsWritten) {
  Load({":start", "goto 10-2", ":8", "pln eight", "end", ":10-2", "pln ten minus two", "end"});
  EXPECT_EQ(Var("current_loc"), "8");
  EXPECT_EQ(Story(), "ten minus two");
}

TEST_F(ExecutorTest, DuplicateLabelsJumpToTheFirst) {
  Load({":start", "goto a", ":a", "pln first", "end", ":a", "pln second", "end"});
  EXPECT_EQ(Story(), "first");
}

TEST_F(ExecutorTest, AfterPerkillGotoStoresTheNameOfCurrentLoc) {
  // perkill removes current_loc, and a missing variable reads as its own name, which goto then
  // copies to previous_loc.
  Load({":start", "perkill", "goto b", ":b", "end"});
  EXPECT_EQ(Var("previous_loc"), "current_loc");
  EXPECT_EQ(Var("current_loc"), "b");
}

TEST_F(ExecutorTest, PauseCountsAndRejectsNonNumbers) {
  // Point and comma both serve as the decimal mark, and a negative number passes. Text that is no
  // number ends the event, so the last pln doesn't run.
  Load({"pause 0", "pause -3", "pause 0.5", "pause 0,5", "pln after pauses", "pause abc",
        "pln never"});
  EXPECT_EQ(Story(), "after pauses");
  EXPECT_EQ(host.Errors(),
            (std::vector<std::string>{"'abc' is not a valid floating point value."}));
  Load({"pause", "pln never"});
  EXPECT_EQ(host.Errors().back(), "'' is not a valid floating point value.");
}

TEST_F(ExecutorTest, WordsThatMeanNothing) {
  Load({"anykey", "anykey 5", "xyzzy", "invkill ", "xyzzy=1", ":label"});
  EXPECT_EQ(Story(), "");
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_EQ(Var("xyzzy"), "1");
}

TEST_F(ExecutorTest, ProcThatCallsItselfStopsAtTheDepthLimit) {
  // loop calls itself and never returns, so each level adds a nested run until the limit ends the
  // whole event with one message. The calling location ends as well, which is why "pln never"
  // isn't reached.
  Load(
      {":start", "pln before", "btn start, Again", "proc loop", "pln never", ":loop", "proc loop"});
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("1000"), std::string::npos) << host.Errors()[0];
  EXPECT_EQ(Story(), "before\r\nAgain");
  // The player goes on: the link still works.
  Click(0);
  EXPECT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(Story(), "before\r\nAgain\r\nbefore\r\nAgain");
}

TEST_F(ExecutorTest, ProcThroughIfBranchesStopsAtTheDepthLimitToo) {
  // Each level passes through two nested ifs: more frames per run.
  Load({"a=0", "b=0", ":loop", "if a=0 then if b=0 then proc loop & pln never"});
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("1000"), std::string::npos) << host.Errors()[0];
  EXPECT_EQ(Story(), "");
}

TEST_F(ExecutorTest, GotoLoopRunsInConstantStack) {
  // Every pass is a jump of the same run, far beyond the nesting limit.
  Load({":a", "if count_a=200000 then end", "goto a"});
  EXPECT_TRUE(host.Errors().empty());
  // Each goto adds one to count_a, and the if ends the run after 200000 jumps, two hundred times
  // the limit on nested procs.
  EXPECT_EQ(Var("count_a"), "200000");
}

TEST_F(ExecutorTest, ClickDuringAButtonsSubstitutionLeavesNoStaleRecord) {
  Load({":start", "btn b, first", "end", ":b", "btn c, from b", "end", ":c", "end"});
  ASSERT_EQ(host.LinkList().size(), 1u);
  int calls = 0;
  // The third message processing (while the caption is being substituted)
  // is a click on the pane's link.
  host.SetMessageHook([&] {
    // The comparison holds just once, so message processing inside the click's own run can't click
    // again.
    if (++calls == 3) Click(0);
  });
  EngineTestAccess::RunEvent(engine, [&] {
    RunResult r;
    EngineTestAccess::RunText(engine, "btn z, late caption", r);
  });
  host.SetMessageHook(nullptr);
  EXPECT_TRUE(host.Errors().empty());
  // The click emptied the list the late button appended to; its record is
  // gone and the nested run's link is intact.
  for (const TLink& l : host.LinkList()) EXPECT_NE(l.LinkTarget, "z");
  ASSERT_FALSE(host.LinkList().empty());
  EXPECT_EQ(host.LinkList()[0].LinkTarget, "c");
}

TEST_F(ExecutorTest, NestedLoadDuringARunKeepsTheRunInBounds) {
  int calls = 0;
  host.SetMessageHook([&] {
    // The eighth message processing falls inside the load of the eight-line quest. The nested load
    // leaves a table of one line, so the outer run goes on with a position that may lie past its
    // end.
    if (++calls == 8) engine.LoadQuestText("pln small\r\n", "small.qst");
  });
  Load({"pln 1", "pln 2", "pln 3", "pln 4", "pln 5", "pln 6", "pln 7", "pln 8"});
  host.SetMessageHook(nullptr);
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_NE(Story().find("small"), std::string::npos);
}

}  // namespace
}  // namespace beresta
