// Base64 (the standard alphabet, padded): a save keeps Windows-1251 texts as
// base64 strings, so every byte comes back as it was whatever JSON readers
// make of non-UTF-8 text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace beresta {

std::string Base64Encode(std::string_view bytes);
// Appends the base64 text of the bytes to out.
void Base64Append(std::string& out, std::string_view bytes);

// Nothing unless the text is exactly what Base64Encode makes of some bytes:
// a multiple of four characters, padding only at the end, no blanks.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace beresta
