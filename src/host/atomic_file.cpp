/*
 * Both functions work on raw descriptors and answer with a string: empty for success, otherwise
 * the reason. The writer's order is fixed: temporary file, mode, bytes, sync, close, rename,
 * folder sync. Once the temporary file exists, a step that fails up to and including the rename
 * unlinks it. The reader examines the descriptor it has opened, not the path again, so its checks
 * and its reads concern the same file.
 */
#include "host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace beresta {
namespace {

std::string Reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Writes everything, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // If 4 of 10 bytes were taken, the next round offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  // A bare file name has no parent path; "." keeps the temporary file beside the target, as rename
  // cannot cross file systems.
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp overwrites the six X's in place, so it needs a writable copy ending in a null.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Reason("cannot create a file in " + folder.string(), errno);
  temp = name.data();
  auto fail = [&](const std::string& what) {
    // Saved first, since close and unlink may overwrite errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Reason(what, error);
  };
  // mkstemp makes the file private; a save is an ordinary document.
  if (::fchmod(fd, 0644) != 0) return fail("cannot set the mode of " + temp);
  if (!WriteAll(fd, bytes)) return fail("cannot write " + temp);
  if (::fsync(fd) != 0) return fail("cannot sync " + temp);
  if (::close(fd) != 0) {
    // Not through fail, which would close the descriptor a second time.
    const int error = errno;
    ::unlink(temp.c_str());
    return Reason("cannot write " + temp, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Reason("cannot replace " + path, error);
  }
  // The rename itself is durable once the folder is synced.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string ReadWholeFile(const std::string& path, std::size_t max_size, std::string& bytes) {
  // Not blocking: a named pipe in a save's place must not hang the player
  // before it is found not to be a file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return std::strerror(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_size) {
    ::close(fd);
    return "larger than " + std::to_string(max_size) + " bytes";
  }
  // Refusals above leave the caller's bytes untouched; a failure from here on leaves what was read
  // so far.
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return std::strerror(error);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Counted again because the file can grow after fstat gave its size.
    if (bytes.size() > max_size) {
      ::close(fd);
      return "larger than " + std::to_string(max_size) + " bytes";
    }
  }
  ::close(fd);
  return {};
}

}  // namespace beresta
