// Reading a quest file: bytes as they are, lines cut at CR, LF or CR LF, a
// NUL byte ending the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace beresta {

std::vector<std::string> SplitQuestLines(std::string_view text);

// The file's bytes. Throws QuestError «Cannot open file "<absolute path>".
// <reason>» when the file cannot be read.
std::string ReadQuestFile(const std::string& file_name);

}  // namespace beresta
