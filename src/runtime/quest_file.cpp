#include "runtime/quest_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/platform.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "host/atomic_file.h"
#include "host/cp1251.h"

namespace beresta {
namespace {

std::string AbsolutePath(const std::string& file_name) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(platform::FsPath(file_name), ec);
  if (ec) path = platform::FsPath(file_name);
  return SystemTextToCp1251(platform::PathText(path.lexically_normal()));
}

[[noreturn]] void CannotOpen(const std::string& file_name, const std::string& reason) {
  throw QuestError("Cannot open file \"" + AbsolutePath(file_name) + "\". " + reason);
}

[[noreturn]] void CannotOpen(const std::string& file_name, int error) {
  CannotOpen(file_name, SystemTextToCp1251(platform::ErrorText(error)));
}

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
  std::string text;
  const ReadResult read = ReadRegularFile(file_name, max_bytes, text, /*stop_at_nul=*/true);
  switch (read.fault) {
    case ReadFault::kNone:
      break;
    case ReadFault::kSystem:
      CannotOpen(file_name, read.error);
    case ReadFault::kFolder:
      CannotOpen(file_name, EISDIR);
    case ReadFault::kNotRegular:
      CannotOpen(file_name, "Not a regular file");
    case ReadFault::kTooLarge:
      throw QuestError("Quest file \"" + AbsolutePath(file_name) + "\" is larger than " +
                       SizeText(max_bytes));
  }
  return text;
}

}  // namespace beresta
