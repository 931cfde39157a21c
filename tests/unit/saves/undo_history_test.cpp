// Undo steps kept as what each holds beside the step after it: every step
// walked back to, popped or saved is the state pushed, to the byte, and a
// step costs what changed, not the state.
#include "saves/undo_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "saves/snapshot_delta.h"

namespace beresta {
namespace {

// Every field, moves and the bits of reals included.
void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& what) {
  EXPECT_TRUE(SameState(a, b)) << what;
  EXPECT_EQ(a.move, b.move) << what;
  EXPECT_EQ(a.host.story, b.host.story) << what;
  EXPECT_EQ(a.host.log, b.host.log) << what;
}

Snapshot WithPanes(std::string story, std::string log) {
  Snapshot s;
  s.host.story = std::move(story);
  s.host.log = std::move(log);
  return s;
}

std::string LogLines(int from, int to, const char* word = "line") {
  std::string text;
  for (int i = from; i < to; ++i) text += "\r\n" + std::string(word) + " " + std::to_string(i);
  return text;
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

variable Real(const char* name, double value) {
  return {name, false, Value::Real(value)};
}

TEST(SnapshotDeltaTest, TellsTheOlderStateWithWhatTheNewerLacks) {
  const std::string head = "Memo1";
  struct Case {
    const char* what;
    Snapshot older, newer;
    std::size_t own_story, own_log;  // bytes the delta keeps of each
  };
  const std::vector<Case> cases = {
      {"a story grown and a log grown", WithPanes("Memo2\r\nA", head + LogLines(0, 3)),
       WithPanes("Memo2\r\nA\r\nB", head + LogLines(0, 5)), 0, 0},
      {"nothing changed", WithPanes("Memo2\r\nA", head), WithPanes("Memo2\r\nA", head), 0, 0},
      {"a log whose first lines its bound let go", WithPanes("Memo2", head + LogLines(0, 40)),
       WithPanes("Memo2", head + LogLines(3, 45)), 0, LogLines(0, 3).size()},
      {"a log of lines repeated, past its bound",
       WithPanes("Memo2", head + Repeat(LogLines(0, 1), 5) + Repeat(LogLines(0, 1, "y"), 20)),
       WithPanes("Memo2", head + Repeat(LogLines(0, 1), 3) + Repeat(LogLines(0, 1, "y"), 20) +
                              LogLines(0, 1, "z")),
       0, 2 * LogLines(0, 1).size()},
      {"a story replaced (a restart)", WithPanes("Memo2\r\nlong ago\r\nand more", head),
       WithPanes("Memo2", head), 20, 0},
      {"a story changed in its middle", WithPanes("abcXdef", head), WithPanes("abcYYdef", head), 1,
       0},
      {"a story shortened at its end", WithPanes("Memo2\r\nA\r\nB", head),
       WithPanes("Memo2\r\nA", head), 3, 0},
      {"empty texts", WithPanes("", ""), WithPanes("x", ""), 0, 0},
      {"a text longer than a compared block, one byte changed",
       WithPanes(std::string(1000, 'a') + "b" + std::string(1000, 'c'), head),
       WithPanes(std::string(1000, 'a') + "B" + std::string(1000, 'c'), head), 1, 0},
  };
  for (const Case& c : cases) {
    const SnapshotDelta delta = TellOlder(c.older, c.newer);
    EXPECT_EQ(delta.story.own.size(), c.own_story) << c.what;
    EXPECT_EQ(delta.log.own.size(), c.own_log) << c.what;
    StateWalk walk(c.newer);
    walk.MakeOlder(delta);
    ExpectSame(walk.Whole(), c.older, c.what);
  }
}

TEST(SnapshotDeltaTest, TablesKeepTheEntriesThatChangedToTheBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    r_variables older, newer;
    std::size_t own;
  };
  const std::vector<Case> cases = {
      {"one value changed",
       {Real("a", 1), Real("b", 2), Real("c", 3)},
       {Real("a", 1), Real("b", 5), Real("c", 3)},
       1},
      {"a real -0 is not 0", {Real("a", 1), Real("z", -0.0)}, {Real("a", 1), Real("z", 0.0)}, 1},
      {"a NaN is itself", {Real("a", nan)}, {Real("a", nan)}, 0},
      {"an entry added", {Real("a", 1)}, {Real("a", 1), Real("b", 2)}, 0},
      {"all entries gone (perkill)", {Real("a", 1), Real("b", 2)}, {}, 2},
      {"an entry taken out of the middle",
       {Real("a", 1), Real("b", 2), Real("c", 3)},
       {Real("a", 1), Real("c", 3)},
       1},
      {"a string turned number",
       {{"s", true, Value::String("12")}},
       {{"s", false, Value::Integer(12)}},
       1},
  };
  for (const Case& c : cases) {
    Snapshot older, newer;
    older.variable_table = c.older;
    newer.variable_table = c.newer;
    const SnapshotDelta delta = TellOlder(older, newer);
    EXPECT_EQ(delta.variables.own.size(), c.own) << c.what;
    StateWalk walk(newer);
    walk.MakeOlder(delta);
    const Snapshot made = walk.Whole();
    ASSERT_EQ(made.variable_table.size(), c.older.size()) << c.what;
    for (std::size_t i = 0; i < c.older.size(); ++i)
      EXPECT_TRUE(Identical(made.variable_table[i], c.older[i])) << c.what << " " << i;
  }
}

// The next state after an event, drawn at random: texts grown, replaced or
// cut at the front as a bounded log is, tables changed anywhere.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  Snapshot Next(Snapshot s) {
    HostState& h = s.host;
    s.move.reset();
    if (Pick(4) == 0) s.move = Move{Move::Kind::kClick, "l" + std::to_string(Pick(5)), {}};
    switch (Pick(8)) {
      case 0:
        h.story = "Memo2";  // restarted
        h.bold.clear();
        break;
      case 1:
        h.story.insert(static_cast<std::size_t>(Pick(static_cast<int>(h.story.size()) + 1)), "ins");
        break;
      default:
        for (int i = Pick(4); i >= 0; --i) h.story += "\r\nline " + std::to_string(lines_++);
    }
    if (Pick(3) == 0) h.bold.clear();
    if (Pick(2)) h.bold.push_back({static_cast<std::int32_t>(h.story.size()), 3});
    if (Pick(3) == 0) h.links.clear();
    if (Pick(2)) h.links.push_back({Pick(100), 5, "l" + std::to_string(Pick(5)), Pick(2) == 0});
    h.selection = {Pick(50), Pick(5)};
    // The log keeps its first line and at most 30 after it.
    for (int i = Pick(12); i > 0; --i) log_.push_back("log " + std::to_string(lines_++));
    while (log_.size() > 30) log_.erase(log_.begin());
    h.log = "Memo1";
    for (const std::string& line : log_) h.log += "\r\n" + line;
    if (Pick(2)) h.inventory.push_back("item" + std::to_string(Pick(9)));
    if (!h.inventory.empty() && Pick(3) == 0)
      h.inventory.erase(h.inventory.begin() + Pick(static_cast<int>(h.inventory.size())));
    r_variables& v = s.variable_table;
    switch (Pick(6)) {
      case 0:
        v.clear();
        break;
      case 1:
        v.push_back(Real(("v" + std::to_string(v.size())).c_str(), Pick(2) ? -0.0 : 0.0));
        break;
      case 2:
        if (!v.empty())
          v[Pick(static_cast<int>(v.size()))].value = Value::String(std::string(40, 'x'));
        break;
      default:
        if (!v.empty()) v[Pick(static_cast<int>(v.size()))].value = Value::Integer(Pick(1000));
    }
    if (Pick(5) == 0) s.inventory_table.push_back({"item" + std::to_string(Pick(9)), Pick(2) == 0});
    if (Pick(7) == 0) s.room_table.push_back({"r" + std::to_string(Pick(9)), Pick(50)});
    if (Pick(9) == 0) s.quest_file = "other" + std::to_string(Pick(3)) + ".qst";
    if (Pick(9) == 0) s.script_lines = std::make_shared<const ScriptLines>(ScriptLines{"pln"});
    return s;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::mt19937 rng_;
  std::vector<std::string> log_;
  int lines_ = 0;
};

TEST(UndoHistoryTest, EveryStepComesBackAsPushedInBothForms) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Mutator mutator(seed);
    std::vector<Snapshot> states = {WithPanes("Memo2", "Memo1")};
    for (int i = 0; i < 60; ++i) states.push_back(mutator.Next(states.back()));
    UndoHistory deltas(SIZE_MAX, 1000, true), whole(SIZE_MAX, 1000, false);
    for (const Snapshot& s : states) {
      deltas.Push(s);
      whole.Push(s);
    }
    deltas.SetNewestMove(Move{Move::Kind::kLoad, "q.qst", {}});
    whole.SetNewestMove(Move{Move::Kind::kLoad, "q.qst", {}});
    states.back().move = Move{Move::Kind::kLoad, "q.qst", {}};
    const std::string at = "seed " + std::to_string(seed) + ", step ";
    ASSERT_EQ(deltas.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
      ExpectSame(deltas.At(i), states[i], at + std::to_string(i));
      EXPECT_EQ(deltas.MoveOf(i), states[i].move) << at << i;
    }
    // What a save keeps: the same newest steps in both forms.
    std::size_t used_d = 0, used_w = 0;
    const std::vector<Snapshot> saved_d = deltas.NewestWithin(SIZE_MAX, used_d);
    const std::vector<Snapshot> saved_w = whole.NewestWithin(SIZE_MAX, used_w);
    ASSERT_EQ(saved_d.size(), states.size());
    ASSERT_EQ(saved_w.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
      ExpectSame(saved_d[i], states[i], at + std::to_string(i) + " saved");
      ExpectSame(saved_w[i], states[i], at + std::to_string(i) + " saved whole");
    }
    // Restored from a save, then taken back step by step: each pop is the
    // step before, and a push after pops goes on from there.
    UndoHistory restored(SIZE_MAX, 1000, true);
    restored.Assign(saved_d);
    for (std::size_t i = states.size(); i-- > states.size() / 2;) {
      const std::optional<Snapshot> popped = restored.PopNewest();
      ASSERT_TRUE(popped);
      ExpectSame(*popped, states[i], at + std::to_string(i) + " popped");
    }
    restored.Push(states.back());
    ExpectSame(restored.At(restored.size() - 2), states[states.size() / 2 - 1], at + "after push");
    // Whole steps cost more than deltas once the steps share most of a state.
    EXPECT_LT(deltas.bytes(), whole.bytes()) << at;
  }
}

TEST(UndoHistoryTest, TheOldestGoFirstAndTheNewestStays) {
  Mutator mutator(99);
  std::vector<Snapshot> states = {WithPanes("Memo2", "Memo1")};
  for (int i = 0; i < 40; ++i) states.push_back(mutator.Next(states.back()));
  for (const bool deltas : {false, true}) {
    UndoHistory capped(SIZE_MAX, 10, deltas);
    UndoHistory tiny(1, 1000, deltas);
    for (const Snapshot& s : states) {
      capped.Push(s);
      tiny.Push(s);
    }
    ASSERT_EQ(capped.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
      ExpectSame(capped.At(i), states[states.size() - 10 + i], "capped");
    ASSERT_EQ(tiny.size(), 1u);
    ExpectSame(*tiny.newest(), states.back(), "tiny");
    capped.Clear();
    EXPECT_EQ(capped.bytes(), 0u);
    EXPECT_FALSE(capped.PopNewest());
  }
}

}  // namespace
}  // namespace beresta
