// Files a player keeps (saves, settings, transcripts, maps) are replaced
// whole or not at all: the bytes go to a temporary file in the target's
// folder, are synced to the disk and only then renamed over the old file, so
// a crash or a full disk mid-write leaves the previous file as it was.
// Every file the player reads goes through one reader that takes regular
// files only and checks the size before it reads a byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/language.h"

namespace beresta {

// Empty on success, else why not (the file is then unchanged). A symbolic
// link is followed and the file it names replaced (the link stays); a
// target that is there and is no regular file (a device, a pipe, a socket,
// a folder) is refused untouched. Temporary files that a killed write to
// the same target left are removed first.
// The reason is worded in the language (the system's own words stay).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes,
                                Language language = Language::kEnglish);

// Why a read failed.
enum class ReadFault { kNone, kSystem, kNotRegular, kFolder, kTooLarge };

struct ReadResult {
  ReadFault fault = ReadFault::kNone;
  int error = 0;  // errno, for kSystem
  bool ok() const { return fault == ReadFault::kNone; }
  // The reason in words (empty when ok); the caller names the file.
  std::string Reason(std::size_t max_size, Language language = Language::kEnglish) const;
};

// Reads a regular file of at most max_size bytes into bytes; one larger is
// refused before a byte is read, and a pipe or a device is never opened for
// long. With stop_at_nul the text ends at its first NUL byte (the rest is
// not read).
ReadResult ReadRegularFile(const std::string& path, std::size_t max_size, std::string& bytes,
                           bool stop_at_nul = false);

// The same with the reason as text: empty on success.
std::string ReadWholeFile(const std::string& path, std::size_t max_size, std::string& bytes,
                          Language language = Language::kEnglish);

// A new name for a temporary file beside the target, of the kind that the
// cleanup at the next write to the target recognises and removes when it
// is left behind.
std::string NewTemporaryName(const std::string& target);

}  // namespace beresta
