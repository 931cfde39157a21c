// The regular expressions of walkthrough checks: UTF-8 patterns on UTF-8
// text, with bounded backtracking, so that no pattern or story crashes or
// hangs the test run.
#pragma once

#include <string>
#include <string_view>

#include "cli/messages.h"

namespace beresta {

struct RegexOutcome {
  enum Kind { kMatch, kNoMatch, kBadPattern, kGaveUp } kind = kNoMatch;
  std::string why;  // for a bad pattern or a search that gave up
};

// Searches the text for the pattern (characters, not bytes: "." is one
// Cyrillic letter, \w takes Cyrillic letters too). `why` is worded in the
// language (what the regex library says itself stays as it says it).
RegexOutcome SearchRegex(std::string_view pattern, std::string_view text,
                         Language language = Language::kEnglish);

}  // namespace beresta
