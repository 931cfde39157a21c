// What is worked out once and kept (compiled lines, the label index) must
// run exactly as the texts cut again would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/compiled_line.h"
#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

// Everything a line can change, with the message processing it did.
struct Outcome {
  std::string story, log, variables;
  std::vector<std::string> errors;
  int messages = 0;
  bool end = false;
  bool operator==(const Outcome&) const = default;
};

class LineRunner : public QuestTest {
 public:
  void TestBody() override {}
  Outcome Run(const std::vector<std::string>& lines, bool compiled) {
    Load({"a=1", "b=2", "inv+ 1, apple", ":l", "pln at l", "end"});
    int messages = 0;
    host.SetMessageHook([&] { ++messages; });
    RunResult result;
    EngineTestAccess::RunEvent(engine, [&] {
      for (const std::string& line : lines) {
        result = RunResult();
        if (compiled)
          EngineTestAccess::RunText(engine, line, result);
        else
          EngineTestAccess::RunTextUncompiled(engine, line, result);
      }
    });
    host.SetMessageHook(nullptr);
    Outcome out{host.StoryText(), host.Log(), "", host.Errors(), messages, result.end};
    for (const auto& v : engine.variable_table())
      out.variables += v.name + (v.is_string ? ":s=" : ":n=") + v.value.Text() + ";";
    return out;
  }
};

TEST(CompiledLineTest, RunsAsTheCutLineRunsTwiceOver) {
  const std::vector<std::string> lines = {
      "pln Hello & pln  World ",
      "  p a & p b&p c",
      "if a=1 then pln x & pln y else pln z",
      "if a=2 then pln x & pln y else pln z & a=5",
      "a=a+1 & b=#a$*2 & pln #b$",
      "end & pln never",
      "& & pln after empty statements &",
      "\"\" pln dropped quote",
      "goto nowhere & pln x",
      "proc l & pln back",
      "btn l, cap #a$ & btn #a$, two",
      "inv+ 2, apple & pln #inv_apple$",
      "if apple then pln held & invkill",
      "instr s=hi there & pln #%s$ \"q & r\"",
      "instr s=#a$ #b$ & instr t=#%s$ #zz$ #a#b$$ & pln #%t$ & instr #%t$=#%s$",
      "PLN upper & Goto L",
      "xyzzy & anykey & x y=3",
      "",
      "   ",
      "pause 0 & pause x & pln after error",
      "perkill & pln #a$",
  };
  for (const std::string& line : lines) {
    LineRunner plain, compiled;
    // Each line twice: the second time it comes from the cache.
    const Outcome expected = plain.Run({line, line}, false);
    EXPECT_EQ(compiled.Run({line, line}, true), expected) << line;
  }
}

class LabelIndexTest : public QuestTest {};

TEST_F(LabelIndexTest, FirstLabelInTableOrderWinsOverTheIndex) {
  struct Case {
    std::vector<std::string> lines;
    std::string story;
  };
  const std::vector<Case> cases = {
      // A label with a group before the fixed label of the same name.
      {{"instr n=a", "goto a", ":#%n$", "pln group", "end", ":a", "pln fixed", "end"}, "\r\ngroup"},
      // ... after it.
      {{"instr n=a", "goto a", ":a", "pln fixed", "end", ":#%n$", "pln group", "end"}, "\r\nfixed"},
      // ... before it, not matching.
      {{"instr n=b", "goto a", ":#%n$", "pln group", "end", ":a", "pln fixed", "end"}, "\r\nfixed"},
      // Only a group label matches.
      {{"instr n=a", "goto a", ":x", "end", ":#%n$", "pln group", "end"}, "\r\ngroup"},
      // Case and blanks of the target, a second label of the same key.
      {{"goto  Dark  ", ":dark", "pln first", "end", ":DARK", "pln second", "end"}, "\r\nfirst"},
      {{"goto nowhere", "pln not reached", ":a", "pln a"}, ""},
  };
  for (const Case& c : cases) {
    HeadlessHost fresh_host;
    Engine fresh(fresh_host);
    fresh.LoadQuestText(testing_support::Lines(c.lines), "test.qst");
    EXPECT_EQ(fresh_host.StoryText().substr(5), c.story) << c.lines[2];
  }
}

TEST_F(LabelIndexTest, ReloadedQuestIsSearchedByItsOwnLabels) {
  Load({":x", "pln one", "end", ":y", "end"});
  Load({":y", "end", ":z", "end", ":x", "pln two", "end"});
  engine.RunScriptLine("goto x");
  EXPECT_EQ(Story(), "one\r\ntwo");
  engine.RunScriptLine("goto y");
  EXPECT_EQ(Var("count_y"), "1");
}

// A jump by the same text again is answered from what the last one found,
// which must not outlive the labels it was found in.
TEST_F(LabelIndexTest, SameJumpAgainAfterAReloadFindsTheNewLabel) {
  Load({":x", "pln one", "end"});
  engine.RunScriptLine("goto x");
  engine.RunScriptLine("goto x");
  Load({":y", "end", ":x", "pln two", "end"});
  engine.RunScriptLine("goto x");
  engine.RunScriptLine("goto  X ");
  engine.RunScriptLine("goto y");
  engine.RunScriptLine("proc x");
  EXPECT_EQ(Story(), "one\r\none\r\none\r\ntwo\r\ntwo\r\ntwo");
  EXPECT_EQ(Var("count_x"), "4");
  EXPECT_EQ(Var("count_y"), "1");
  EXPECT_EQ(Var("current_loc"), "y");
  EXPECT_EQ(Var("previous_loc"), "x");
}

// goto's three stores are made in place where a loop leaves the variables
// as they were (current_loc starts as the first label's name); whatever a quest put in them
// instead, each visit stores what the stores themselves would.
TEST(VisitCountTest, EveryVisitStoresWhatTheStoresWould) {
  struct Case {
    std::string setup;
    std::string previous_first, count_first, count_second;
  };
  const std::vector<Case> cases = {
      {"pln", "x", "1", "2"},
      {"instr count_x=abc", "x", "4", "2"},  // a string counter counts from its length
      {"count_x=2,5", "x", "3,5", "4,5"},    // a real stays a real
      {"count_x=-3", "x", "-2", "-1"},
      {"instr count_x=", "x", "1", "2"},
      {"instr current_loc=2+3", "5", "1", "2"},  // an arithmetic text is computed
      {"instr current_loc=-4", "-4", "1", "2"},
      {"current_loc=5", "5", "1", "2"},
      {"perkill", "current_loc", "1", "2"},  // no current_loc: its name
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    host.SetIdleWithoutHook();
    Engine engine(host);
    engine.LoadQuestText(testing_support::Lines({c.setup, "end", ":x", "end"}), "test.qst");
    auto var = [&](const std::string& name) {
      const int i = EngineTestAccess::variables(engine).VariableIndex(name);
      return i < 0 ? "<none>"
                   : EngineTestAccess::variables(engine).variable_table()[i].value.Text();
    };
    engine.RunScriptLine("goto x");
    EXPECT_EQ(var("previous_loc"), c.previous_first) << c.setup;
    EXPECT_EQ(var("current_loc"), "x") << c.setup;
    EXPECT_EQ(var("count_x"), c.count_first) << c.setup;
    engine.RunScriptLine("goto X");
    EXPECT_EQ(var("previous_loc"), "x") << c.setup;
    EXPECT_EQ(var("count_x"), c.count_second) << c.setup;
    // An arithmetic target is computed in current_loc, then read back.
    engine.RunScriptLine("goto 1+1");
    EXPECT_EQ(var("current_loc"), "2") << c.setup;
    engine.RunScriptLine("goto 1+1");
    EXPECT_EQ(var("previous_loc"), "2") << c.setup;
    EXPECT_EQ(var("current_loc"), "2") << c.setup;
    EXPECT_EQ(var("count_1+1"), "2") << c.setup;
  }
}

// An empty target (a bare goto, a group that substitutes to nothing, a link
// without a target) is counted in count_, from the engine's first goto on.
TEST(VisitCountTest, EmptyTargetIsCountedInCountUnderscore) {
  struct Case {
    std::vector<std::string> quest;
    bool click;  // then clicks the first link
  };
  const std::vector<Case> cases = {
      {{"goto", ":x", "end"}, false},
      {{"instr e=", "goto #%e$", ":x", "end"}, false},
      {{"btn , Go", "end", ":x", "end"}, true},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    host.SetIdleWithoutHook();
    Engine engine(host);
    engine.LoadQuestText(testing_support::Lines(c.quest), "test.qst");
    if (c.click) engine.ClickLink(host.LinkList().at(0).LinkTarget);
    const VariableStore& store = EngineTestAccess::variables(engine);
    auto var = [&](const std::string& name) {
      const int i = store.VariableIndex(name);
      return i < 0 ? "<none>" : store.variable_table()[static_cast<std::size_t>(i)].value.Text();
    };
    EXPECT_EQ(var("count_"), "1") << c.quest[0];
    EXPECT_EQ(var(""), "<none>") << c.quest[0];
    EXPECT_EQ(var("current_loc"), "") << c.quest[0];
    // And again after a goto with a target.
    engine.RunScriptLine("goto x");
    engine.RunScriptLine("goto");
    EXPECT_EQ(var("count_"), "2") << c.quest[0];
    EXPECT_EQ(var("count_x"), "1") << c.quest[0];
    EXPECT_EQ(var("previous_loc"), "x") << c.quest[0];
  }
}

// What is kept for the script, its labels and its variables must go with
// them: each case plays a quest, replaces what the caches were made from (a
// reload of another quest, a restored table, perkill) and plays on.
TEST_F(LabelIndexTest, NothingKeptOutlivesWhatItWasMadeFrom) {
  // The last label search's answer, with a table that has no label at all
  // after the reload.
  Load({":x", "pln one", "end"});
  engine.RunScriptLine("goto x");
  Load({"pln no labels"});
  engine.RunScriptLine("goto x");
  EXPECT_EQ(Story(), "one\r\none\r\nno labels");
  EXPECT_TRUE(host.Errors().empty());

  // The compiled form kept beside each script line (from its second run
  // on): the same line numbers hold other lines after the reload.
  Load({"n=1", ":a", "pln a#n$", "if n<3 then n=n+1 & goto a", "end"});
  Load({"n=5", ":a", "pln b#n$", "end"});
  EXPECT_EQ(Story().substr(Story().size() - 2), "b5");

  // A restored table: the slots of goto's stores and of kept statements
  // must not find the entries of the old one.
  Load({":a", "k=k+1", "instr s=#k$", "end"});
  engine.RunScriptLine("goto a");
  EngineState state{"test.qst",
                    engine.script_lines(),
                    engine.room_table(),
                    {{"s", true, Value::String("kept")}},
                    {}};
  engine.ReplaceState(state);
  engine.RunScriptLine("goto a");
  EXPECT_EQ(Var("s"), "1");
  EXPECT_EQ(Var("k"), "1");
  EXPECT_EQ(Var("count_a"), "1");
  EXPECT_EQ(Var("previous_loc"), "current_loc");

  // perkill under the same slots.
  engine.RunScriptLine("perkill");
  engine.RunScriptLine("goto a");
  EXPECT_EQ(Var("k"), "1");
  EXPECT_EQ(Var("count_a"), "1");
  EXPECT_EQ(engine.variable_table().size(), 5u);
}

// The forms kept beside the script's lines: none at a line's first run, one
// from its second, and past the budget the clock drops a form that did not
// run since the hand last passed it.
TEST(ScriptFormsTest, KeepsFromTheSecondRunWithinItsBudget) {
  const auto form = std::make_shared<const CompiledLine>(CompileLine("a=1 & pln x"));
  const std::size_t one = KeptBytes(*form);
  ScriptForms forms(2 * one);
  forms.Reset(4);
  EXPECT_TRUE(forms.FirstRun(0));  // the first key
  EXPECT_FALSE(forms.FirstRun(0));
  EXPECT_EQ(forms.Find(0), nullptr);
  forms.Keep(0, form);
  forms.Keep(1, form);
  EXPECT_EQ(*forms.Find(0), form);  // ran since it was kept: passed over once
  forms.Keep(2, form);
  EXPECT_EQ(forms.Find(1), nullptr);
  EXPECT_FALSE(forms.FirstRun(1));  // a dropped line is compiled at its next run
  EXPECT_EQ(*forms.Find(0), form);
  EXPECT_EQ(*forms.Find(2), form);
  EXPECT_EQ(forms.Kept(), 2u);
  EXPECT_LE(forms.Bytes(), 2 * one);
  EXPECT_EQ(forms.Find(9), nullptr);  // past the script (replaced in mid-run)
  forms.Reset(4);
  EXPECT_EQ(forms.Find(0), nullptr);
  EXPECT_TRUE(forms.FirstRun(0));
  EXPECT_EQ(forms.Bytes(), 0u);

  ScriptForms small(one - 1);
  small.Reset(1);
  small.Keep(0, form);
  EXPECT_EQ(small.Kept(), 0u);
  EXPECT_FALSE(small.FirstRun(0));
}

// A loop whose lines run three times each, so that their forms are kept,
// then another script under the same line numbers: by a reload, a restored
// state and an undo, with the default budget and with one of a few lines.
TEST(ScriptFormsTest, NoFormOutlivesTheScriptItWasMadeFrom) {
  const std::string a =
      testing_support::Lines({":l", "k=k+1", "pln a#k$", "if k<3 then goto l", "end"});
  const std::string b =
      testing_support::Lines({":l", "k=k+1", "pln b#k$", "if k<6 then goto l", "end"});
  for (const std::size_t budget : {limits::kScriptFormBytes, std::size_t{3000}}) {
    SCOPED_TRACE(budget);
    {
      HeadlessHost host;
      Engine engine(host, EngineOptions{.line_cache_bytes = budget});
      engine.LoadQuestText(a, "a.qst");
      engine.LoadQuestText(b, "b.qst");
      EXPECT_NE(host.StoryText().find("a3\r\nb4\r\nb5\r\nb6"), std::string::npos);
    }
    {
      HeadlessHost host;
      Engine engine(host, EngineOptions{.line_cache_bytes = budget});
      engine.LoadQuestText(a, "a.qst");
      EngineState state{"b.qst",
                        {":l", "k=k+1", "pln b#k$", "if k<6 then goto l", "end"},
                        {{"l", 0}},
                        {{"k", false, Value::Integer(4)}},
                        {}};
      engine.ReplaceState(state);
      engine.RunScriptLine("goto l");
      EXPECT_NE(host.StoryText().find("a3\r\nb5\r\nb6"), std::string::npos);
    }
    {
      HeadlessHost host;
      Engine engine(host, EngineOptions{.line_cache_bytes = budget});
      GameSession session(engine, host);
      session.LoadQuestText(a, "a.qst");
      session.LoadQuestText(b, "b.qst");
      ASSERT_TRUE(session.Undo());
      engine.RunScriptLine("k=0 & goto l");
      EXPECT_EQ(host.StoryText().substr(host.StoryText().size() - 10), "a1\r\na2\r\na3");
    }
  }
}

TEST_F(LabelIndexTest, ReloadDuringAGroupLabelsSubstitutionSearchesOnInTheNewTable) {
  Load({"instr n=zz", ":#%n$", "end", ":target", "pln A", "end"});
  const std::string other = WriteQuest(
      testing_support::Lines({":other", "end", ":more", "end", ":target", "pln B", "end"}),
      "b.qst");
  int calls = 0;
  // "goto target": the line's cut, the statement's, the target's two, then
  // the first cut of the group label's substitution.
  host.SetMessageHook([&] {
    if (++calls == 5) engine.PressLoad(other);
  });
  engine.RunScriptLine("goto target");
  host.SetMessageHook(nullptr);
  EXPECT_TRUE(host.Errors().empty());
  // The search went on from the second label of the new table.
  EXPECT_EQ(Story().substr(Story().size() - 1), "B");
}

}  // namespace
}  // namespace beresta
