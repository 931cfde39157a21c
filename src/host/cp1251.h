// Conversion between the quests' Windows-1251 bytes and UTF-8, used only at
// the edges (terminal, JSON, the window).
#pragma once

#include <string>
#include <string_view>

namespace beresta {

// Bytes that Windows-1251 leaves undefined come out as U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);
// The same, appended to what `out` holds.
void AppendCp1251AsUtf8(std::string& out, std::string_view bytes);

// False when the text is not valid UTF-8 or holds a character that has no
// Windows-1251 byte.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes);

}  // namespace beresta
