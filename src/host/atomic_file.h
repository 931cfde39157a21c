// Writing a file whole or not at all: a temporary file beside it, synced,
// then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace beresta {

// False with the reason when the file could not be written; the old file, if
// any, is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace beresta
