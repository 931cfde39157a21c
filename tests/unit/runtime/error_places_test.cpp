// Every error of a run says where it happened: the quest, the script line,
// the location whose lines ran and the statement, whichever run raised it.
#include <gtest/gtest.h>

#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

struct PlaceCase {
  const char* name;
  std::vector<std::string> lines;
  std::optional<std::size_t> line;
  std::string location, statement;
};

TEST_F(QuestTest, AnErrorCarriesTheInnermostPlaceItPassed) {
  const PlaceCase cases[] = {
      {"prologue", {"pln a", "pause x"}, 2, "", "pause x"},
      {"second statement of a line", {":a", "pln ok & pause y & pln z"}, 2, "a", "pause y"},
      {"statement of an if branch", {":a", "if 1=1 then pln x & pause q"}, 2, "a", "pause q"},
      {"the location a proc ran",
       {":a", "proc b", "end", ":b", "pln in b", "pause w"},
       6,
       "b",
       "pause w"},
      {"after gotos", {":a", "goto b", ":b", "goto c", ":c", "inv+ 3s, x"}, 6, "c", "inv+ 3s, x"},
      {"an if inside an if", {":a", "if 1=1 then if 2=2 then pause v"}, 2, "a", "pause v"},
      {"a line too long at load", {":a", std::string(5000, 'x')}, 2, "a", ""},
      {"a location run on into", {":a", "pln a", ":b", "pause u"}, 4, "b", "pause u"},
  };
  for (const PlaceCase& c : cases) {
    const std::size_t before = host.Errors().size();
    Load(c.lines);
    ASSERT_EQ(host.Errors().size(), before + 1) << c.name;
    ASSERT_EQ(host.ErrorPlaces().size(), host.Errors().size()) << c.name;
    const ErrorPlace& place = host.ErrorPlaces().back();
    EXPECT_EQ(place.file, "test.qst") << c.name;
    EXPECT_EQ(place.line, c.line) << c.name;
    EXPECT_EQ(place.location, c.location) << c.name;
    EXPECT_EQ(place.statement, c.statement) << c.name;
  }
}

TEST_F(QuestTest, AClickedLinksErrorIsInTheLocationItReached) {
  Load({":start", "btn bad, Bad", "end", ":bad", "pln here", "pause nope", "end"});
  EXPECT_TRUE(host.Errors().empty());
  Click(0);
  ASSERT_EQ(host.ErrorPlaces().size(), 1u);
  EXPECT_EQ(host.ErrorPlaces()[0], (ErrorPlace{"test.qst", 6, "bad", "pause nope"}));
}

TEST_F(QuestTest, AFileThatCannotBeOpenedIsNamedWithoutALine) {
  Load({":a", "pln a"});
  engine.PressLoad((std::filesystem::temp_directory_path() / "no-such-quest.qst").string());
  ASSERT_EQ(host.ErrorPlaces().size(), 1u);
  EXPECT_EQ(host.ErrorPlaces()[0].file,
            (std::filesystem::temp_directory_path() / "no-such-quest.qst").string());
  EXPECT_EQ(host.ErrorPlaces()[0].line, std::nullopt);
}

TEST_F(QuestTest, AClickHandledInMidRunKeepsItsOwnPlace) {
  // The first line's messages handle a click whose run fails; the run that
  // was going on then fails at a place of its own.
  Load({":start", "btn bad, Bad", "end", ":bad", "pause inner", "end", ":go", "pln a",
        "pause outer"});
  bool clicked = false;
  host.SetMessageHook([&] {
    if (clicked) return;
    clicked = true;
    engine.ClickLink("bad");
  });
  engine.ClickLink("go");
  host.SetMessageHook(nullptr);
  ASSERT_EQ(host.ErrorPlaces().size(), 2u);
  EXPECT_EQ(host.ErrorPlaces()[0], (ErrorPlace{"test.qst", 5, "bad", "pause inner"}));
  EXPECT_EQ(host.ErrorPlaces()[1], (ErrorPlace{"test.qst", 9, "go", "pause outer"}));
}

}  // namespace
}  // namespace beresta
