// Text crossing the page's edge: the browser speaks UTF-8, the core
// Windows-1251. Quest files are the engine's to read (host/quest_encoding).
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

}  // namespace beresta::web
