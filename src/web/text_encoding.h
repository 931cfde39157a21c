// Text crossing the page's edge: the browser speaks UTF-8, the core
// Windows-1251. Kept free of the browser so that the core can take the quest
// rule over once it reads UTF-8 quests itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace beresta::web {

bool IsValidUtf8(std::string_view text);

// UTF-8 to Windows-1251; every character that Windows-1251 lacks, and every
// byte that is not part of a valid sequence, becomes "?". Counts those in
// `replaced` when given.
std::string Utf8ToCp1251Lossy(std::string_view utf8, std::size_t* replaced = nullptr);

// A quest file's bytes as the loader is to read them.
struct QuestBytes {
  std::string bytes;         // Windows-1251
  bool from_utf8 = false;    // the file was read as UTF-8 and converted
  std::size_t replaced = 0;  // characters that became "?"
};

// A file that starts with the UTF-8 byte order mark, or is valid UTF-8
// holding at least one multi-byte sequence, is UTF-8 (the mark is dropped);
// any other file is Windows-1251 as it stands.
QuestBytes ReadQuestBytes(std::string_view file);

// The log line that tells how many characters a UTF-8 quest lost, or "" when
// it lost none.
std::string ReplacedCharactersNote(const QuestBytes& quest);

}  // namespace beresta::web
