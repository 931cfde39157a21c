// The line splitter's helpers, shared across the runtime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace beresta {

// The thirteen words whose arguments the splitter cuts out ("end",
// "invkill" and "perkill" are not among them).
bool IsCommandWord(std::string_view word);
std::string JoinTokens(const std::vector<std::string>& list);
void TrimAll(std::vector<std::string>& list);
// Lower-cases the ASCII letters only.
std::string LowerAscii(std::string_view text);

}  // namespace beresta
