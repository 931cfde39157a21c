#include "host/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace beresta {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running side by side apart. The folder's path is
// set before the constructor body runs, so the body can create it.
class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() { fs::create_directories(dir); }
  ~AtomicFileTest() override { fs::remove_all(dir); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }
  fs::path dir = fs::temp_directory_path() / ("beresta-atomic-" + std::to_string(::getpid()));
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNoTemporaryFile) {
  const std::string path = (dir / "game.save").string();
  // The length is given because the text holds a NUL, which would otherwise end it after "one".
  const std::string first("one\0\xff", 5);
  ASSERT_EQ(WriteFileAtomically(path, first), "");
  ASSERT_EQ(WriteFileAtomically(path, "two"), "");
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(path, 100, bytes), "");
  EXPECT_EQ(bytes, "two");
  EXPECT_EQ(Entries(), 1u);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFile) {
  const std::string path = (dir / "game.save").string();
  ASSERT_EQ(WriteFileAtomically(path, "old"), "");
  // A folder in the file's place: the rename fails after the data was written.
  const std::string blocked = (dir / "blocked").string();
  fs::create_directories(dir / "blocked" / "inside");
  EXPECT_NE(WriteFileAtomically(blocked, "new"), "");
  EXPECT_TRUE(fs::is_directory(blocked));
  // A missing parent folder is an error and is not created, which the count of two entries below
  // confirms.
  EXPECT_NE(WriteFileAtomically((dir / "missing" / "x.save").string(), "new"), "");
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(path, 100, bytes), "");
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(Entries(), 2u);  // game.save and blocked: no temporary file left
}

TEST_F(AtomicFileTest, ReadingRefusesFoldersMissingAndOversizedFiles) {
  const std::string path = (dir / "big").string();
  ASSERT_EQ(WriteFileAtomically(path, std::string(101, 'x')), "");
  std::string bytes = "kept";
  EXPECT_NE(ReadWholeFile(path, 100, bytes).find("larger than 100 bytes"), std::string::npos);
  EXPECT_NE(ReadWholeFile(dir.string(), 100, bytes), "");
  EXPECT_NE(ReadWholeFile((dir / "none").string(), 100, bytes), "");
  // A named pipe with no writer is refused at once instead of waited on.
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_NE(ReadWholeFile(pipe, 100, bytes), "");
  // The limit is inclusive: the same 101 bytes are refused at 100 and read at 101.
  EXPECT_EQ(ReadWholeFile(path, 101, bytes), "");
  EXPECT_EQ(bytes.size(), 101u);
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AtomicFileTest, ALinkIsFollowedAndStaysALink) {
  const fs::path real = dir / "real.save", link = dir / "link.save", chain = dir / "chain.save";
  ASSERT_EQ(WriteFileAtomically(real.string(), "old"), "");
  fs::create_symlink("real.save", link);  // relative to the link's folder
  fs::create_symlink(link, chain);
  ASSERT_EQ(WriteFileAtomically(chain.string(), "new"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_EQ(Slurp(real), "new");
  // A link to a file not there yet makes the file it names.
  fs::create_symlink("later.save", dir / "dangling.save");
  ASSERT_EQ(WriteFileAtomically((dir / "dangling.save").string(), "made"), "");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.save"));
  EXPECT_EQ(Slurp(dir / "later.save"), "made");
  fs::create_symlink("loop.save", dir / "loop.save");
  EXPECT_NE(WriteFileAtomically((dir / "loop.save").string(), "x"), "");
  EXPECT_EQ(Entries(), 6u);  // no temporary file
}

TEST_F(AtomicFileTest, WhatIsNoRegularFileIsRefusedUntouched) {
  const fs::path pipe = dir / "pipe", folder = dir / "folder", to_null = dir / "null.save";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directories(folder);
  fs::create_symlink("/dev/null", to_null);
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {pipe, "it is not a regular file"},
      {folder, "it is a folder"},
      {to_null, "cannot replace /dev/null: it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string error = WriteFileAtomically(c.path.string(), "bytes");
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::is_symlink(to_null));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(AtomicFileTest, TemporaryFilesAKilledWriteLeftGoAtTheNextWrite) {
  const fs::path path = dir / "game.save";
  const char* left[] = {".game.save.a1b2c3.tmp", ".game.save.zzzzzz.tmp"};
  // Not this target's, or not of our naming: they stay.
  const char* kept[] = {".other.save.a1b2c3.tmp", ".game.save.a1b2c.tmp", ".game.save.A1B2C3.tmp",
                        "game.save.a1b2c3.tmp"};
  for (const char* name : left) std::ofstream(dir / name) << "stale";
  for (const char* name : kept) std::ofstream(dir / name) << "other";
  // A write still going on holds its file; it is not taken away.
  const fs::path live = dir / ".game.save.live00.tmp";
  const int fd = ::open(live.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(WriteFileAtomically(path.string(), "new"), "");
  ::close(fd);
  for (const char* name : left) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(Slurp(path), "new");
  // Once its writer is gone, it goes too.
  ASSERT_EQ(WriteFileAtomically(path.string(), "again"), "");
  EXPECT_FALSE(fs::exists(live));
}

TEST_F(AtomicFileTest, ReadingChecksTheKindAndTheSizeBeforeReading) {
  std::string bytes;
  // A sparse file as large as the bound and one byte more is refused by its
  // size, though it holds no byte but zeros.
  const fs::path sparse = dir / "sparse";
  { std::ofstream(sparse) << ""; }
  fs::resize_file(sparse, (std::uintmax_t{300} << 20));
  EXPECT_EQ(ReadRegularFile(sparse.string(), std::size_t{256} << 20, bytes, true).fault,
            ReadFault::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  fs::create_symlink("/dev/zero", dir / "zero");
  EXPECT_EQ(ReadRegularFile((dir / "zero").string(), 100, bytes).fault, ReadFault::kNotRegular);
  EXPECT_EQ(ReadRegularFile(dir.string(), 100, bytes).fault, ReadFault::kFolder);
  const ReadResult missing = ReadRegularFile((dir / "none").string(), 100, bytes);
  EXPECT_EQ(missing.fault, ReadFault::kSystem);
  EXPECT_EQ(missing.error, ENOENT);
  // Within the bound, the text ends at its first NUL when asked.
  const fs::path nul = dir / "nul";
  ASSERT_EQ(WriteFileAtomically(nul.string(), std::string("ab\0cd", 5)), "");
  ASSERT_TRUE(ReadRegularFile(nul.string(), 100, bytes, true).ok());
  EXPECT_EQ(bytes, "ab");
  ASSERT_TRUE(ReadRegularFile(nul.string(), 100, bytes).ok());
  EXPECT_EQ(bytes, std::string("ab\0cd", 5));
}

}  // namespace
}  // namespace beresta
