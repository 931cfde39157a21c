// What differs between the systems the player runs on: a byte search, files
// by descriptor, replacing a file, the calendar, starting a program, the
// console and the stack.
// Everything above speaks UTF-8 paths and errno numbers; only the two
// platform_*.cpp files know which system they are on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/extended.h"

namespace beresta::platform {

// The system's path for a UTF-8 text, and back.
std::filesystem::path FsPath(std::string_view utf8);
std::string PathText(const std::filesystem::path& path);

// The first place of find (length bytes) in text (size bytes), or null;
// in time about proportional to the text.
const char* FindBytes(const char* text, std::size_t size, const char* find, std::size_t length);

// Reads a whole text in the general form ("0.123e-45") as an Extended, as
// std::from_chars does with the full precision of the type: false when the
// text is not one number or its value is out of range (a denormal value is
// in range).
bool ReadExtended(const std::string& text, Extended& value);

// The system's words for an errno number.
std::string ErrorText(int error);

enum class FileKind { kRegular, kDirectory, kOther };

struct FileStatus {
  FileKind kind = FileKind::kOther;
  std::uint64_t size = 0;
};

// Each returns -1 (or false) with errno set on failure.
// Opens for reading; a named pipe with no writer does not block the open.
int OpenForReading(const std::string& path);
// Creates a new file for writing; fails with EEXIST when the name is taken.
int CreateNewFile(const std::string& path);
bool StatusOf(int fd, FileStatus& status);
// Bytes read, 0 at the end, -1 on error (interrupted calls are retried).
long ReadSome(int fd, char* buffer, std::size_t size);
bool WriteAll(int fd, std::string_view bytes);
bool SyncFile(int fd);
bool CloseFile(int fd);

// Renames from over to, replacing what is there in one step.
bool RenameOver(const std::string& from, const std::string& to);
// Makes a rename in the folder durable where the system needs that.
void SyncFolder(const std::string& folder);
// Marks a temporary file as being written (held until it is closed), so
// that a second writer can tell it from one a killed writer left.
bool HoldWhileWriting(int fd);
// Removes the file if no writer holds it; true when it was removed.
bool RemoveIfAbandoned(const std::string& path);

// The calendar fields of a time in UTC.
std::tm UtcTime(std::time_t time);

// Runs a program found through PATH with these arguments (the first is the
// program's name) and waits for it. Returns false when it could not be
// started; otherwise exit_code is its exit status.
bool RunProgram(const std::vector<std::string>& args, int& exit_code);

// Sets the console up for UTF-8 text, where it needs that, and the output
// streams for bytes as they are (no line-end translation).
void PrepareConsole();

// Whether the descriptor is a terminal, and a terminal's width in columns
// (80 when it does not say).
bool IsTerminal(int fd);
std::size_t TerminalColumns(int fd);

// Reads the descriptor as bytes, with no line-end translation.
void SetBinaryInput(int fd);
// Whether reading the descriptor would find bytes without waiting.
bool InputWaiting(int fd);
// Writing to a reader that went away fails the write instead of ending the
// program.
void IgnoreBrokenPipe();

// Ctrl+C calls the handler (from a signal handler or the console's own
// thread: it may only touch lock-free atomics and EndStandardInput) while
// the catch lives; what was there before comes back after.
class InterruptCatch {
 public:
  explicit InterruptCatch(void (*handler)());
  ~InterruptCatch();
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;

 private:
  struct Saved;
  Saved* saved_;
};
// From the handler: standard input ends, so that a read that has begun or
// is about to begin returns.
void EndStandardInput();

// The program's arguments in UTF-8, the program's name first.
std::vector<std::string> Arguments(int argc, char** argv);

// The low end of the calling thread's machine stack, or 0 where the system
// does not tell.
std::uintptr_t StackLowEnd();

}  // namespace beresta::platform
