// The encoding of quest files. Quests are Windows-1251; a file that starts
// with the UTF-8 byte order mark, or that is valid UTF-8 holding a Cyrillic
// letter and no character that Windows-1251 lacks, is taken as UTF-8 and
// converted at load, so the engine always works on Windows-1251 bytes. Any
// other file is Windows-1251 as it stands: a Windows-1251 quest that is
// valid UTF-8 by accident is never changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace beresta {

enum class QuestEncoding { kAuto, kUtf8, kCp1251 };

// "auto", "utf-8" or "cp1251"; false for anything else.
bool ParseQuestEncoding(std::string_view name, QuestEncoding& encoding);

// What the conversion did.
struct QuestConversion {
  bool from_utf8 = false;
  std::size_t replaced = 0;  // characters Windows-1251 lacks, and bad bytes
};

// Decodes one UTF-8 sequence at the front of text; returns its length, or 0
// when the bytes there form no valid sequence (overlong forms, surrogates
// and code points beyond U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, char32_t& c);

// Whether the auto rule takes the text (a whole file) as UTF-8.
bool LooksLikeUtf8(std::string_view text);

// For a text without the byte order mark that is valid UTF-8 holding a
// Cyrillic letter (a Russian quest saved as UTF-8), the characters in it
// that Windows-1251 lacks: because of them the auto rule reads it as
// Windows-1251. 0 for any other text.
std::size_t LackingInUtf8Quest(std::string_view text);

// UTF-8 to Windows-1251: a character without a Windows-1251 byte, and each
// byte that is no part of a valid sequence, becomes "?".
std::string Utf8ToCp1251Lossy(std::string_view utf8, std::size_t& replaced);

// Converts the quest's lines in place as the encoding says (the file's
// first line first; lines never split a UTF-8 sequence, whose bytes are
// never CR or LF).
QuestConversion ConvertQuestLines(std::vector<std::string>& lines, QuestEncoding encoding);

// The log pane's note on a conversion that replaced characters, in
// Windows-1251.
std::string ConversionNote(const QuestConversion& conversion);

}  // namespace beresta
