#include "cli/batch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "beresta_version.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;
using testing_support::QuestTest;

CliOptions Parse(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken, because an insertion moves the strings
  // and would leave the pointers in argv dangling.
  args.insert(args.begin(), "beresta-cli");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(CliOptions, ActionsAndAnswersKeepTheirOrder) {
  const CliOptions o = Parse({"--choose", "2", "--answer", "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F",
                              "--choose", "load", "--json", "q.qst"});
  // Choices stay as text, so that "load" can stand among the numbers in the order given.
  EXPECT_EQ(o.choices, (std::vector<std::string>{"2", "load"}));
  EXPECT_EQ(o.answers, (std::vector<std::string>{"\xC2\xE0\xF1\xFF"}));  // Вася in Windows-1251
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.quest_file, "q.qst");
}

TEST(CliOptions, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"a.qst", "b.qst"},
      {"--choose", "0", "a.qst"},
      {"--choose", "-1", "a.qst"},
      {"--choose", "x", "a.qst"},
      {"--answer", "\xE2\x82\xAC\xF0\x9F\x98\x80", "a.qst"},  // no Windows-1251 byte for the emoji
      {"--bogus", "a.qst"},
      {"a.qst", "--choose"}};
  for (const auto& args : bad) EXPECT_THROW(Parse(args), UsageError) << args.size();
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  EXPECT_TRUE(Parse({"--version", "a.qst", "b.qst"}).version);
}

class CliRunTest : public QuestTest {
 protected:
  int Run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    // Emptied first, so that a test calling Run twice sees the output of the last run alone.
    out.str("");
    err.str("");
    return RunCli(Parse(std::move(args)), in, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(CliRunTest, VersionIsTheProjectsAndRunsNothing) {
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.str(), std::string("beresta ") + kPlayerVersion + "\n");
  EXPECT_EQ(out.str(), "beresta 0.3.0\n");
}

TEST_F(CliRunTest, ErrorsAreRecordedAndTheNextActionStillRuns) {
  const std::string quest =
      WriteQuest(Lines({":start", "btn bad, Bad", "btn good, Good", "end", ":bad", "pause x", "end",
                        ":good", "pln good", "end"}));
  EXPECT_EQ(Run({"--json", "--choose", "1", "--choose", "load", "--choose", "2", quest}), 1);
  const auto doc = nlohmann::json::parse(out.str());
  EXPECT_EQ(doc["errors"], nlohmann::json::array({"'x' is not a valid floating point value."}));
  // Beside each message, where it happened; the terminal form names the line.
  EXPECT_EQ(doc["error_places"],
            nlohmann::json::parse(R"([{"file":")" + quest +
                                  R"(","line":6,"location":"bad","statement":"pause x"}])"));
  EXPECT_EQ(err.str(), quest + ":6: error: 'x' is not a valid floating point value.\n");
  EXPECT_NE(doc["story"].get<std::string>().find("\r\ngood"), std::string::npos);
}

TEST_F(CliRunTest, ChoosingAMissingOrEmptyLinkIsAUsageError) {
  // "btn a" has no caption but still takes number 1, so B is number 2. Choosing B gives exit code
  // 0 although the quest has no label b.
  const std::string quest = WriteQuest(Lines({":start", "btn a", "btn b, B", "end"}));
  EXPECT_THROW(Run({"--choose", "3", quest}), UsageError);
  EXPECT_THROW(Run({"--choose", "1", quest}), UsageError);
  EXPECT_EQ(Run({"--choose", "2", quest}), 0);
}

TEST_F(CliRunTest, AnswersFeedInputThenCancel) {
  const std::string quest = WriteQuest(Lines({"input a", "input b", "pln [#%a$] [#%b$]"}));
  EXPECT_EQ(Run({"--json", "--answer", "\xD0\xAF", quest}), 0);
  const auto doc = nlohmann::json::parse(out.str());
  // The single answer goes to the first input; the second is cancelled and leaves b empty.
  EXPECT_EQ(doc["story"], "Memo2\r\n[\xD0\xAF] []");
}

TEST_F(CliRunTest, JsonKeysAreAllThere) {
  const std::string quest = WriteQuest(Lines({":start", "pln x"}));
  EXPECT_EQ(Run({"--json", quest}), 0);
  const auto doc = nlohmann::json::parse(out.str());
  for (const char* key : {"story", "bold", "selection", "links", "log", "inventory", "items",
                          "variables", "labels", "errors"})
    EXPECT_TRUE(doc.contains(key)) << key;
}

// The document is written by hand, byte by byte: it must be what a JSON
// library makes of the same values (escapes, UTF-8, sorted keys, one line).
TEST_F(CliRunTest, JsonIsWhatALibraryWritesForTheSameState) {
  // 0x98 has no character in Windows-1251 and comes out as U+FFFD, while 0xA8 becomes a two-byte
  // letter. The closing "pause x" puts an entry in the error list too, hence exit code 1.
  const std::string quest = WriteQuest(
      Lines({"pln \"a\\b\" \x01\x7f \xC0\xFF\x98\xA8 q\x08\x0C\t\x1F", "btn x\\y,\"q\"\"z\" \xE9",
             "instr s=\x1B\x85\"", "inv+ \xCF\xEE", "pause x"}));
  EXPECT_EQ(Run({"--json", quest}), 1);
  const std::string text = out.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  // Parsing and dumping again gives the library's own spelling, compact and with sorted keys, so
  // any difference in escapes, order or blanks shows up here.
  EXPECT_EQ(nlohmann::json::parse(text).dump() + "\n", text);
  EXPECT_NE(text.find("\\u0001\x7f \xD0\x90\xD1\x8F\xEF\xBF\xBD\xD0\x81 q\\b\\f\\t\\u001f"),
            std::string::npos)
      << text;
}

// Runs of plain bytes are copied whole: each kind of byte that is not plain,
// at every place of such a run, still comes out escaped or converted.
TEST_F(CliRunTest, JsonEscapesEveryKindOfByteAtEveryPlaceOfAStretch) {
  std::vector<std::string> lines;
  // Space and "~" are plain bytes at the two ends of the printable range. Offsets 0 to 16 move the
  // special byte through a run of 21 letters, so it falls on both sides of an eight-byte and a
  // sixteen-byte boundary.
  for (const char special : {'\x01', '\x1F', '"', '\\', '\x7F', '\x80', '\xC0', '\xFF', ' ', '~'})
    for (std::size_t at = 0; at < 17; ++at) {
      std::string line = "pln abcdefghijklmnopqrstu";
      // The 4 skips "pln ", which keeps the statement word whole.
      line.insert(4 + at, 1, special);
      lines.push_back(line);
    }
  EXPECT_EQ(Run({"--json", WriteQuest(Lines(lines))}), 0);
  const std::string text = out.str();
  EXPECT_EQ(nlohmann::json::parse(text).dump() + "\n", text);
}

TEST_F(CliRunTest, TerminalPlayNumbersChoicesAndFollowsThem) {
  const std::string quest = WriteQuest(
      Lines({":start", "pln Hall", "btn yard, Go out", "end", ":yard", "pln Yard", "end"}));
  // An unknown number is answered with a message and play goes on: 7 is refused, 1 goes to the
  // yard and q ends with exit code 0.
  EXPECT_EQ(Run({quest}, "7\n1\nq\n"), 0);
  EXPECT_NE(out.str().find("Hall\n[1] Go out\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Нет выбора «7»"), std::string::npos);
  EXPECT_NE(out.str().find("Yard"), std::string::npos);
}

}  // namespace
}  // namespace beresta
