#include "web/quest_files.h"

#include <filesystem>
#include <system_error>

#include "host/atomic_file.h"

namespace beresta::web {
namespace {

// A file name from the page may carry anything a browser lets through; it
// becomes one plain file name.
std::string FileName(const std::string& name) {
  std::string safe;
  for (const char c : name) safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
  if (safe.empty() || safe == "." || safe == "..") safe = "quest.qst";
  return safe;
}

}  // namespace

std::string QuestPath(const std::string& name, const std::string& sha256) {
  return "/quests/" + sha256 + "/" + FileName(name);
}

std::string PlaceQuest(const std::string& path, std::string_view bytes) {
  // A save names its quest's path freely; the module's devices stay its own.
  const std::string normal =
      std::filesystem::path(path.starts_with('/') ? path : "/" + path).lexically_normal().string();
  for (const char* own : {"/dev", "/proc"})
    if (normal == own || normal.starts_with(std::string(own) + "/"))
      return "the path is the system's own";
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message();
  return WriteFileAtomically(path, bytes);
}

}  // namespace beresta::web
