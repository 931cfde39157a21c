#include "state/variable_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/quest_error.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

// Capitals C0 to DF move up by 0x20 to E0 to FF. Yo lies outside that range in both cases, A8 and
// B8, so it stays as it is.
TEST(LowerCaseCyr, LowersLatinAndCyrillicCapitalsButNotYo) {
  EXPECT_EQ(LowerCaseCyr("\xA8\xC6\xC8\xCA"), "\xA8\xE6\xE8\xEA");  // ЁЖИК -> Ёжик
  EXPECT_EQ(LowerCaseCyr("AbZ_\xC0\xDF\xE0\xFF\xB8"), "abz_\xE0\xFF\xE0\xFF\xB8");
}

TEST(LowerCaseCyr, EveryByteAtEveryPlaceOfAWord) {
  for (std::size_t shift = 0; shift < 8; ++shift) {
    std::string all(shift, 'Q'), expected(shift, 'q');
    for (int u = 0; u < 256; ++u) {
      all += static_cast<char>(u);
      const bool capital = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF);
      expected += static_cast<char>(capital ? u + 32 : u);
    }
    EXPECT_EQ(LowerCaseCyr(all), expected) << shift;
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(LowerCyrByte(all[i]), expected[i]) << i;
    for (std::size_t i = 0; i + 8 <= all.size(); ++i) {
      std::uint64_t word, lowered;
      std::memcpy(&word, all.data() + i, 8);
      std::memcpy(&lowered, expected.data() + i, 8);
      ASSERT_EQ(LowerCyrWord(word), lowered) << i;
    }
  }
}

class VariableStoreTest : public testing::Test {
 protected:
  std::string Read(const std::string& name) { return store.ReadVariable(name).Text(); }
  VariableStore store;
};

// SetVariable and VariableExists trim the name, ReadVariable does not, so " gold" finds no entry
// and reads as 0. VariableIndex wants the name exactly as stored and does not even lower it.
TEST_F(VariableStoreTest, NamesAreTrimmedWhenStoredButNotWhenRead) {
  store.SetVariable("  Gold ", Value::String("5"), false);
  EXPECT_EQ(Read("GOLD"), "5");
  EXPECT_EQ(Read(" gold"), "0");
  EXPECT_TRUE(store.VariableExists(" GOLD "));
  EXPECT_EQ(store.variable_table().at(0).name, "gold");
  EXPECT_EQ(store.VariableIndex("gold"), 0);
  EXPECT_EQ(store.VariableIndex("GOLD"), -1);
}

// Names of every length around the lookup's 8-byte steps, Latin and
// Cyrillic capitals anywhere in them, among many others: each spelling finds
// its own entry and no other.
TEST_F(VariableStoreTest, EverySpellingOfANameFindsItsEntry) {
  // The two texts match place by place, 24 bytes each, and the last three have no case. Their
  // prefixes give names of 1 to 24 bytes, three full 8-byte steps.
  const std::string lower = "abcdefghijklmnopq\xE0\xE1\xE2\xFF_1?";
  const std::string upper = "ABCDEFGHIJKLMNOPQ\xC0\xC1\xC2\xDF_1?";
  for (std::size_t n = 1; n <= lower.size(); ++n)
    store.SetVariable(upper.substr(0, n), Value::String(std::to_string(n)), false);
  for (int k = 0; k < 500; ++k)
    store.SetVariable("v" + std::to_string(k), Value::Integer(k), false);
  for (std::size_t n = 1; n <= lower.size(); ++n) {
    std::string mixed = lower.substr(0, n);
    // Puts a capital at places 0, 3, 6 and so on, a spelling that was not used when storing.
    for (std::size_t i = 0; i < n; i += 3) mixed[i] = upper[i];
    EXPECT_EQ(Read(mixed), std::to_string(n)) << n;
    EXPECT_TRUE(store.VariableExists(mixed)) << n;
    EXPECT_EQ(store.ValueOf(mixed).Text(), std::to_string(n)) << n;
    // The prefixes were stored first and in order of length, so the one of length n stands at n -
    // 1.
    EXPECT_EQ(store.VariableIndex(lower.substr(0, n)), static_cast<int>(n - 1)) << n;
  }
  // Yo has no capital pair; its 0x20 bit differs from the letter it is not.
  store.SetVariable("\xA8", Value::String("yo"), true);
  EXPECT_FALSE(store.VariableExists("\x88"));
  EXPECT_EQ(store.ValueOf("V499").Text(), "499");
  // 24 prefixes, 500 names beginning with v, and yo: 525 entries, so no spelling has made a second
  // one.
  EXPECT_EQ(store.variable_table().size(), lower.size() + 501);
}

// A slot keeps where its name was found only while that holds: another name,
// a cleared or replaced table finds the entry anew.
TEST_F(VariableStoreTest, SlotsFollowTheTable) {
  VariableSlot slot;
  store.SetVariable("A", Value::String("1"), false, slot);
  store.SetVariable("b", Value::String("2"), false);
  // The slot was last used for "A", the same name once lowered, so this must overwrite that entry
  // and not add another.
  store.SetVariable("a", Value::String("3"), false, slot);
  EXPECT_EQ(Read("a"), "3");
  store.SetVariable("b", Value::String("4"), false, slot);  // another name
  EXPECT_EQ(Read("a"), "3");
  EXPECT_EQ(Read("b"), "4");
  EXPECT_EQ(store.ValueIfExists("b", slot)->Text(), "4");

  store.Clear();
  store.SetVariable("c", Value::String("5"), false);
  // The slot last found b at place 1, in the table before Clear. Now only c stands there, at place
  // 0, so b has to be made anew behind it.
  store.SetVariable("b", Value::String("6"), false, slot);
  EXPECT_EQ(store.VariableIndex("b"), 1);
  EXPECT_EQ(Read("c"), "5");

  // Found nowhere, then made by another store: the slot finds it.
  VariableSlot missing;
  EXPECT_FALSE(store.ValueIfExists("d", missing));
  // The second miss goes through a slot that has already missed once; the store of d after it must
  // still be noticed.
  EXPECT_FALSE(store.ValueIfExists("d", missing));
  store.SetVariable("d", Value::String("10"), false);
  EXPECT_EQ(store.ValueIfExists("d", missing)->Text(), "10");
  EXPECT_EQ(store.ReadVariable("D", missing).Text(), "10");

  // The new table has b at place 1 again, but with another value and another neighbour. Writes
  // through the old slot must reach this b and leave x alone.
  store.ReplaceTable({{"x", false, Value::String("7")}, {"b", false, Value::String("8")}});
  EXPECT_FALSE(store.ValueIfExists("c", slot));
  store.SetVariable("B", Value::String("9"), false, slot);
  EXPECT_EQ(Read("x"), "7");
  EXPECT_EQ(Read("b"), "9");
  EXPECT_EQ(store.ValueIfExists("b", slot)->Text(), "9");
}

// The reads in place answer as the reads that copy: the text of
// ValueIfExists and the value of ReadVariable, for every kind of entry and
// every spelling of a name.
TEST_F(VariableStoreTest, ReadsInPlaceAnswerAsTheReadsThatCopy) {
  store.SetVariable("s", Value::String("text"), true);
  store.SetVariable("n", Value::String("12"), false);
  store.SetVariable("i", Value::Integer(-4), false);
  store.SetVariable("r", Value::Real(2.5), false);
  store.SetVariable("%p", Value::String("9"), false);
  store.SetVariable("1+1", Value::String("5"), false);
  store.SetVariable("\xC6", Value::String("zh"), true);  // Ж
  store.SetVariable(" ", Value::String("4"), false);     // a name trimmed to nothing
  VariableSlot shared;
  for (const std::string name : {"s",   "S", "n",  "N",  "i", "r",  "%p", "%s",   "%n",   "%i",
                                 "1+1", "2", " s", "s ", "x", "%x", "",   "\xE6", "\xC6", "2*3"}) {
    VariableSlot slot;
    // Found afresh, then through the slot, then through one slot that every
    // name before used: what it knows of its name follows the name.
    for (int pass = 0; pass < 3; ++pass) {
      VariableSlot& slot_now = pass < 2 ? slot : shared;
      std::string text;
      const std::string* known = store.TextIfExists(name, slot_now, text);
      const std::optional<Value> expected = store.ValueIfExists(name);
      ASSERT_EQ(known != nullptr, expected.has_value()) << name;
      if (known) {
        EXPECT_EQ(*known, expected->Text()) << name;
      }
      Value made;
      EXPECT_EQ(store.Read(name, slot_now, made), store.ReadVariable(name)) << name;
    }
  }
}

// Storing a text in place stores what storing its string value does.
TEST(VariableStoreTextTest, SetVariableTextStoresAsSetVariable) {
  // Both stores get the same calls, and the whole tables are compared after each one, so a failure
  // names the first store that differs. One slot serves all names in turn, which also tests its
  // change from name to name.
  VariableStore by_value, by_text;
  VariableSlot value_slot, text_slot;
  const std::vector<std::pair<std::string, std::string>> stores = {
      {"a", "1"},     {"A", "2+3"},     {" a ", "-4"}, {"b", "x"},   {"rnd", "5"},
      {"b", "1,5*2"}, {"c", ""},        {"a", "abc"},  {"%d", "7"},  {"a", "2^"},
      {"e", "0+1"},   {"e", "19999+1"}, {"\xC6", "9"}, {"\xE6", "8"}};
  // The second round meets the entries left by the first, so texts marked as strings also land in
  // entries that already have a kind.
  for (const bool is_string : {false, true}) {
    for (const auto& [name, text] : stores) {
      by_value.SetVariable(name, Value::String(text), is_string, value_slot);
      by_text.SetVariableText(name, text, is_string, text_slot);
      ASSERT_EQ(by_text.variable_table(), by_value.variable_table()) << name << "=" << text;
    }
  }
}

// x is made numeric and stays so, although the later store says string; its value still changes. A
// numeric entry reads as its value, and with % as the length of its text, 3 for abc. A string
// entry is the other way round: 5 for hello, and the text with %. Missing names read as 0, or as
// empty text with %.
TEST_F(VariableStoreTest, KindIsFixedAtCreationAndDecidesWhatReadsGive) {
  store.SetVariable("x", Value::String("12"), false);
  store.SetVariable("x", Value::String("abc"), true);
  EXPECT_FALSE(store.variable_table().at(0).is_string);
  EXPECT_EQ(Read("x"), "abc");
  EXPECT_EQ(Read("%x"), "3");

  store.SetVariable("s", Value::String("hello"), true);
  EXPECT_EQ(Read("s"), "5");
  EXPECT_EQ(Read("%s"), "hello");
  EXPECT_EQ(Read("%t"), "");
  EXPECT_EQ(Read("t"), "0");
  EXPECT_TRUE(store.ReadVariable("t").IsInteger());
}

// ValueOf ignores case and the length rule, so a string gives its text. A name it cannot find
// comes back unchanged, and outer spaces are enough for that.
TEST_F(VariableStoreTest, ValueOfGivesTheValueInItsOwnKindOrTheName) {
  store.SetVariable("s", Value::String("hello"), true);
  store.SetVariable("n", Value::String("7"), false);
  EXPECT_EQ(store.ValueOf("S").Text(), "hello");
  EXPECT_EQ(store.ValueOf("n").Text(), "7");
  EXPECT_EQ(store.ValueOf("nosuch").Text(), "nosuch");
  EXPECT_EQ(store.ValueOf(" n").Text(), " n");
}

// A read of rnd gives a real from 0 up to but not including 1, with or without %. In capitals it
// reads as 0, although VariableExists accepts it. Stores to it are dropped in either spelling,
// also with spaces around it.
TEST_F(VariableStoreTest, RndDrawsAtEveryReadAndIsNeverStored) {
  for (const char* name : {"rnd", "%rnd"}) {
    const Value v = store.ReadVariable(name);
    ASSERT_TRUE(v.IsReal()) << name;
    EXPECT_GE(v.ToNumber(), 0.0);
    EXPECT_LT(v.ToNumber(), 1.0);
  }
  EXPECT_EQ(Read("RND"), "0");
  EXPECT_TRUE(store.VariableExists("RND"));
  EXPECT_TRUE(store.ValueOf("rnd").IsReal());
  store.SetVariable("rnd", Value::String("1"), false);
  store.SetVariable(" RND ", Value::String("x"), true);
  EXPECT_TRUE(store.variable_table().empty());
}

// A name that forms a sum is computed, with a point in the result. Digits alone are an ordinary
// name, and 23 has no entry, so it reads as 0.
TEST_F(VariableStoreTest, ArithmeticNamesAreComputedAndPlainNumbersAreNames) {
  EXPECT_EQ(Read("2+3"), "5");
  EXPECT_EQ(Read("7/2"), "3.5");
  EXPECT_EQ(Read("23"), "0");
}

// Here the result is written with a comma, 10/4 as 2,5, unlike a computed name. Spaces around the
// sign keep the text from being computed.
TEST_F(VariableStoreTest, ArithmeticValuesAreStoredComputed) {
  store.SetVariable("a", Value::String("5+10"), false);
  store.SetVariable("b", Value::String("5 + 10"), false);
  store.SetVariable("c", Value::String("10/4"), false);
  store.SetVariable("d", Value::Integer(-1), false);
  EXPECT_EQ(Read("a"), "15");
  EXPECT_EQ(Read("b"), "5 + 10");
  EXPECT_EQ(Read("c"), "2,5");
  EXPECT_EQ(Read("d"), "-1");
  // Place 3 is d: the integer -1 was stored as a string value.
  EXPECT_TRUE(store.variable_table().at(3).value.IsString());
}

TEST_F(VariableStoreTest, ClearEmptiesTheTable) {
  store.SetVariable("a", Value::String("1"), false);
  store.Clear();
  EXPECT_TRUE(store.variable_table().empty());
  EXPECT_EQ(Read("a"), "0");
  store.SetVariable("a", Value::String("x"), true);
  EXPECT_EQ(store.VariableIndex("a"), 0);
}

// An integer plus a count stays an integer. A text is converted first and may use a comma or a
// point, while the result is written with a comma: "2.5" and 1 give "3,5".
TEST(ValueArithmetic, CountsStayIntegersAndNumberTextsConvert) {
  EXPECT_TRUE(AddCount(Value::Integer(0), 3).IsInteger());
  EXPECT_EQ(AddCount(Value::Integer(0), 3).Text(), "3");
  EXPECT_EQ(AddCount(Value::String("-1"), 1).Text(), "0");
  EXPECT_EQ(AddCount(Value::String("2,5"), 1).Text(), "3,5");
  EXPECT_EQ(AddCount(Value::String("2.5"), 1).Text(), "3,5");
  try {
    AddCount(Value::String("abc"), 1);
    // Reached when nothing was thrown. The error is caught by hand because its message must name
    // the faulty text.
    FAIL();
  } catch (const QuestError& e) {
    EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Value::Real(0.1).Text(), "0,1");
  EXPECT_EQ(Value::Real(1e20).Text(), "1E20");
}

class VariableStatementsTest : public QuestTest {};

// Names in the value are replaced before it is computed: gold+10 becomes 5+10, then 15. In "b c"
// the values 1 and 2 join without the space to 12. The word hello does not survive as text; title
// reads as 0.
TEST_F(VariableStatementsTest, AssignmentsSubstituteTheirValue) {
  Load({"gold=5", "gold=gold+10", "g2 = 5", "g2 = g2 + 10", "title=hello", "b=1", "c=2", "a=b c",
        "Seven = 7"});
  EXPECT_EQ(Var("gold"), "15");
  EXPECT_EQ(Var("g2"), "15");
  EXPECT_EQ(Var("title"), "0");
  EXPECT_EQ(Var("hello"), "0");
  EXPECT_EQ(Var("a"), "12");
  EXPECT_EQ(Var("seven"), "7");
}

// The first = ends the name and later ones belong to the text. The text is still computed when it
// is plain arithmetic, 2*3 to 6, and without any = the variable gets an empty text.
TEST_F(VariableStatementsTest, InstrStoresTextAsAString) {
  Load({"instr name = John Smith", "instr eq = a = b", "instr a = 2*3", "instr empty",
        "instr #name$x = 1"});
  EXPECT_EQ(Var("name"), "John Smith");
  EXPECT_EQ(Var("eq"), "a = b");
  EXPECT_EQ(Var("a"), "6");
  EXPECT_EQ(Var("empty"), "");
  const auto& table = EngineTestAccess::variables(engine).variable_table();
  EXPECT_TRUE(table.at(EngineTestAccess::variables(engine).VariableIndex("name")).is_string);
  // The name holds a group: the length of the string variable name.
  EXPECT_EQ(Var("10x"), "1");
}

// Answers are taken in the order they were queued. The third input finds none left, counts as
// cancelled and stores an empty text. An answer that is arithmetic is stored computed, 2+2 as 4.
TEST_F(VariableStatementsTest, InputTakesAnswersThenCancels) {
  host.QueueAnswer("Vasya");
  host.QueueAnswer("2+2");
  Load({"input who", "input sum", "input nothing", "pln #%who$ #%sum$ [#%nothing$]"});
  EXPECT_EQ(Var("who"), "Vasya");
  EXPECT_EQ(Var("sum"), "4");
  EXPECT_EQ(Var("nothing"), "");
  EXPECT_EQ(Story(), "Vasya 4 []");
}

// The reverse of invkill: the counter of the key goes with the other variables, while the item
// stays held and listed.
TEST_F(VariableStatementsTest, PerkillDeletesEveryVariable) {
  Load({":start", "gold=5", "inv+ key", "perkill"});
  EXPECT_TRUE(EngineTestAccess::variables(engine).variable_table().empty());
  EXPECT_TRUE(EngineTestAccess::inventory(engine).InventoryHolds("key"));
  EXPECT_EQ(host.InventoryLines(), (std::vector<std::string>{"key"}));
}

}  // namespace
}  // namespace beresta

namespace beresta {
namespace {

// goto's bookkeeping in place leaves the table as the three stores through
// SetVariable do, whatever the three variables held, on the first visit
// and on the ones after (which read through the kept slots).
TEST(VisitCountStoreTest, InPlaceStoresAsThePlainStores) {
  struct Case {
    std::vector<std::pair<std::string, Value>> numbers, strings;  // what stands first
    std::string target;
  };
  const Value kMost = Value::Integer(std::numeric_limits<std::int64_t>::max());
  const std::vector<Case> cases = {
      {{}, {}, "hall"},
      {{{"count_hall", Value::Integer(4)}}, {{"current_loc", Value::String("a")}}, "hall"},
      {{{"count_hall", Value::Integer(4)}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("b")}},
       "hall"},
      {{{"count_hall", Value::Integer(-3)}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("")}},
       "hall"},
      {{{"count_hall", kMost}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("")}},
       "hall"},
      {{{"count_hall", Value::String("2,5")}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("")}},
       "hall"},
      {{{"current_loc", Value::Integer(5)}, {"count_hall", Value::Integer(0)}},
       {{"previous_loc", Value::String("")}},
       "hall"},
      {{{"count_hall", Value::Integer(1)}},
       {{"current_loc", Value::String("2+3")}, {"previous_loc", Value::String("")}},
       "hall"},
      {{},
       {{"current_loc", Value::String("a")},
        {"previous_loc", Value::String("")},
        {"count_hall", Value::String("abc")}},
       "hall"},
      {{{"count_1+1", Value::Integer(1)}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("")}},
       "1+1"},
      {{{"count_", Value::Integer(1)}},
       {{"current_loc", Value::String("a")}, {"previous_loc", Value::String("")}},
       ""},
  };
  for (const Case& c : cases) {
    VariableStore fast, plain;
    for (VariableStore* store : {&fast, &plain}) {
      for (const auto& [name, value] : c.numbers) store->SetVariable(name, value, false);
      for (const auto& [name, value] : c.strings) store->SetVariable(name, value, true);
    }
    VisitSlots slots;
    const std::string counter = "count_" + c.target;
    for (int visit = 0; visit < 3; ++visit) {
      fast.CountVisit(c.target, counter, slots);
      plain.CountVisitPlain(c.target, counter);
      ASSERT_EQ(fast.variable_table(), plain.variable_table())
          << "target " << c.target << ", visit " << visit;
    }
  }
}

}  // namespace
}  // namespace beresta
