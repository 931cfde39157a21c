#include "runtime/quest_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/quest_error.h"
#include "base/text.h"
#include "host/cp1251.h"

namespace beresta {
namespace {

// Messages are Windows-1251 text like everything the player shows; the
// system's path and reason are UTF-8 (a reason in the user's language too).
std::string FromSystemText(const std::string& text) {
  std::string bytes;
  return Utf8ToCp1251(text, bytes) ? bytes : text;
}

std::string AbsolutePath(const std::string& file_name) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(file_name, ec);
  if (ec) path = file_name;
  return FromSystemText(path.lexically_normal().string());
}

[[noreturn]] void CannotOpen(const std::string& file_name, const std::string& reason) {
  throw QuestError("Cannot open file \"" + AbsolutePath(file_name) + "\". " + reason);
}

[[noreturn]] void CannotOpen(const std::string& file_name, int error) {
  CannotOpen(file_name, FromSystemText(std::strerror(error)));
}

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<std::string> SplitQuestLines(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // One break at the very end adds no empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string ReadQuestFile(const std::string& file_name, std::size_t max_bytes) {
  // A FIFO, a device or a socket could block the open or never end; only a
  // regular file is read. Non-blocking, so that a file swapped for a FIFO
  // after the check cannot hold up the open either.
  struct stat info;
  if (::stat(file_name.c_str(), &info) != 0) CannotOpen(file_name, errno);
  if (S_ISDIR(info.st_mode)) CannotOpen(file_name, EISDIR);
  if (!S_ISREG(info.st_mode)) CannotOpen(file_name, "Not a regular file");
  const Descriptor file{::open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) CannotOpen(file_name, errno);
  if (::fstat(file.fd, &info) != 0) CannotOpen(file_name, errno);
  if (!S_ISREG(info.st_mode)) CannotOpen(file_name, "Not a regular file");

  // In chunks up to the first NUL, where the text ends anyway, and never
  // more than the bound.
  std::string text;
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      CannotOpen(file_name, errno);
    }
    if (n == 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t nul = chunk.find('\0');
    const std::string_view part = chunk.substr(0, nul);
    if (part.size() > max_bytes - text.size())
      throw QuestError("Quest file \"" + AbsolutePath(file_name) + "\" is larger than " +
                       SizeText(max_bytes));
    text.append(part);
    if (nul != std::string_view::npos) break;
  }
  return text;
}

}  // namespace beresta
