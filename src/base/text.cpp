#include "base/text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/platform.h"
#include "base/quest_error.h"

namespace beresta {

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

void TrimAll(std::vector<std::string>& list) {
  for (std::string& s : list) s = Trim(s);
}

namespace {

// Every byte's lower-case form: a name is lower-cased at every lookup.
constexpr std::array<char, 256> kLowerCyr = [] {
  std::array<char, 256> table{};
  for (int u = 0; u < 256; ++u) {
    const bool capital = (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 223);
    table[static_cast<std::size_t>(u)] = static_cast<char>(capital ? u + 32 : u);
  }
  return table;
}();

}  // namespace

std::string LowerCaseCyr(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = kLowerCyr[static_cast<unsigned char>(c)];
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string JoinTokens(const std::vector<std::string>& list, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < std::min(to, list.size()); ++i) out += list[i];
  return out;
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

void RaiseTextTooLong(std::size_t bound) {
  throw QuestError("Text too long: more than " + SizeText(bound));
}

namespace {

// Where `find` next stands in `text` from `from`, or npos. The system's search
// takes time in proportion to the text: a group's "#name$" is searched for in
// texts with a "#" every few bytes, where comparing at each one would take
// the text's length times the name's. It is asked about a window that
// doubles from a small one, so that finding the next of many occurrences
// costs about the distance to it (checking tools read the whole range given).
std::size_t FindFrom(std::string_view text, std::string_view find, std::size_t from) {
  if (find.empty()) return from <= text.size() ? from : std::string_view::npos;
  std::size_t window = 256;
  while (from < text.size() && text.size() - from >= find.size()) {
    const std::size_t rest = text.size() - from;
    const std::size_t span = std::min(rest, window + find.size() - 1);
    const char* at = platform::FindBytes(text.data() + from, span, find.data(), find.size());
    if (at) return static_cast<std::size_t>(at - text.data());
    if (span == rest) break;
    // An occurrence that starts in this window lies whole inside it.
    from += window;
    window = std::min<std::size_t>(window * 2, std::size_t{1} << 16);
  }
  return std::string_view::npos;
}

}  // namespace

bool ReplaceAll(std::string& text, std::string_view find, std::string_view replacement,
                std::size_t bound) {
  std::size_t at = FindFrom(text, find, 0);
  if (at == std::string::npos) return false;
  std::string out;
  out.reserve(std::min(text.size(), bound));
  std::size_t from = 0;
  while (at != std::string::npos) {
    AppendBounded(out, std::string_view(text).substr(from, at - from), bound);
    AppendBounded(out, replacement, bound);
    from = at + find.size();
    at = FindFrom(text, find, from);
  }
  AppendBounded(out, std::string_view(text).substr(from), bound);
  text = std::move(out);
  return true;
}

}  // namespace beresta
