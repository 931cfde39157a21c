#include "runtime/quest_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/quest_error.h"
#include "host/cp1251.h"

namespace beresta {
namespace {

// Messages are Windows-1251 text like everything the player shows; the
// system's path and reason are UTF-8 (a reason in the user's language too).
std::string FromSystemText(const std::string& text) {
  std::string bytes;
  return Utf8ToCp1251(text, bytes) ? bytes : text;
}

[[noreturn]] void CannotOpen(const std::string& file_name, int error) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(file_name, ec);
  if (ec) path = file_name;
  throw QuestError("Cannot open file \"" + FromSystemText(path.lexically_normal().string()) +
                   "\". " + FromSystemText(std::strerror(error)));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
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

std::string ReadQuestFile(const std::string& file_name) {
  std::error_code ec;
  if (std::filesystem::is_directory(file_name, ec)) CannotOpen(file_name, EISDIR);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name.c_str(), "rb"));
  if (!file) CannotOpen(file_name, errno);
  std::string text;
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  if (std::ferror(file.get())) CannotOpen(file_name, errno ? errno : EIO);
  return text;
}

}  // namespace beresta
