/*
 * Checks writing a file by way of a temporary one and reading it back under a size limit, on real
 * files in a folder of its own. Both functions return an empty string on success and a message on
 * failure, so the tests compare with "". Counting the folder's entries after a write shows whether
 * a temporary file was left behind.
 */
#include "host/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace beresta
