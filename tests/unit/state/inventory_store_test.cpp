#include "state/inventory_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "host/headless_host.h"
#include "saves/game_session.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;
using testing_support::QuestTest;

// Windows-1251 spellings of the item names used below.
const std::string kMech = "\xEC\xE5\xF7";               // меч
// The first byte is CC where kMech has EC, a distance of 0x20, so the two are one item to a lookup
// that ignores case.
const std::string kMechCap = "\xCC\xE5\xF7";            // Меч
const std::string kMechUp = "\xCC\xC5\xD7";             // МЕЧ
const std::string kStary = "\xF1\xF2\xE0\xF0\xFB\xE9";  // старый

class InventoryTest : public QuestTest {
 protected:
  // Gives one text per table entry in table order, the stored name followed by its held flag, so a
  // single comparison checks spelling, order and flag: a held lamp reads "lamp+", a removed one
  // "lamp-".
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (const auto& item : EngineTestAccess::inventory(engine).inventory_table())
      out.push_back(item.name + (item.held ? "+" : "-"));
    return out;
  }
  std::vector<std::string> List() const { return host.InventoryLines(); }
};

// The second inv+ finds the entry made under the other spelling and raises its counter to 2. The
// table keeps the first spelling, and the list shows one line per item, not one per piece.
TEST_F(InventoryTest, AddingTheSameItemInAnotherCaseCountsOneEntry) {
  Load({"inv+ " + kMechCap, "inv+ " + kMech});
  EXPECT_EQ(Items(), (std::vector<std::string>{kMechCap + "+"}));
  EXPECT_EQ(Var("inv_" + kMech), "2");
  EXPECT_EQ(List(), (std::vector<std::string>{kMechCap}));
}

// Removal takes the counter from 1 to 0 and clears the held flag, but the entry stays. When the
// item comes back, the table still has its first spelling while the list shows that of the latest
// inv+.
TEST_F(InventoryTest, RemovedItemKeepsItsEntryAndComesBackUnderTheNewSpelling) {
  Load({"inv+ " + kMechCap, "inv- " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "0");
  EXPECT_EQ(Items(), (std::vector<std::string>{kMechCap + "-"}));
  EXPECT_TRUE(List().empty());
  Load({"inv+ " + kMechUp});
  EXPECT_EQ(Items(), (std::vector<std::string>{kMechCap + "+"}));
  EXPECT_EQ(List(), (std::vector<std::string>{kMechUp}));
}

TEST_F(InventoryTest, RemovingAnItemNeverAddedCreatesANotHeldEntry) {
  Load({"inv- " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "-1");
  EXPECT_GE(EngineTestAccess::inventory(engine).InventoryIndex(kMech), 0);
  EXPECT_FALSE(EngineTestAccess::inventory(engine).InventoryHolds(kMech));
  EXPECT_TRUE(List().empty());
  Load({"inv+ " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "0");
  EXPECT_FALSE(EngineTestAccess::inventory(engine).InventoryHolds(kMech));
}

// 5 - 2 leaves 3, so the item stays held and listed. InventoryIndex ignores case and counts from
// 0, with -1 for an unknown item.
TEST_F(InventoryTest, CountsAddAndSubtract) {
  Load({"inv+ 5, " + kMech, "inv- 2, " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "3");
  EXPECT_EQ(List(), (std::vector<std::string>{kMech}));
  EXPECT_EQ(EngineTestAccess::inventory(engine).InventoryIndex(kMechUp), 0);
  EXPECT_EQ(EngineTestAccess::inventory(engine).InventoryIndex("x"), -1);
}

// The counters are variables, which invkill does not touch. The next inv+ therefore goes on from 1
// to 2, though the table and the list start out empty.
TEST_F(InventoryTest, InvkillEmptiesTableAndListButKeepsCounters) {
  Load({"inv+ " + kMech, "inv+ lamp", "invkill"});
  EXPECT_TRUE(Items().empty());
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Var("inv_" + kMech), "1");
  Load({"inv+ " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "2");
  EXPECT_EQ(List(), (std::vector<std::string>{kMech}));
}

struct InvCase {
  std::string statement;
  std::string counter;  // "" when nothing may change
  std::string value;
  std::vector<std::string> list;
};
void PrintTo(const InvCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.statement);
}

class InvStatementTest : public QuestTest, public testing::WithParamInterface<InvCase> {};

// A form that is not understood passes without an error message, so the cases tell it apart by the
// missing counter and the empty inventory.
TEST_P(InvStatementTest, TokenCountsDecideAmountAndItem) {
  Load({GetParam().statement});
  EXPECT_TRUE(host.Errors().empty());
  if (GetParam().counter.empty()) {
    EXPECT_TRUE(EngineTestAccess::variables(engine).variable_table().empty() ||
                EngineTestAccess::variables(engine).variable_table().size() == 2);
    // Not even an entry that is not held may appear.
    EXPECT_TRUE(EngineTestAccess::inventory(engine).inventory_table().empty());
  } else {
    EXPECT_EQ(Var(GetParam().counter), GetParam().value);
  }
  EXPECT_EQ(host.InventoryLines(), GetParam().list);
}

// A count with a comma works before a one-word item. Before two words it joins the name instead,
// giving one piece of an item whose name starts with 3. Two words alone name one item for inv+ but
// change nothing for inv-, and a sign with no space after it changes nothing either.
INSTANTIATE_TEST_SUITE_P(Forms, InvStatementTest,
                         testing::Values(InvCase{"inv+ " + kMech, "inv_" + kMech, "1", {kMech}},
                                         InvCase{"inv+ 3, " + kMech, "inv_" + kMech, "3", {kMech}},
                                         InvCase{"inv+ " + kStary + " " + kMech,
                                                 "inv_" + kStary + " " + kMech,
                                                 "1",
                                                 {kStary + " " + kMech}},
                                         InvCase{"inv- " + kMech, "inv_" + kMech, "-1", {}},
                                         InvCase{"inv- 2, " + kMech, "inv_" + kMech, "-2", {}},
                                         InvCase{"inv+" + kMech, "", "", {}},
                                         InvCase{"inv- " + kStary + " " + kMech, "", "", {}},
                                         InvCase{"inv+ 3, " + kStary + " " + kMech,
                                                 "inv_3" + kStary + " " + kMech,
                                                 "1",
                                                 {"3" + kStary + " " + kMech}},
                                         InvCase{"inv", "", "", {}},
                                         InvCase{"inv * lamp", "", "", {}}));

// The amount is read as "3s", with the first letter of sword, which would leave "word" as the
// item; hence the look at inv_word. The error also ends the run, so the pln after it prints
// nothing.
TEST_F(InventoryTest, CountThatIsNoIntegerFailsAndChangesNothing) {
  Load({"inv+ 3, sword", "pln never"});
  EXPECT_EQ(host.Errors(), (std::vector<std::string>{"'3s' is not a valid integer value."}));
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(Var("inv_word"), "<none>");
  EXPECT_EQ(Story(), "");
}

TEST_F(InventoryTest, CounterHoldingTextFailsTheAddition) {
  // A numeric counter that a script gave a text; a string counter would
  // read as its length instead.
  Load({"inv_lamp=0", "instr inv_lamp = bright", "inv+ lamp"});
  // The assertion stops the test here when there is no error, as the next line reads the first
  // one.
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("'bright'"), std::string::npos);
  EXPECT_TRUE(Items().empty());
}

// The store with its index and the store that passes its table name by name
// (fast paths off) take the same changes; after each, both must answer
// every look-up alike. A stale index (after a clear, a removal, a restored
// table) answers a look-up the table no longer supports.
TEST(InventoryIndex, AnswersAsThePlainPassAfterEveryChange) {
  VariableStore fast_vars, plain_vars;
  HeadlessHost fast_host, plain_host;
  InventoryStore fast(fast_vars, fast_host), plain(plain_vars, plain_host);
  plain.set_fast_paths(false);
  const std::vector<std::string> probes = {kMech,     kMechCap,   kMechUp, "lamp",  "LAMP", "item7",
                                           "Item999", "item1000", "",      " lamp", "rope"};
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(fast.inventory_table(), plain.inventory_table());
    EXPECT_EQ(fast_host.InventoryLines(), plain_host.InventoryLines());
    for (const std::string& probe : probes) {
      EXPECT_EQ(fast.InventoryIndex(probe), plain.InventoryIndex(probe)) << probe;
      EXPECT_EQ(fast.InventoryHolds(probe), plain.InventoryHolds(probe)) << probe;
    }
  };
  const auto both = [&](const std::function<void(InventoryStore&)>& change,
                        const std::string& step) {
    change(fast);
    change(plain);
    same(step);
  };
  both(
      [](InventoryStore& s) {
        for (int i = 0; i < 1000; ++i) s.InventoryAdd("Item" + std::to_string(i));
      },
      "a thousand held");
  both([](InventoryStore& s) { s.InventoryAdd(kMechCap); }, "added");
  both([](InventoryStore& s) { s.InventoryRemove(kMechUp); }, "removed in another case");
  both([](InventoryStore& s) { s.InventoryRemove("item7"); }, "one of many removed");
  both([](InventoryStore& s) { s.InventoryRemove("rope"); }, "never held, removed");
  both([](InventoryStore& s) { s.InventoryAdd(kMech); }, "back in another spelling");
  both([](InventoryStore& s) { s.Clear(); }, "cleared");
  both([](InventoryStore& s) { s.InventoryAdd("lamp"); }, "after the clear");
  both(
      [](InventoryStore& s) {
        s.ReplaceTable({{"rope", true}, {kMechUp, false}, {"item1000", true}});
      },
      "a restored table");
  both([](InventoryStore& s) { s.InventoryAdd("LAMP"); }, "added after the restore");
  both([](InventoryStore& s) { s.ReplaceTable({}); }, "an empty table restored");
}

// The list's lines deleted by name, as the host finds them by its count of
// each name, and by the plain pass that reads every line: the same lines go,
// every spelling and every copy of the name, among a thousand others, after
// lines came back by a restore, by adding and by deleting one by its place.
TEST(InventoryLines, DeletedByNameAsThePlainPassDeletesThem) {
  std::vector<std::string> lines = {kMechCap, "Lamp",     kMech,      "lamp",  "LAMP",  kMechUp,
                                    "rope",   "Lamp",     kStary,     "item7", "Item7", " lamp",
                                    "lamp ",  "\xC0\xE0", "\xE0\xC0", ""};
  const char* cases[] = {"item", "ITEM", "Item"};
  for (int i = 0; i < 1000; ++i) lines.push_back(cases[i % 3] + std::to_string(i % 400));
  // The table has an entry for every name of the list, so that a removal
  // takes its lines.
  r_inventory table;
  std::set<std::string> names;
  for (const std::string& line : lines)
    if (names.insert(LowerCaseCyr(line)).second) table.push_back({line, true});

  VariableStore fast_vars, plain_vars;
  HeadlessHost fast_host, plain_host;
  InventoryStore fast(fast_vars, fast_host), plain(plain_vars, plain_host);
  plain.set_fast_paths(false);
  HostState state = InitialHostState();
  state.inventory = lines;
  for (HeadlessHost* host : {&fast_host, &plain_host}) host->RestoreState(state);
  fast.ReplaceTable(table);
  plain.ReplaceTable(table);

  const auto both = [&](const std::function<void(InventoryStore&, HeadlessHost&)>& change,
                        const std::string& step) {
    change(fast, fast_host);
    change(plain, plain_host);
    ASSERT_EQ(fast_host.InventoryLines(), plain_host.InventoryLines()) << step;
    EXPECT_EQ(fast.inventory_table(), plain.inventory_table()) << step;
  };
  for (const std::string& item :
       {std::string("LAMP"), kMech, std::string("item7"), std::string("\xC0\xC0"),
        std::string("ITEM399"), std::string("absent"), std::string(" LAMP"), kStary, std::string(),
        std::string("item0")})
    both([&](InventoryStore& s, HeadlessHost&) { s.InventoryRemove(item); }, "remove " + item);
  both(
      [](InventoryStore& s, HeadlessHost&) {
        s.InventoryAdd("Lamp");
        s.InventoryAdd(kMechUp);
      },
      "added back");
  both([](InventoryStore&, HeadlessHost& h) { h.InventoryDeleteLine(3); }, "one deleted by place");
  for (const std::string& item : {std::string("lamp"), kMech, std::string("item5")})
    both([&](InventoryStore& s, HeadlessHost&) { s.InventoryRemove(item); }, "again " + item);
  both([](InventoryStore& s, HeadlessHost&) { s.Clear(); }, "cleared");
  both(
      [](InventoryStore& s, HeadlessHost&) {
        s.InventoryAdd("Rope");
        s.InventoryRemove("ROPE");
      },
      "after the clear");
  EXPECT_TRUE(fast_host.InventoryLines().empty());
}

// Undo, redo, a restored save and a reload replace the table under the
// index; an item test must follow each of them.
TEST_F(InventoryTest, ItemTestsFollowUndoRedoRestoreAndReload) {
  const auto quest = [](const std::string& take) {
    return Lines({":start", "btn take, Take", "btn drop, Drop", "end", ":take", take,
                  "btn start, Back", "end", ":drop", "inv- lamp", "btn start, Back", "end"});
  };
  GameSession session(engine, host);
  session.Load(WriteQuest(quest("inv+ Lamp")));
  const auto holds = [&] { return EngineTestAccess::inventory(engine).InventoryHolds("LAMP"); };
  session.Click("take");
  ASSERT_TRUE(holds());
  const std::string saved = session.SaveText();
  session.Click("start");
  session.Click("drop");
  ASSERT_FALSE(holds());
  ASSERT_TRUE(session.Undo());
  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(holds());
  ASSERT_TRUE(session.Redo());
  ASSERT_TRUE(session.Redo());
  EXPECT_FALSE(holds());
  EXPECT_EQ(session.RestoreText(saved, "undo.sav"), "");
  EXPECT_TRUE(holds());
  EXPECT_EQ(List(), (std::vector<std::string>{"Lamp"}));
  // The same moves made again on a text whose room gives another item.
  session.ReplayOn(WriteQuest(quest("inv+ rope")));
  EXPECT_FALSE(holds());
  EXPECT_TRUE(EngineTestAccess::inventory(engine).InventoryHolds("ROPE"));
  session.Restart();
  EXPECT_EQ(EngineTestAccess::inventory(engine).InventoryIndex("rope"), -1);
}

}  // namespace
}  // namespace beresta
