// Conversion between the quests' Windows-1251 bytes and UTF-8, used only at
// the edges (terminal, JSON, the window).
#pragma once

#include <string>
#include <string_view>

namespace beresta {

// The code point of a Windows-1251 byte; U+FFFD for the one byte (0x98)
// that Windows-1251 leaves undefined.
char32_t Cp1251CodePoint(unsigned char byte);
// The Windows-1251 byte of a code point, or -1 when it has none.
int Cp1251Byte(char32_t code);

// Bytes that Windows-1251 leaves undefined come out as U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);
// The same, appended to what `out` holds.
void AppendCp1251AsUtf8(std::string& out, std::string_view bytes);
// Writes the UTF-8 form of one byte (one to three bytes) at `out`; returns
// the end of what it wrote.
char* WriteCp1251AsUtf8(unsigned char byte, char* out);

// False when the text is not valid UTF-8 or holds a character that has no
// Windows-1251 byte.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes);

// A text from the system (a path, a reason), which is UTF-8, for a message
// or the log pane, which hold Windows-1251; as it is when it cannot be
// converted.
std::string SystemTextToCp1251(const std::string& text);

}  // namespace beresta
