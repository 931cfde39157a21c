#include "saves/save_format.h"
#include "base/limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "saves/base64.h"

namespace beresta {
namespace {

using nlohmann::json;

// Gives 256 bytes with the NUL last, so a text cut short at a NUL would lose its final byte and
// fail the comparison.
std::string AllBytes() {
  std::string all;
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  return all + std::string(1, '\0');
}

// A state with every kind of entry and every byte in its texts.
Snapshot Rich() {
  const std::string all = AllBytes();
  Snapshot s;
  s.quest_name = "q.qst";
  s.quest_file = "/tmp/" + all.substr(40, 40) + ".qst";
  s.quest_sha256 = std::string(64, 'b');
  s.script_lines = std::make_shared<const ScriptLines>(ScriptLines{":start", all, "", "pln x"});
  s.room_table = {{"start", 0}, {all, 3}};
  // Values that a loose number format would spoil: the smallest 64-bit integer, minus zero, the
  // smallest positive double, and a text that looks like a number but must stay a text.
  s.variable_table = {{"current_loc", true, Value::String("start")},
                      {"n", false, Value::Integer(std::numeric_limits<std::int64_t>::min())},
                      {"zero", false, Value::Real(-0.0)},
                      {"tiny", false, Value::Real(5e-324)},
                      {"text", false, Value::String("2,5")},
                      {all, true, Value::String(all)}};
  s.inventory_table = {{"\xCB\xE0\xEC\xEF\xE0", true}, {"x", false}};  // Лампа
  // The story is 7 + 5 + 256 = 268 bytes long, and bold runs must lie within it. Links are not
  // held to that length: the one at 99999 still loads.
  s.host.story = "Memo2\r\nabc\r\n" + all;
  s.host.bold = {{7, 3}, {12, 2}};
  s.host.selection = {7, 4};
  s.host.links = {{7, 4, "hall", true}, {99999, 0, "", false}};
  s.host.log = "Memo1\r\n0\r\n";
  s.host.inventory = {"\xCB\xE0\xEC\xEF\xE0"};
  return s;
}

SaveFile RichSave() {
  SaveFile save;
  save.quest_path = "/tmp/\xD0\xBA\xD0\xB2\xD0\xB5\xD1\x81\xD1\x82.qst";  // квест
  save.quest_sha256 = std::string(64, 'a');
  save.time = "2026-12-22T06:41:45Z";
  save.state = Rich();
  // Derives the location and last lines from the state, so the state has to be set first.
  DescribeState(save.state, save.location, save.last_lines);
  Snapshot earlier = Rich();
  earlier.variable_table.pop_back();
  // The story shrinks to 5 bytes, so the bold run at 7 and the selection must go too, or the
  // earlier state would point beyond its text. The script pointer stays shared with the present
  // state.
  earlier.host.story = "Memo2";
  earlier.host.bold.clear();
  earlier.host.selection = {0, 0};
  save.undo = {earlier, earlier};
  save.redo = {save.state};
  return save;
}

TEST(SaveFormat, EveryByteAndEveryValueComesBack) {
  const SaveFile save = RichSave();
  SaveFile read;
  std::string error;
  ASSERT_TRUE(DecodeSave(EncodeSave(save), "x.save", read, error)) << error;
  EXPECT_EQ(read.quest_path, save.quest_path);
  EXPECT_EQ(read.quest_sha256, save.quest_sha256);
  EXPECT_EQ(read.time, save.time);
  EXPECT_EQ(read.location, "start");
  EXPECT_TRUE(SameState(read.state, save.state));
  ASSERT_EQ(read.undo.size(), 2u);
  ASSERT_EQ(read.redo.size(), 1u);
  EXPECT_TRUE(SameState(read.undo[1], save.undo[1]));
  EXPECT_TRUE(SameState(read.redo[0], save.redo[0]));
  // Reals come back bit for bit, the sign of zero included.
  EXPECT_TRUE(std::signbit(read.state.variable_table[2].value.AsReal()));
  EXPECT_EQ(read.state.variable_table[3].value.AsReal(), 5e-324);
  EXPECT_TRUE(read.state.variable_table[4].value.IsString());
}

TEST(SaveFormat, StatesThatShareAScriptWriteItOnce) {
  SaveFile save = RichSave();
  // Copying a snapshot copies the pointer to its script, so only the step changed below brings a
  // second script into the file.
  save.undo = {save.state, save.state};
  save.undo[0].script_lines =
      std::make_shared<const ScriptLines>(ScriptLines{":start", "other", "", "end"});
  const json doc = json::parse(EncodeSave(save));
  EXPECT_EQ(doc["scripts"].size(), 2u);
  SaveFile read;
  std::string error;
  ASSERT_TRUE(DecodeSave(doc.dump(), "x", read, error)) << error;
  // This compares pointers, not contents: after loading, states with the same script share one
  // object again.
  EXPECT_EQ(read.state.script_lines, read.undo[1].script_lines);
  EXPECT_EQ(*read.undo[0].script_lines, (ScriptLines{":start", "other", "", "end"}));
}

TEST(SaveFormat, FaultsAreNamedAndLeaveTheTargetAsItWas) {
  const std::string good = EncodeSave(RichSave());
  // Parses the good save anew for each case, so edits never add up.
  const auto edited = [&](const std::function<void(json&)>& edit) {
    json doc = json::parse(good);
    edit(doc);
    return doc.dump();
  };
  const std::string ours = "my.save is not a save of this player";
  const std::string damaged = "my.save is damaged: ";
  // Each message is only the expected beginning of the error. Files that do not show the format's
  // name are called foreign, even when they also nest too deeply; once the name is there, the same
  // fault is called damage.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", ours},
      {"hello", ours},
      {"[]", ours},
      {"{\"a\":1}", ours},
      {std::string(100000, '[') + std::string(100000, ']'), ours},
      {"{\"format\":\"beresta-save\"," + std::string(100000, '['), damaged + "it nests deeper"},
      {good.substr(0, good.size() / 2), damaged + "it is not complete JSON (at byte "},
      {good.substr(0, good.size() - 3), damaged + "it is not complete JSON"},
      {"{\"format\":\"beresta-save\",\"version\":1" + std::string(400, '9') + "}",
       damaged + "[json.exception.out_of_range"},
      {edited([](json& d) { d["format"] = "other-player"; }), ours},
      {edited([](json& d) { d["version"] = 2; }),
       ours + ": it is of format version 2, written by a newer player; this one reads version 1"},
      {edited([](json& d) { d["version"] = "1"; }), damaged + "version is not a whole number"},
      {edited([](json& d) { d["version"] = 0; }), damaged + "version is 0, outside 1.."},
      {edited([](json& d) { d.erase("version"); }), damaged + "the file has no \"version\""},
      {edited([](json& d) { d.erase("redo"); }), damaged + "the file has no \"redo\""},
      {edited([](json& d) { d["quest"]["sha256"] = 5; }), damaged + "quest.sha256 is not a text"},
      {edited([](json& d) { d["scripts"][0][1] = "@@@@"; }),
       damaged + "scripts[0][1] is not valid base64"},
      {edited([](json& d) { d["state"]["script"] = 7; }),
       damaged + "state.script is 7, outside 0..0"},
      {edited([](json& d) { d["state"]["labels"][1][1] = 4; }),
       damaged + "state.labels[1] line is 4, outside 0..3"},
      {edited([](json& d) { d["state"]["variables"][0].erase(0); }),
       damaged + "state.variables[0] is not a list of 3 entries"},
      {edited([](json& d) { d["state"]["variables"][1][0] = d["state"]["variables"][0][0]; }),
       damaged + "state.variables[1] repeats the name of an earlier variable"},
      {edited([](json& d) { d["state"]["variables"][1][1] = 1; }),
       damaged + "state.variables[1] string flag is not true or false"},
      {edited([](json& d) {
         // A value is stored as a list of its kind and its content, and "q" is no known kind.
         d["state"]["variables"][1][2] = {"q", 1};
       }),
       damaged + "state.variables[1] value has an unknown kind \"q\""},
      {edited([](json& d) { d["state"]["variables"][2][2][1] = "80000000"; }),
       damaged + "state.variables[2] value is not 16 hex digits"},
      {edited([](json& d) { d["state"]["variables"][1][2][1] = 1.5; }),
       damaged + "state.variables[1] value is not a whole number"},
      {edited([](json& d) { d["state"]["variables"][1][2][1] = 18446744073709551615u; }),
       damaged + "state.variables[1] value is out of range"},
      {edited([](json& d) { d["state"]["items"][1][0] = Base64Encode("\xEB\xE0\xEC\xEF\xE0"); }),
       damaged + "state.items[1] repeats the name of an earlier item"},
      {edited([](json& d) { d["state"]["story"] = 12; }), damaged + "state.story is not a text"},
      {edited([](json& d) { d["undo"][0]["quest_sha256"] = false; }),
       damaged + "undo[0].quest_sha256 is not a text"},
      {edited([](json& d) {
         // The start may be as large as the story's 268 bytes, but no larger.
         d["state"]["bold"][0] = {270, 1};
       }),
       damaged + "state.bold[0] start is 270, outside 0..268"},
      {edited([](json& d) {
         // From 260 only 268 - 260 = 8 bytes are left, so 9 is one too many.
         d["state"]["bold"][0] = {260, 9};
       }),
       damaged + "state.bold[0] length is 9, outside 1..8"},
      {edited([](json& d) {
         // An empty bold run is refused as well; from 7 the longest would be 268 - 7 = 261.
         d["state"]["bold"][0] = {7, 0};
       }),
       damaged + "state.bold[0] length is 0, outside 1..261"},
      {edited([](json& d) {
         d["state"]["selection"] = {-1, 0};
       }),
       damaged + "state.selection start is -1"},
      {edited([](json& d) { d["state"]["links"][0][0] = -5; }),
       damaged + "state.links[0] start is -5"},
      {edited([](json& d) { d["state"]["links"][0][1] = 2147483648LL; }),
       damaged + "state.links[0] length is 2147483648"},
      {edited([](json& d) { d["state"]["inventory"] = "x"; }),
       damaged + "state.inventory is not a list"},
      {edited([](json& d) { d["undo"][1] = 3; }), damaged + "undo[1] is not an object"},
      {edited([](json& d) { d["redo"][0].erase("log"); }), damaged + "redo[0] has no \"log\""},
  };
  for (const auto& c : cases) {
    // The target starts out filled, so a decoder that wrote into it before finding the fault would
    // be noticed below.
    SaveFile target = RichSave();
    std::string error;
    EXPECT_FALSE(DecodeSave(c.text, "my.save", target, error)) << c.message;
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    EXPECT_TRUE(SameState(target.state, Rich()));
    EXPECT_EQ(target.undo.size(), 2u);
  }
}

// The player's version is kept for people; a save from before it was kept
// still loads, and a damaged one is refused like any other field.
TEST(SaveFormat, ThePlayersVersionIsKeptBesideTheFormatsVersion) {
  const std::string good = EncodeSave(RichSave());
  json doc = json::parse(good);
  EXPECT_EQ(doc["player"], kPlayerVersion);
  EXPECT_EQ(doc["version"], kSaveFormatVersion);
  SaveFile read;
  std::string error;
  ASSERT_TRUE(DecodeSave(good, "x", read, error)) << error;
  EXPECT_EQ(read.player, kPlayerVersion);

  doc.erase("player");
  read = SaveFile();
  ASSERT_TRUE(DecodeSave(doc.dump(), "old.save", read, error)) << error;
  EXPECT_EQ(read.player, "");
  EXPECT_TRUE(SameState(read.state, Rich()));

  doc["player"] = 3;
  EXPECT_FALSE(DecodeSave(doc.dump(), "my.save", read, error));
  EXPECT_EQ(error, "my.save is damaged: player is not a text");
}

// The first bytes tell a save from a quest, as the window and the desktop's
// file types do.
TEST(SaveFormat, ASaveIsKnownByItsFirstBytes) {
  const std::string save = EncodeSave(RichSave());
  const struct {
    std::string head;
    bool save;
  } cases[] = {
      {save, true},
      {save.substr(0, kSaveHeadBytes), true},
      {save.substr(0, 24), true},  // {"format":"beresta-save" and no more
      {save.substr(0, 23), false},
      {"", false},
      {" \r\n{ \"format\" :\t\"beresta-save\",\n", true},
      {":start\r\npln {\"format\":\"beresta-save\"}", false},
      {"{\"version\":1,\"format\":\"beresta-save\"}", false},
      {std::string(kSaveHeadBytes, ' ') + save, false},
      {":start\r\npln \xCF\xF0\xE8\xE2\xE5\xF2\r\nend\r\n", false},  // Привет
      {"{\"format\":\"other-save\"}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeSave(c.head), c.save) << c.head.substr(0, 40);
}

TEST(SaveFormat, TheLogIsCutToItsLastMebibyteAtALineStart) {
  std::string log = "Memo1\r\n";
  // Each line is far shorter than 100 bytes, so moving the cut forward to the next line start
  // costs less than the 100 bytes allowed below.
  for (int i = 0; log.size() < 3 * limits::kSavedLogBytes; ++i)
    log += std::to_string(i) + " pln x\r\n";
  const std::string kept = SavedLog(log);
  EXPECT_LE(kept.size(), limits::kSavedLogBytes);
  EXPECT_GT(kept.size(), limits::kSavedLogBytes - 100);
  EXPECT_EQ(log.substr(log.size() - kept.size()), kept);
  // The byte just before the kept part ends a line, so the kept part begins with a whole one.
  EXPECT_EQ(log[log.size() - kept.size() - 1], '\n');
  EXPECT_EQ(SavedLog("Memo1\r\n0\r\n"), "Memo1\r\n0\r\n");
  // One endless line is cut anywhere rather than kept whole.
  EXPECT_EQ(SavedLog(std::string(2 * limits::kSavedLogBytes, 'x')).size(), limits::kSavedLogBytes);
}

TEST(SaveFormat, TheDescriptionNamesTheLocationAndTheLastLines) {
  Snapshot s = Rich();
  // The description takes the last three lines that are not empty, so the blank line is skipped
  // and "one" is left out. They are joined by plain line feeds, and the Windows-1251 word comes
  // out as UTF-8.
  s.host.story = "Memo2\r\none\r\n\r\ntwo\r\nthree\r\n\xCB\xE0\xEC\xEF\xE0\r\n";
  std::string location, last;
  DescribeState(s, location, last);
  EXPECT_EQ(location, "start");
  EXPECT_EQ(last, "two\nthree\n\xD0\x9B\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0");
}

}  // namespace
}  // namespace beresta
