// Files a player keeps (saves) are replaced whole or not at all: the bytes go
// to a temporary file in the same folder, are synced to the disk and only
// then renamed over the old file, so a crash or a full disk mid-write leaves
// the previous file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace beresta {

// Empty on success, else why not (the file is then unchanged).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads the whole file into bytes; empty on success, else the reason (the
// caller names the file). A file longer than max_size is refused unread.
std::string ReadWholeFile(const std::string& path, std::size_t max_size, std::string& bytes);

}  // namespace beresta
