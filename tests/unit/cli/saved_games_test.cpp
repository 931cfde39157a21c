// beresta-cli's saved games: --save, --restore, --choose undo and redo, and
// the terminal player's commands.
#include "cli/saved_games.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "cli/batch.h"
#include "support/generated_game.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Lines;

class CliSaves : public testing_support::QuestTest {
 protected:
  // Runs beresta-cli with the arguments; returns the exit status.
  int Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "beresta-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::istringstream in(input);
    out.str("");
    err.str("");
    return RunCli(ParseOptions(static_cast<int>(argv.size()), argv.data()), in, out, err);
  }
  // The --json state of a run, less the messages of its own error boxes
  // (a restored game has not shown the boxes of the run it was saved from).
  json State(std::vector<std::string> args) {
    args.insert(args.begin(), "--json");
    Run(args);
    json state = json::parse(out.str());
    state.erase("errors");
    state.erase("error_places");
    return state;
  }
  std::string SavePath(const std::string& name = "game.save") {
    return fs::path(WriteQuest("", name + ".dir")).parent_path() / name;
  }
  static std::vector<std::string> Choose(const std::vector<std::string>& actions, std::size_t from,
                                         std::size_t to) {
    std::vector<std::string> args;
    for (std::size_t i = from; i < to; ++i) args.insert(args.end(), {"--choose", actions[i]});
    return args;
  }
  // For every split of the actions: 1..k, --save, then --restore, k+1..n
  // gives the state of 1..n.
  void ExpectEverySplitRoundTrips(const std::string& quest,
                                  const std::vector<std::string>& actions) {
    std::vector<std::string> whole = Choose(actions, 0, actions.size());
    whole.push_back(quest);
    const json expected = State(whole);
    const std::string save = SavePath();
    for (std::size_t k = 0; k <= actions.size(); ++k) {
      std::vector<std::string> first = Choose(actions, 0, k);
      first.insert(first.end(), {"--save", save, quest});
      State(first);
      std::vector<std::string> second = {"--restore", save};
      const std::vector<std::string> rest = Choose(actions, k, actions.size());
      second.insert(second.end(), rest.begin(), rest.end());
      EXPECT_EQ(State(second), expected) << quest << ", split " << k;
    }
  }

  std::ostringstream out, err;
};

TEST_F(CliSaves, EverySplitOfTheFixturesActionsRoundTrips) {
  for (const auto& entry : fs::directory_iterator(BERESTA_QUESTS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream spec_file(entry.path());
    const json spec = json::parse(spec_file);
    std::vector<std::string> actions;
    bool answers = false;
    // A spec without "args" counts as one with an empty list.
    const json args = spec.value("args", json::array());
    // Stops one short of the end because the value after an option is read, and i + 1 keeps an
    // empty list from wrapping below zero. From ["--choose", "2", "--json"] it takes the action
    // "2".
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] == "--choose") actions.push_back(args[i + 1]);
      if (args[i] == "--answer") answers = true;
    }
    // Answers for the input box are queued for the whole run, not saved.
    if (answers) continue;
    // Puts splits around a reload and its undo as well. A save taken right after an undo must also
    // carry what the following redo needs, or the states differ.
    actions.insert(actions.end(), {"load", "undo", "redo", "undo"});
    fs::path quest = entry.path();
    ExpectEverySplitRoundTrips(quest.replace_extension(".qst").string(), actions);
  }
}

TEST_F(CliSaves, EverySplitOfGeneratedGamesRoundTrips) {
  // A fixed seed makes the same games each time. The generator is shared by the quests and the
  // choice of actions, so an added or moved draw changes all that follow.
  std::mt19937 rng(1222);
  for (int q = 0; q < 8; ++q) {
    const std::string quest =
        WriteQuest(Lines(testing_support::GenerateQuest(rng)), "g" + std::to_string(q) + ".qst");
    ExpectEverySplitRoundTrips(quest, testing_support::PlayableActions(quest, rng, 7));
  }
}

TEST_F(CliSaves, UndoTakesAChoiceBackAndRedoBringsItAgain) {
  const std::string quest = WriteQuest(Lines({":start", "pln Hall", "btn yard, Out", "end", ":yard",
                                              "inv+ lamp", "gold=3", "btn start, Back", "end"}));
  const json none = State({quest});
  const json chosen = State({"--choose", "1", quest});
  // Without a visible effect of the choice, the comparisons below would hold even if undo and redo
  // did nothing.
  ASSERT_NE(none, chosen);
  EXPECT_EQ(State({"--choose", "1", "--choose", "undo", quest}), none);
  EXPECT_EQ(State({"--choose", "1", "--choose", "undo", "--choose", "redo", quest}), chosen);
  // The load itself is undone too, back to the window as it was created.
  EXPECT_EQ(State({"--choose", "undo", quest})["story"], "Memo2");
  // Nothing has been undone, so there is nothing to redo. In the next case the first undo takes
  // back the load and the second finds nothing left.
  EXPECT_THROW(Run({"--choose", "redo", quest}), UsageError);
  EXPECT_THROW(Run({"--choose", "undo", "--choose", "undo", quest}), UsageError);
}

TEST_F(CliSaves, ABadSaveIsAnErrorAndNothingRuns) {
  const std::string quest = WriteQuest(Lines({":start", "pln Hall", "btn start, Again", "end"}));
  const std::string save = SavePath();
  ASSERT_EQ(Run({"--choose", "1", "--save", save, quest}), 0);
  std::string good;
  {
    std::ifstream in(save, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string cut = SavePath("cut.save");
  std::ofstream(cut, std::ios::binary) << good.substr(0, good.size() / 2);
  const std::string foreign = SavePath("foreign.save");
  std::ofstream(foreign, std::ios::binary) << "{\"format\":\"other\"}";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {cut, cut + " повреждено: это не законченный JSON"},
      {foreign, foreign + " — не сохранение этого проигрывателя"},
      {SavePath("none.save"),
       "не удаётся восстановить " + SavePath("none.save") + ": No such file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run({"--json", "--restore", c.file, "--choose", "1", quest}), 1) << c.file;
    const json state = json::parse(out.str());
    EXPECT_EQ(state["story"], "Memo2");
    EXPECT_EQ(state["variables"], json::array());
    ASSERT_EQ(state["errors"].size(), 1u);
    EXPECT_EQ(state["errors"][0].get<std::string>().substr(0, c.message.size()), c.message);
    EXPECT_EQ(err.str().substr(0, c.message.size()), c.message);
  }
  // A save that cannot be written is an error too; the state is printed.
  EXPECT_EQ(Run({"--json", "--save", SavePath("no/such/folder.save"), quest}), 1);
  EXPECT_NE(err.str().find("не удаётся сохранить"), std::string::npos);
}

TEST_F(CliSaves, TheQuestBesideASaveIsWhatLoadLoads) {
  const std::string first = WriteQuest(Lines({":start", "pln First", "end"}), "first.qst");
  const std::string second = WriteQuest(Lines({":start", "pln Second", "end"}), "second.qst");
  const std::string save = SavePath();
  ASSERT_EQ(Run({"--save", save, "--json", first}), 0);
  // The first "First" comes from the save, the second from loading again. With another quest
  // named, the restored story stays and only the load uses the new file.
  EXPECT_EQ(State({"--restore", save, "--choose", "load"})["story"], "Memo2\r\nFirst\r\nFirst");
  EXPECT_EQ(State({"--restore", save, "--choose", "load", second})["story"],
            "Memo2\r\nFirst\r\nSecond");
}

TEST_F(CliSaves, OptionsOfTheSaves) {
  const auto parse = [](std::vector<std::string> args) {
    args.insert(args.begin(), "beresta-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
  };
  const CliOptions o = parse({"--restore", "in.save", "--choose", "undo", "--choose", "redo",
                              "--save", "out.save", "--json"});
  EXPECT_EQ(o.restore_file, "in.save");
  EXPECT_EQ(o.save_file, "out.save");
  // The quest may be left out when a save is restored. With --save alone it may not, as a case
  // below shows.
  EXPECT_EQ(o.quest_file, "");
  EXPECT_EQ(o.choices, (std::vector<std::string>{"undo", "redo"}));
  EXPECT_EQ(parse({"--restore", "in.save", "q.qst"}).quest_file, "q.qst");
  EXPECT_THROW(parse({"--restore", "in.save", "a.qst", "b.qst"}), UsageError);
  EXPECT_THROW(parse({"--save", "out.save"}), UsageError);
  // "back" is not an action, and it is refused while parsing, before any quest is opened.
  EXPECT_THROW(parse({"--choose", "back", "q.qst"}), UsageError);
}

TEST_F(CliSaves, TheTerminalPlayerSavesWhereThePlayerQuitsAndRestoresFromASave) {
  const std::string quest = WriteQuest(Lines({":start", "pln Hall", "btn yard, Out", "end", ":yard",
                                              "pln Yard", "btn start, Back", "end"}));
  const std::string save = SavePath();
  EXPECT_EQ(Run({"--save", save, quest}, "1\nq\n"), 0);
  EXPECT_EQ(State({"--restore", save})["story"], "Memo2\r\nHall\r\nOut\r\nYard\r\nBack");
  EXPECT_EQ(Run({"--restore", save}, "u\nq\n"), 0);
  // The restored game's turns are not known: undo shows its story whole.
  EXPECT_EQ(out.str(), "Memo2\nHall\nOut\nYard\n[1] Back\n> \nMemo2\nHall\n[1] Out\n> ");
  EXPECT_EQ(Run({"--restore", save + ".none"}, "q\n"), 1);
  EXPECT_NE(err.str().find("Ошибка: не удаётся восстановить"), std::string::npos);
}

// A path is the system's UTF-8 text, and the error that names it reads as
// the path reads.
TEST_F(CliSaves, ErrorsNameACyrillicPathAsItIs) {
  const std::string quest = WriteQuest(Lines({":start", "btn start, Снова", "end"}));
  const std::string folder = fs::path(SavePath()).parent_path().string() + "/нет";
  EXPECT_EQ(Run({"--save", folder + "/игра.bsave", quest}, "q\n"), 1);
  EXPECT_NE(err.str().find("Ошибка: не удаётся сохранить " + folder + "/игра.bsave: "),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Run({"--restore", folder + "/игра.bsave"}, "q\n"), 1);
  EXPECT_NE(err.str().find("Ошибка: не удаётся восстановить " + folder + "/игра.bsave: "),
            std::string::npos)
      << err.str();
}

TEST_F(CliSaves, TerminalCommands) {
  const std::string quest = WriteQuest(Lines({":start", "pln Hall", "btn yard, Out", "end", ":yard",
                                              "pln Yard", "btn start, Back", "end"}));
  const std::string save = SavePath();
  const std::string input = "1\nu\nr\nsave " + save + "\n1\nrestore " + save + "\nrestore " + save +
                            ".none\nrestart\nu\nr\nr\nsave\nhelp\nq\n";
  EXPECT_EQ(Run({quest}, input), 0);
  // Undo and redo show the turn they come back to; after restore and
  // restart, and where the turn is not known, the story is shown from its
  // start. Turns stand apart by a blank line.
  const std::string hall = "\nMemo2\nHall\n[1] Out\n";
  const std::string yard = "\nMemo2\nHall\nOut\nYard\n[1] Back\n";
  EXPECT_EQ(out.str(), hall.substr(1) + "> \nYard\n[1] Back\n" +                    // 1
                           "> " + hall +                                            // u
                           "> \nYard\n[1] Back\n" +                                 // r
                           "> Сохранено: " + save + "\n" + "> \nHall\n[1] Out\n" +  // 1
                           "> Восстановлено: " + save + "\n" + yard + "> " +        // restore .none
                           "> " + hall +                                            // restart
                           "> " + yard +  // u: the restart undone
                           "> " + hall +  // r
                           "> Возвращать нечего.\n" + "> Куда сохранить? save ФАЙЛ\n" +
                           "> Команды: номер — выбрать ссылку, i — инвентарь, help — команды, q — "
                           "выход.\n" +
                           std::string(MessageText(Message::kSessionHelp, Language::kRussian)) +
                           "> ");
  // Errors go to standard error, as the story does not.
  EXPECT_EQ(err.str(),
            "Ошибка: не удаётся восстановить " + save + ".none: No such file or directory\n");
  // A save that fails says why there too.
  const std::string folder = fs::path(save).parent_path().string();
  EXPECT_EQ(Run({quest}, "save " + folder + "\nq\n"), 0);
  EXPECT_EQ(out.str(), hall.substr(1) + "> > ");
  EXPECT_NE(err.str().find("Ошибка: не удаётся сохранить " + folder + ": не удаётся заменить"),
            std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace beresta

namespace beresta {
namespace {

TEST_F(CliSaves, ReplayOnMakesASavesMovesAgainOnTheQuestsNewText) {
  const std::string quest =
      WriteQuest(Lines({":start", "btn hall, In", "end", ":hall", "input name",
                        "pln Hello #%name$.", "btn yard, Out", "end", ":yard", "pln Yard."}));
  const std::string save = SavePath();
  ASSERT_EQ(
      Run({"--json", "--answer", "Ivan", "--choose", "1", "--choose", "1", "--save", save, quest}),
      0);
  WriteQuest(Lines({":start", "btn hall, In", "end", ":hall", "input name",
                    "pln Good day, #%name$.", "btn yard, Out", "end", ":yard", "pln Yard!"}));
  ASSERT_EQ(Run({"--json", "--replay-on", quest, save}), 0) << err.str();
  json state = json::parse(out.str());
  EXPECT_EQ(state["story"], "Memo2\r\nIn\r\nGood day, Ivan.\r\nOut\r\nYard!");
  // A move the new text no longer allows: an error that says which, and the
  // game where the replay stopped.
  WriteQuest(Lines({":start", "btn lobby, Inside", "end", ":lobby", "pln Hall."}));
  EXPECT_EQ(Run({"--json", "--replay-on", quest, save}), 1);
  state = json::parse(out.str());
  EXPECT_EQ(state["errors"], json::array({"Ход 2 из 3 («In») сделать нельзя: в новом тексте нет "
                                          "этой ссылки."}));
  EXPECT_EQ(state["story"], "Memo2\r\nInside");
  EXPECT_THROW(Run({"--replay-on", quest}), UsageError);
}

}  // namespace
}  // namespace beresta
