// Transcripts: the story as plain text with the choices marked, written
// whole or not at all.
#include "host/transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/batch.h"
#include "support/quest_bytes.h"

namespace beresta {
namespace {

TEST(Transcript, MarksTheChoicesOnOfferAndTheOneFollowed) {
  // "Memo2", a caption pair, then text and a caption still on offer.
  const std::string story = "Memo2\r\nGo\r\nStay\r\nYou go.\x1b[2J\r\nAgain";
  Transcript t;
  t.NoteClick({{7, 3, "a", false}, {11, 5, "b", false}, {0, 1, "empty", false}}, 1);
  t.NoteClick({{30, 6, "c", false}}, 1);  // nothing followed
  EXPECT_EQ(t.Text(story), "Memo2\n- Go\n> Stay\nYou go.^[[2J\n- Again\n");
  // An offer noted again (after an undo) forgets the moves made from it.
  t.NoteClick({{7, 3, "a", false}, {11, 5, "b", false}}, 0);
  EXPECT_EQ(t.Text(story), "Memo2\n> Go\n- Stay\nYou go.^[[2J\nAgain\n");
  EXPECT_EQ(Transcript().Text("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет\n");
}

TEST(Transcript, WritesWholeOrSaysWhy) {
  const std::string dir = testing::TempDir() + "/transcript-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(Transcript().Write(dir + "/t.txt", "a\r\nb", error)) << error;
  std::ifstream in(dir + "/t.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "a\nb\n");
  EXPECT_FALSE(Transcript().Write(dir + "/no/such/dir/t.txt", "x", error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // Nothing is left behind beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

TEST(Transcript, TheCliWritesTheGameItPlayed) {
  const std::string dir = testing::TempDir() + "/transcript-cli-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/q.qst", std::ios::binary) << testing_support::QuestBytes(
      {":start", "pln Ворота.", "btn yard, Во двор", "btn start, Ждать", "end", ":yard",
       "pln Двор.", "btn start, Назад", "end"});
  std::istringstream in("1\nq\n");
  std::ostringstream out, err;
  CliOptions options;
  options.quest_file = dir + "/q.qst";
  options.transcript = dir + "/t.txt";
  EXPECT_EQ(RunCli(options, in, out, err), 0) << err.str();
  std::ifstream file(dir + "/t.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "Memo2\nВорота.\n> Во двор\n- Ждать\nДвор.\n- Назад\n");
  // The batch run writes one too.
  options.choices = {"2"};
  EXPECT_EQ(RunCli(options, in, out, err), 0);
  std::ifstream again(dir + "/t.txt");
  std::stringstream batch;
  batch << again.rdbuf();
  EXPECT_EQ(batch.str(), "Memo2\nВорота.\n- Во двор\n> Ждать\nВорота.\n- Во двор\n- Ждать\n");
  // A move taken back leaves no mark: undo, then the other choice.
  options.choices = {"1", "undo", "2"};
  EXPECT_EQ(RunCli(options, in, out, err), 0);
  std::ifstream undone(dir + "/t.txt");
  std::stringstream after_undo;
  after_undo << undone.rdbuf();
  EXPECT_EQ(after_undo.str(), batch.str());
  options.transcript = dir + "/missing/t.txt";
  EXPECT_EQ(RunCli(options, in, out, err), 1);
  EXPECT_NE(err.str().find("cannot write the transcript"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Transcript, ARestoredGameKeepsNoMarksOfTheOneBefore) {
  const std::string dir = testing::TempDir() + "/transcript-restore-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  // The other game's story is longer before its first choice than this one's.
  std::ofstream(dir + "/a.qst", std::ios::binary)
      << testing_support::QuestBytes({":s", "btn s, Go", "end"});
  std::ofstream(dir + "/b.qst", std::ios::binary)
      << testing_support::QuestBytes({":s", "pln A long way down.", "btn s, On", "end"});
  CliOptions options;
  options.quest_file = dir + "/b.qst";
  options.json = true;
  options.save_file = dir + "/b.save";
  std::istringstream none;
  std::ostringstream out, err;
  ASSERT_EQ(RunCli(options, none, out, err), 0) << err.str();
  options = {};
  options.quest_file = dir + "/a.qst";
  options.transcript = dir + "/t.txt";
  std::istringstream in("1\nrestore " + dir + "/b.save\nq\n");
  ASSERT_EQ(RunCli(options, in, out, err), 0) << err.str();
  std::ifstream file(dir + "/t.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "Memo2\nA long way down.\n- On\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace beresta
