// The POSIX side of the platform layer (Linux, and the web player's
// Emscripten, whose file system is POSIX too).
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

#include "base/platform.h"

extern char** environ;

namespace beresta::platform {

std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::string(utf8));
}

std::string PathText(const std::filesystem::path& path) {
  return path.string();
}

const char* FindBytes(const char* text, std::size_t size, const char* find, std::size_t length) {
  return static_cast<const char*>(memmem(text, size, find, length));
}

bool ReadExtended(const std::string& text, Extended& value) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

int OpenForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool StatusOf(int fd, FileStatus& status) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  status.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
                : S_ISDIR(info.st_mode) ? FileKind::kDirectory
                                        : FileKind::kOther;
  status.size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

long ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool SyncFile(int fd) {
  return ::fsync(fd) == 0;
}

bool CloseFile(int fd) {
  return ::close(fd) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

bool HoldWhileWriting(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool RemoveIfAbandoned(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // The lock of a live writer stays until it closes; a killed one's is gone.
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

std::tm UtcTime(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  return utc;
}

bool RunProgram(const std::vector<std::string>& args, int& exit_code) {
#if defined(__EMSCRIPTEN__)
  // A page starts no programs.
  (void)args, (void)exit_code;
  return false;
#else
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  // posix_spawnp reports a program it could not find through the child's 127.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return false;
  exit_code = WEXITSTATUS(status);
  return true;
#endif
}

void PrepareConsole() {}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

std::size_t TerminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void SetBinaryInput(int) {}

bool InputWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

void IgnoreBrokenPipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// Lock-free, so that the signal handler may use them.
std::atomic<void (*)()> interrupt_handler{nullptr};
std::atomic<int> null_input{-1};

void OnInterrupt(int) {
  if (void (*handler)() = interrupt_handler.load(std::memory_order_relaxed)) handler();
}

}  // namespace

struct InterruptCatch::Saved {
  struct sigaction previous {};
  bool installed = false;
};

InterruptCatch::InterruptCatch(void (*handler)()) : saved_(new Saved) {
  interrupt_handler.store(handler);
  if (null_input.load() < 0) null_input.store(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read at the prompt returns, so Ctrl+C there is seen.
  action.sa_flags = 0;
  saved_->installed = ::sigaction(SIGINT, &action, &saved_->previous) == 0;
}

InterruptCatch::~InterruptCatch() {
  if (saved_->installed) ::sigaction(SIGINT, &saved_->previous, nullptr);
  delete saved_;
}

void EndStandardInput() {
  const int null = null_input.load(std::memory_order_relaxed);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// Elsewhere than with glibc (WebAssembly, whose frames live on the engine's
// own stack) the call may answer with bounds that are not the ones frames
// use, so it is not asked there.
std::uintptr_t StackLowEnd() {
#if defined(__GLIBC__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* address = nullptr;
  std::size_t size = 0;
  const bool found = pthread_attr_getstack(&attr, &address, &size) == 0;
  pthread_attr_destroy(&attr);
  return found ? reinterpret_cast<std::uintptr_t>(address) : 0;
#else
  return 0;
#endif
}

}  // namespace beresta::platform

#endif
