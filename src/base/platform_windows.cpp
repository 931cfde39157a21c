// The Windows side of the platform layer: wide-character file calls for the
// UTF-8 paths the player keeps, MoveFileExW for replacing a file, the
// console switched to UTF-8.
#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "base/platform.h"

namespace beresta::platform {
namespace {

std::wstring Wide(const std::string& utf8) {
  return FsPath(utf8).wstring();
}

// errno for the few failures of the Win32 calls that callers tell apart.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

}  // namespace

std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

const char* FindBytes(const char* text, std::size_t size, const char* find, std::size_t length) {
  const char* end = text + size;
  const char* at = std::search(text, end, std::boyer_moore_horspool_searcher(find, find + length));
  return at == end && length > 0 ? nullptr : at;
}

// The C++ library's from_chars reads a long double through a double here;
// mingw-w64's strtold has the type's full precision. Out of range as
// from_chars says it: an overflow, or an underflow to zero.
bool ReadExtended(const std::string& text, Extended& value) {
  char* end = nullptr;
  errno = 0;
  const long double read = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size() || text.empty() ||
      std::isspace(static_cast<unsigned char>(text[0])))
    return false;
  if (errno == ERANGE && (std::isinf(read) || read == 0)) return false;
  value = read;
  return true;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

int OpenForReading(const std::string& path) {
  int fd = -1;
  _wsopen_s(&fd, Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  return fd;
}

int CreateNewFile(const std::string& path) {
  int fd = -1;
  // Shared for reading only: no other process can remove the file while it
  // is being written, which is what tells a live writer's file from a
  // killed one's.
  _wsopen_s(&fd, Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
            _SH_DENYWR, _S_IREAD | _S_IWRITE);
  return fd;
}

bool StatusOf(int fd, FileStatus& status) {
  struct _stat64 info;
  if (_fstat64(fd, &info) != 0) return false;
  status.kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::kRegular
                : (info.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::kDirectory
                                                       : FileKind::kOther;
  status.size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

long ReadSome(int fd, char* buffer, std::size_t size) {
  const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return _read(fd, buffer, chunk);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk =
        bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    const int n = _write(fd, bytes.data(), chunk);
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool SyncFile(int fd) {
  return _commit(fd) == 0;
}

bool CloseFile(int fd) {
  return _close(fd) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

// MOVEFILE_WRITE_THROUGH already waited for the rename to reach the disk.
void SyncFolder(const std::string&) {}

// The sharing mode CreateNewFile opened with holds the file already.
bool HoldWhileWriting(int) {
  return true;
}

bool RemoveIfAbandoned(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) != 0;
}

std::tm UtcTime(std::time_t time) {
  std::tm utc{};
  gmtime_s(&utc, &time);
  return utc;
}

bool RunProgram(const std::vector<std::string>& args, int& exit_code) {
  std::vector<std::wstring> wide;
  for (const std::string& arg : args) {
    // The C runtime joins the arguments with spaces; each is quoted so that
    // a path with spaces stays one argument.
    std::wstring quoted = L"\"";
    for (wchar_t c : FsPath(arg).wstring())
      quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    wide.push_back(quoted + L"\"");
  }
  std::vector<const wchar_t*> argv;
  for (const std::wstring& arg : wide) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const std::wstring program = FsPath(args.at(0)).wstring();
  const intptr_t rc = _wspawnvp(_P_WAIT, program.c_str(), argv.data());
  if (rc < 0) return false;
  exit_code = static_cast<int>(rc);
  return true;
}

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  // The player writes LF line ends, as on every other system; its JSON and
  // transcripts are the same bytes everywhere.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool IsTerminal(int fd) {
  return _isatty(fd) != 0;
}

std::size_t TerminalColumns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (!GetConsoleScreenBufferInfo(handle, &info)) return 80;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

void SetBinaryInput(int fd) {
  _setmode(fd, _O_BINARY);
}

bool InputWaiting(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      return PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0;
    }
    case FILE_TYPE_DISK:
      return true;
    default:
      return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  }
}

// Windows has no SIGPIPE: a write to a closed pipe fails.
void IgnoreBrokenPipe() {}

namespace {

std::atomic<void (*)()> interrupt_handler{nullptr};

// Runs on a thread of the console's own; true: handled, the program goes
// on. A read from the console that Ctrl+C breaks returns by itself.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (void (*handler)() = interrupt_handler.load()) handler();
  return TRUE;
}

}  // namespace

struct InterruptCatch::Saved {
  bool installed = false;
};

InterruptCatch::InterruptCatch(void (*handler)()) : saved_(new Saved) {
  interrupt_handler.store(handler);
  saved_->installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

InterruptCatch::~InterruptCatch() {
  if (saved_->installed) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  interrupt_handler.store(nullptr);
  delete saved_;
}

void EndStandardInput() {}

// The C runtime's argv is in the ANSI code page, which cannot hold every
// name; the wide command line can.
std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(PathText(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return args;
}

std::uintptr_t StackLowEnd() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::uintptr_t>(low);
}

}  // namespace beresta::platform

#endif
