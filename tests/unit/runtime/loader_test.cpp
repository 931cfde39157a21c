#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "base/quest_error.h"
#include "runtime/engine.h"
#include "runtime/quest_file.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;
using testing_support::QuestTest;

class LoaderTest : public QuestTest {
 protected:
  std::vector<std::string> LabelNames() const {
    std::vector<std::string> names;
    for (const room& r : engine.room_table())
      names.push_back(r.name + "@" + std::to_string(r.line));
    return names;
  }
};

TEST_F(LoaderTest, LogsLineNumbersThenEachLineRun) {
  Load({":start", "pln Hello", "end"});
  EXPECT_EQ(host.Log(), "Memo1\r\n0\r\n1\r\n2\r\n:start\r\npln Hello\r\nend");
  EXPECT_EQ(host.StoryText(), "Memo2\r\nHello");
  EXPECT_EQ(Var("current_loc"), "start");
  EXPECT_EQ(Var("previous_loc"), "");
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(LoaderTest, LabelNamesKeepCaseAndInnerBlanks) {
  // One colon and the blanks at both ends go; the rest is the name, further colons and & included.
  // A lone colon makes a label with an empty name, and a colon later in the line makes none.
  Load({"  :  Start  ", "\t: Dark  Forest ", ":shop & pln x", ":a:b", "pln", ":", "x :y"});
  EXPECT_EQ(LabelNames(), (std::vector<std::string>{"Start@0", "Dark  Forest@1", "shop & pln x@2",
                                                    "a:b@3", "@5"}));
  EXPECT_EQ(Var("current_loc"), "Start");
  // Running over the ":shop & pln x" line runs its second statement.
  EXPECT_EQ(Story(), "x\r\n");
}

// A load tells most lines from a label by their first bytes; the lines
// where those bytes do not tell (a quote in front, a line too long) are cut
// (a NUL ends the quest's text before it is cut into lines). Both must find the labels the plain
// load finds, by every cut.
TEST(LoaderLabels, FirstBytesFindTheLabelsTheCutFinds) {
  const std::vector<std::string> lines = {
      ":a",  "  :b",    "\t\x01:c", "\"\":d", "\"\" :e", "\"x\":f", "\":g", " \"\"\"\" :h",
      "-:i", "x:j",     "1:k",      "\xC0:l", ":",       "   ",     "",     "\x7F:m",
      "&:n", "pln : o", "\"\""};
  std::string quest = Lines(lines);
  quest += std::string(4096, ' ') + ":r\r\n";  // too long: the load stops here
  std::vector<r_rooms> tables;
  std::vector<std::vector<std::string>> errors;
  for (const bool fast : {true, false}) {
    HeadlessHost host;
    Engine engine(host, EngineOptions{.fast_paths = fast});
    engine.LoadQuestText(quest, "labels.qst");
    tables.push_back(engine.room_table());
    errors.push_back(host.Errors());
  }
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(errors[0], errors[1]);
  std::string names;
  for (const room& r : tables[0]) names += r.name + "@" + std::to_string(r.line) + " ";
  // An empty quoted text makes no token, a quote of quotes does.
  EXPECT_EQ(names, "a@0 b@1 c@2 d@3 e@4 @12 ");
  EXPECT_EQ(errors[0], std::vector<std::string>{"Line too long on line 1."});
}

TEST_F(LoaderTest, RunsOnPastLabelsUntilEnd) {
  Load({"pln prologue", ":first", "pln one", ":second", "pln two", "end", "pln never"});
  EXPECT_EQ(Story(), "prologue\r\none\r\ntwo");
  // Walking over :second is not a visit: the load records the first label, and only a jump would
  // change that.
  EXPECT_EQ(Var("current_loc"), "first");
}

TEST_F(LoaderTest, WithoutLabelsRunsToFirstEndAndLeavesLocationEmpty) {
  Load({"pln a", "", "pln b", "end", "pln c"});
  EXPECT_EQ(Story(), "a\r\nb");
  EXPECT_EQ(Var("current_loc"), "");
  // An empty line adds just a line break to the log, so the next line
  // lands right below it.
  EXPECT_NE(host.Log().find("\r\npln a\r\npln b\r\nend\r\n"), std::string::npos);
}

TEST_F(LoaderTest, EmptyFileLogsAndRunsNothing) {
  engine.LoadQuestText("", "test.qst");
  EXPECT_EQ(host.Log(), "Memo1");
  EXPECT_EQ(host.StoryText(), "Memo2");
  EXPECT_TRUE(engine.room_table().empty());
  EXPECT_EQ(Var("current_loc"), "");
  EXPECT_EQ(Var("previous_loc"), "");
}

TEST_F(LoaderTest, LineBreaksOfEveryKindAndNul) {
  engine.LoadQuestText("a\nb\r\nc\rd", "test.qst");
  EXPECT_EQ(engine.script_lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // LF then CR are two breaks with an empty line between them, whereas CR LF is one. A break at
  // the very end starts no further line.
  engine.LoadQuestText("a\n\rb\n", "test.qst");
  EXPECT_EQ(engine.script_lines(), (std::vector<std::string>{"a", "", "b"}));
  // The length is given because the literal holds a NUL, where the constructor would otherwise
  // stop: 7 + 5 + 1 + 2 + 5 = 20 bytes.
  engine.LoadQuestText(std::string("pln a\r\npln b\0\r\npln c", 20), "test.qst");
  EXPECT_EQ(engine.script_lines(), (std::vector<std::string>{"pln a", "pln b"}));
  engine.LoadQuestText("\r\n\r\n", "test.qst");
  EXPECT_EQ(engine.script_lines(), (std::vector<std::string>{"", ""}));
}

// Read as Windows-1251, the byte order mark is three bytes of the first
// line, which then is no label; by default it marks the file as UTF-8 and
// goes.
TEST_F(LoaderTest, ByteOrderMarkBelongsToTheFirstLine) {
  engine.SetQuestEncoding(QuestEncoding::kCp1251);
  engine.LoadQuestText("\xEF\xBB\xBF:start\r\npln x\r\n", "test.qst");
  EXPECT_TRUE(engine.room_table().empty());
  EXPECT_EQ(engine.script_lines()[0], "\xEF\xBB\xBF:start");
  engine.SetQuestEncoding(QuestEncoding::kAuto);
  engine.LoadQuestText("\xEF\xBB\xBF:start\r\npln x\r\n", "test.qst");
  ASSERT_EQ(engine.room_table().size(), 1u);
  EXPECT_EQ(engine.script_lines()[0], ":start");
}

TEST_F(LoaderTest, LoadingTwiceKeepsStoryAndVariables) {
  const std::string path =
      WriteQuest(Lines({":start", "pln Hi", "btn next, Next", "end", ":next", "gold=5", "end"}));
  engine.PressLoad(path);
  // The click empties the links, so the one counted at the end comes from the second load. It also
  // stores a visit, of which the reload keeps count_next but clears previous_loc.
  Click(0);
  EXPECT_EQ(Var("previous_loc"), "start");
  engine.PressLoad(path);
  EXPECT_EQ(Story(), "Hi\r\nNext\r\nHi\r\nNext");
  EXPECT_EQ(Var("gold"), "5");
  EXPECT_EQ(Var("count_next"), "1");
  EXPECT_EQ(Var("previous_loc"), "");
  EXPECT_EQ(Var("current_loc"), "start");
  EXPECT_EQ(engine.room_table().size(), 2u);
  // The old link stays in the list beside the new one.
  EXPECT_EQ(host.LinkList().size(), 1u);
}

TEST_F(LoaderTest, LineOf4095BytesLoadsAnd4096StopsTheLoad) {
  Load({":start", "pln " + std::string(4091, 'x'), "end"});
  EXPECT_TRUE(host.Errors().empty());
  EXPECT_EQ(Story().size(), 4091u);

  QuestTest::host.Errors();
  HeadlessHost h2;
  Engine e2(h2);
  e2.LoadQuestText(Lines({":start", "pln a", std::string(4096, 'y'), ":late", "pln b"}),
                   "long.qst");
  EXPECT_EQ(h2.Errors(), (std::vector<std::string>{"Line too long on line 1."}));
  // The split is done before the lines are gone through, so all five are there. The pass stopped
  // at the long one, index 2: that line got its number in the log, but :late behind it never
  // became a label and nothing ran.
  EXPECT_EQ(e2.script_lines().size(), 5u);
  ASSERT_EQ(e2.room_table().size(), 1u);
  EXPECT_EQ(EngineTestAccess::variables(e2).ValueOf("current_loc").Text(), "");
  EXPECT_EQ(h2.StoryText(), "Memo2");
  EXPECT_EQ(h2.Log(), "Memo1\r\n0\r\n1\r\n2");
}

TEST_F(LoaderTest, MissingFileOrDirectoryChangesOnlyLocationVariables) {
  Load({":start", "pln Hi", "end"});
  const auto lines = engine.script_lines();
  const std::string dir = std::filesystem::path(WriteQuest("")).parent_path().string();
  engine.PressLoad(dir + "/nowhere.qst");
  engine.PressLoad(dir);
  ASSERT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(host.Errors()[0],
            "Cannot open file \"" + dir + "/nowhere.qst\". No such file or directory.");
  EXPECT_EQ(host.Errors()[1], "Cannot open file \"" + dir + "\". Is a directory.");
  EXPECT_EQ(engine.script_lines(), lines);
  EXPECT_EQ(engine.room_table().size(), 1u);
  EXPECT_EQ(Var("current_loc"), "");
  EXPECT_EQ(Story(), "Hi");
}

TEST_F(LoaderTest, RelativeNameIsReportedWithItsAbsolutePath) {
  // The path is made absolute and its dots are resolved as text, so no-such-dir needn't exist.
  engine.PressLoad("no-such-dir/../missing.qst");
  ASSERT_EQ(host.Errors().size(), 1u);
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(host.Errors()[0],
            "Cannot open file \"" + cwd + "/missing.qst\". No such file or directory.");
}

TEST_F(LoaderTest, PathInTheMessageIsWindows1251LikeAllText) {
  const std::string dir = std::filesystem::path(WriteQuest("")).parent_path().string();
  engine.PressLoad(dir + "/\xD0\xBA\xD0\xB2\xD0\xB5\xD1\x81\xD1\x82.qst");  // квест.qst in UTF-8
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_NE(host.Errors()[0].find("/\xEA\xE2\xE5\xF1\xF2.qst\""), std::string::npos)
      << host.Errors()[0];
}

TEST_F(LoaderTest, BinaryBytesLoadWithoutHarm) {
  // 37 and 255 share no factor, so each round yields every byte from 1 to 255 once, in an order
  // that shifts with the round. NUL is left out because it would end the text there.
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>((b * 37 + round) % 255 + 1);
  engine.LoadQuestText(bytes, "test.qst");
  EXPECT_LE(host.Errors().size(), 1u);
}

// Paths that name no regular file fail at once, without blocking in the open
// (a FIFO with no writer would) and without reading an endless device.
TEST_F(LoaderTest, NoRegularFileFailsAtOnce) {
  Load({":start", "pln Hi", "end"});
  const auto lines = engine.script_lines();
  const std::string dir = std::filesystem::path(WriteQuest("")).parent_path().string();
  const std::string fifo = dir + "/fifo.qst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket_path = dir + "/socket.qst";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strcpy below has no bound of its own, so the length is checked here; it must be less than the
  // array, since the closing NUL needs a place too.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const std::string& path : {fifo, socket_path, std::string("/dev/zero")}) {
    engine.PressLoad(path);
    EXPECT_EQ(host.Errors().back(), "Cannot open file \"" + path + "\". Not a regular file.");
  }
  ::close(sock);
  EXPECT_EQ(host.Errors().size(), 3u);
  EXPECT_EQ(engine.script_lines(), lines);
  EXPECT_EQ(Story(), "Hi");
}

struct SizeCase {
  std::string bytes;
  std::vector<std::string> lines;  // empty with `refused`
  bool refused;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.bytes.size() << " bytes from " << ::testing::PrintToString(c.bytes.substr(0, 16));
}

// Adds WithParamInterface and not TestWithParam, since LoaderTest already brings testing::Test and
// a second copy of that base would be ambiguous.
class QuestFileSize : public LoaderTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(QuestFileSize, TextEndsAtItsFirstNulAndMayNotPassTheBound) {
  const std::string path = WriteQuest(GetParam().bytes);
  try {
    // An exception skips both checks in this block, so a refusal that fails to come is caught by
    // the second. The bound is 1 << 20 = 1048576 bytes.
    EXPECT_EQ(SplitQuestLines(ReadQuestFile(path, 1 << 20)), GetParam().lines);
    EXPECT_FALSE(GetParam().refused);
  } catch (const QuestError& e) {
    EXPECT_TRUE(GetParam().refused);
    EXPECT_EQ(std::string(e.what()), "Quest file \"" + path + "\" is larger than 1 MiB");
  }
}

// With no break in it this is a single line. It passes the split whole, as the limit of 4095 bytes
// a line is applied later, by the load.
const std::string kMiB(std::size_t{1} << 20, 'a');

INSTANTIATE_TEST_SUITE_P(
    Sizes, QuestFileSize,
    ::testing::Values(SizeCase{kMiB, {kMiB}, false}, SizeCase{kMiB + "b", {}, true},
                      // The text ends at the first NUL...
                      SizeCase{"pln x\r\n" + std::string(1, '\0') + "pln y", {"pln x"}, false},
                      SizeCase{std::string(1, '\0') + kMiB.substr(1), {}, false},
                      // ...but the file's size is checked first: a file past the
                      // bound is refused whatever it holds (a sparse file of
                      // zeros is not an empty quest).
                      SizeCase{"pln x\r\n" + std::string(1, '\0') + kMiB, {}, true},
                      SizeCase{std::string(1, '\0') + kMiB + kMiB, {}, true}));

}  // namespace
}  // namespace beresta
