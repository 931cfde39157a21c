#include "state/inventory_store.h"

#include <gtest/gtest.h>

#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

// Windows-1251 spellings of the item names used below.
const std::string kMech = "\xEC\xE5\xF7";               // меч
const std::string kMechCap = "\xCC\xE5\xF7";            // Меч
const std::string kMechUp = "\xCC\xC5\xD7";             // МЕЧ
const std::string kStary = "\xF1\xF2\xE0\xF0\xFB\xE9";  // старый

class InventoryTest : public QuestTest {
 protected:
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (const auto& item : EngineTestAccess::inventory(engine).inventory_table())
      out.push_back(item.name + (item.held ? "+" : "-"));
    return out;
  }
  std::vector<std::string> List() const { return host.InventoryLines(); }
};

TEST_F(InventoryTest, AddingTheSameItemInAnotherCaseCountsOneEntry) {
  Load({"inv+ " + kMechCap, "inv+ " + kMech});
  EXPECT_EQ(Items(), (std::vector<std::string>{kMechCap + "+"}));
  EXPECT_EQ(Var("inv_" + kMech), "2");
  EXPECT_EQ(List(), (std::vector<std::string>{kMechCap}));
}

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

TEST_F(InventoryTest, CountsAddAndSubtract) {
  Load({"inv+ 5, " + kMech, "inv- 2, " + kMech});
  EXPECT_EQ(Var("inv_" + kMech), "3");
  EXPECT_EQ(List(), (std::vector<std::string>{kMech}));
  EXPECT_EQ(EngineTestAccess::inventory(engine).InventoryIndex(kMechUp), 0);
  EXPECT_EQ(EngineTestAccess::inventory(engine).InventoryIndex("x"), -1);
}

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

TEST_P(InvStatementTest, TokenCountsDecideAmountAndItem) {
  Load({GetParam().statement});
  EXPECT_TRUE(host.Errors().empty());
  if (GetParam().counter.empty()) {
    EXPECT_TRUE(EngineTestAccess::variables(engine).variable_table().empty() ||
                EngineTestAccess::variables(engine).variable_table().size() == 2);
    EXPECT_TRUE(EngineTestAccess::inventory(engine).inventory_table().empty());
  } else {
    EXPECT_EQ(Var(GetParam().counter), GetParam().value);
  }
  EXPECT_EQ(host.InventoryLines(), GetParam().list);
}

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
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("'bright'"), std::string::npos);
  EXPECT_TRUE(Items().empty());
}

}  // namespace
}  // namespace beresta
