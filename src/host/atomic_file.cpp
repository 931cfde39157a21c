#include "host/atomic_file.h"

#include <cerrno>
#include <random>
#include <system_error>

#include "base/platform.h"

namespace beresta {
namespace {

namespace fs = std::filesystem;

// More links than this in a row is a loop, as the system counts it.
constexpr int kMostLinks = 40;
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;

std::string Reason(const std::string& what, int error) {
  return what + ": " + platform::ErrorText(error);
}

// The file that a write to path replaces: a symbolic link's target, followed
// link by link. Empty with the reason in error when there is none.
fs::path WriteTarget(const std::string& path, std::string& error, Language l) {
  fs::path target = platform::FsPath(path);
  for (int links = 0;; ++links) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (ec && status.type() != fs::file_type::not_found) {
      error = Reason(Pick(l, "cannot look at ", "не удаётся осмотреть ") + path, ec.value());
      return {};
    }
    if (status.type() != fs::file_type::symlink) {
      if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular)
        return target;
      error = Pick(l, "cannot replace ", "не удаётся заменить ") + platform::PathText(target) +
              (status.type() == fs::file_type::directory
                   ? Pick(l, ": it is a folder", ": это каталог")
                   : Pick(l, ": it is not a regular file", ": это не обычный файл"));
      return {};
    }
    if (links == kMostLinks) {
      error = Reason(Pick(l, "cannot follow ", "не удаётся пройти по ссылке ") + path, ELOOP);
      return {};
    }
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error = Reason(Pick(l, "cannot follow ", "не удаётся пройти по ссылке ") + path, ec.value());
      return {};
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

bool IsTemporaryOf(const std::string& name, const std::string& target_name) {
  const std::string prefix = "." + target_name + ".", suffix = ".tmp";
  if (name.size() != prefix.size() + kRandomLength + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  return name.substr(prefix.size(), kRandomLength).find_first_not_of(kNameCharacters) ==
         std::string::npos;
}

// Temporary files of this target that a killed write left behind.
void RemoveAbandoned(const fs::path& folder, const std::string& target_name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::PathText(it->path().filename());
    if (IsTemporaryOf(name, target_name))
      platform::RemoveIfAbandoned(platform::PathText(it->path()));
  }
}

}  // namespace

std::string NewTemporaryName(const std::string& target) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> pick(0, kNameCharacters.size() - 1);
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kNameCharacters[pick(random)];
  const fs::path path = platform::FsPath(target);
  const std::string name = "." + platform::PathText(path.filename()) + "." + part + ".tmp";
  return platform::PathText(path.parent_path() / platform::FsPath(name));
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, Language l) {
  std::string error;
  const fs::path target = WriteTarget(path, error, l);
  if (target.empty()) return error;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string folder_text = platform::PathText(folder);
  const std::string target_text = platform::PathText(target);
  RemoveAbandoned(folder, platform::PathText(target.filename()));

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = NewTemporaryName(target_text);
    fd = platform::CreateNewFile(temp);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0)
    return Reason(Pick(l, "cannot create a file in ", "не удаётся создать файл в ") + folder_text,
                  errno);
  auto fail = [&](const std::string& what) {
    const int code = errno;
    platform::CloseFile(fd);
    std::error_code ignored;
    fs::remove(platform::FsPath(temp), ignored);
    return Reason(what, code);
  };
  // Where the file system keeps no locks, a cleanup cannot take the lock
  // either and removes nothing; the write goes on without.
  platform::HoldWhileWriting(fd);
  const char* cannot_write = Pick(l, "cannot write ", "не удаётся записать ");
  if (!platform::WriteAll(fd, bytes)) return fail(cannot_write + temp);
  if (!platform::SyncFile(fd))
    return fail(Pick(l, "cannot sync ", "не удаётся сбросить на диск ") + temp);
  if (!platform::CloseFile(fd)) {
    const int code = errno;
    std::error_code ignored;
    fs::remove(platform::FsPath(temp), ignored);
    return Reason(cannot_write + temp, code);
  }
  if (!platform::RenameOver(temp, target_text)) {
    const int code = errno;
    std::error_code ignored;
    fs::remove(platform::FsPath(temp), ignored);
    return Reason(Pick(l, "cannot replace ", "не удаётся заменить ") + target_text, code);
  }
  platform::SyncFolder(folder_text);
  return {};
}

std::string ReadResult::Reason(std::size_t max_size, Language l) const {
  switch (fault) {
    case ReadFault::kNone:
      return {};
    case ReadFault::kSystem:
      return platform::ErrorText(error);
    case ReadFault::kNotRegular:
      return Pick(l, "not a regular file", "это не обычный файл");
    case ReadFault::kFolder:
      return platform::ErrorText(EISDIR);
    case ReadFault::kTooLarge:
      return Pick(l, "larger than ", "больше ") + std::to_string(max_size) +
             Pick(l, " bytes", " байт");
  }
  return {};
}

ReadResult ReadRegularFile(const std::string& path, std::size_t max_size, std::string& bytes,
                           bool stop_at_nul) {
  ReadResult result;
  const int fd = platform::OpenForReading(path);
  if (fd < 0) {
    // A socket cannot be opened at all; it is still no regular file.
    const int error = errno;
    std::error_code ec;
    const fs::file_type type = fs::status(platform::FsPath(path), ec).type();
    if (type == fs::file_type::directory) return {ReadFault::kFolder};
    if (!ec && type != fs::file_type::regular) return {ReadFault::kNotRegular};
    return {ReadFault::kSystem, error};
  }
  auto fail = [&](ReadFault fault, int error = 0) {
    platform::CloseFile(fd);
    return ReadResult{fault, error};
  };
  platform::FileStatus status;
  if (!platform::StatusOf(fd, status)) return fail(ReadFault::kSystem, errno);
  if (status.kind == platform::FileKind::kDirectory) return fail(ReadFault::kFolder);
  if (status.kind != platform::FileKind::kRegular) return fail(ReadFault::kNotRegular);
  // By the size first: a sparse file of zeros is as large as it says.
  if (status.size > max_size) return fail(ReadFault::kTooLarge);
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(status.size));
  char buffer[1 << 16];
  for (;;) {
    const long n = platform::ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) return fail(ReadFault::kSystem, errno);
    if (n == 0) break;
    std::string_view chunk(buffer, static_cast<std::size_t>(n));
    const std::size_t nul = stop_at_nul ? chunk.find('\0') : std::string_view::npos;
    chunk = chunk.substr(0, nul);
    // A file that grows while it is read stops at the bound too.
    if (chunk.size() > max_size - bytes.size()) return fail(ReadFault::kTooLarge);
    bytes.append(chunk);
    if (nul != std::string_view::npos) break;
  }
  platform::CloseFile(fd);
  return result;
}

std::string ReadWholeFile(const std::string& path, std::size_t max_size, std::string& bytes,
                          Language language) {
  return ReadRegularFile(path, max_size, bytes).Reason(max_size, language);
}

}  // namespace beresta
