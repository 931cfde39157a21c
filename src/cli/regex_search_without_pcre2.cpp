// The walkthroughs' regular expressions in a build without PCRE2 (the
// Windows build: Debian ships no PCRE2 for mingw-w64): the C++ library's
// ECMAScript expressions over wide characters, so that "." is one letter
// and \w takes Cyrillic letters (the wide character classes know them).
// The library's search recurses along the text and has no step limit, so
// it is given texts of a bounded length only, and its own complaints
// become a search that gave up.
#include <new>
#include <regex>

#include "base/limits.h"
#include "cli/regex_search.h"
#include "host/quest_encoding.h"

namespace beresta {
namespace {

// UTF-8 as wide characters (pairs of them past U+FFFF where a wide
// character has 16 bits); false at a byte that is no part of a sequence.
bool Widen(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  while (!utf8.empty()) {
    char32_t c;
    const std::size_t length = DecodeUtf8(utf8, c);
    if (length == 0) return false;
    if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
      wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(c);
    }
    utf8.remove_prefix(length);
  }
  return true;
}

}  // namespace

RegexOutcome SearchRegex(std::string_view pattern, std::string_view text, Language language) {
  std::wstring wide_pattern, wide_text;
  if (!Widen(pattern, wide_pattern))
    return {RegexOutcome::kBadPattern, Say(Message::kRegexPatternNotUtf8, language)};
  if (!Widen(text, wide_text))
    return {RegexOutcome::kGaveUp, Say(Message::kRegexStoryNotUtf8, language)};
  if (wide_text.size() > limits::kPlainRegexTextCharacters)
    return {RegexOutcome::kGaveUp, Say(Message::kRegexTextTooLong, language,
                                       {std::to_string(limits::kPlainRegexTextCharacters)})};
  try {
    const std::wregex expression(wide_pattern, std::regex::ECMAScript);
    return {
        std::regex_search(wide_text, expression) ? RegexOutcome::kMatch : RegexOutcome::kNoMatch,
        {}};
  } catch (const std::regex_error& e) {
    if (e.code() == std::regex_constants::error_complexity ||
        e.code() == std::regex_constants::error_stack)
      return {RegexOutcome::kGaveUp, e.what()};
    return {RegexOutcome::kBadPattern, e.what()};
  } catch (const std::bad_alloc&) {
    return {RegexOutcome::kGaveUp, Say(Message::kRegexOutOfMemory, language)};
  }
}

}  // namespace beresta
