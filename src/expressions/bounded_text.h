// Limits on the texts that substitution and conditions build. A text that
// holds copies of itself can double at every step; these bounds turn such a
// text into a clear error long before memory runs out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "expressions/arith/quest_error.h"

namespace beresta {

// The tokenizer's buffer: a line of this many bytes or more cannot be cut
// into tokens ("Line too long").
inline constexpr std::size_t kTokenizerLine = 4096;

// No built text may grow past this; far beyond anything a quest prints.
inline constexpr std::size_t kMaxBuiltText = std::size_t{1} << 20;

// Appends, or raises "Text too long" when the result would pass the bound.
inline void AppendBounded(std::string& out, std::string_view piece) {
  if (piece.size() > kMaxBuiltText - out.size()) throw QuestError("Text too long");
  out += piece;
}

}  // namespace beresta
