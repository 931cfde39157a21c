// Reading a quest file: bytes as they are, lines cut at CR, LF or CR LF, a
// NUL byte ending the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"

namespace beresta {

std::vector<std::string> SplitQuestLines(std::string_view text);

// The file's bytes up to its first NUL (where the text ends anyway). Throws
// QuestError «Cannot open file "<absolute path>". <reason>» when the file
// cannot be read or is no regular file, and «Quest file "<absolute path>" is
// larger than 256 MiB» past the bound.
std::string ReadQuestFile(const std::string& file_name,
                          std::size_t max_bytes = limits::kQuestFileBytes);

}  // namespace beresta
