// The two rules both panes follow, kept once for the headless model and the
// window: how a line is appended, and how a selection is kept inside the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "base/quest_error.h"

namespace beresta {

// Throws before a story of `length` bytes grows by `adding` past the last
// position a 32-bit offset can name (a line adds its break too).
inline void CheckStoryGrowth(std::int64_t length, std::size_t adding) {
  if (adding > limits::kStoryBytes ||
      static_cast<std::uint64_t>(length) > limits::kStoryBytes - adding)
    throw QuestError("Story too long: more than " + std::to_string(limits::kStoryBytes) +
                     " bytes, the last position a link can have");
}

// Bytes a line adds to a pane: its text and one break.
inline std::size_t LineGrowth(std::string_view text) {
  return text.size() + 2;
}

struct PaneRange {
  std::int32_t start = 0;
  std::int32_t length = 0;
  bool operator==(const PaneRange&) const = default;
};

// A selection kept inside a text of `size` characters, as a rich-text
// control keeps it.
inline PaneRange ClampSelection(std::int32_t start, std::int32_t length, std::int64_t size) {
  const std::int64_t s = std::clamp<std::int64_t>(start, 0, size);
  const std::int64_t e = std::clamp<std::int64_t>(std::int64_t{start} + length, s, size);
  return {static_cast<std::int32_t>(s), static_cast<std::int32_t>(e - s)};
}

// Whether a pane whose text ends with these bytes is at a line start.
inline bool EndsLine(std::string_view text) {
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

// Appends text as a line of its own: with a break behind it when the pane is
// at a line start (empty, or ending in CR or LF), else with a break in front.
// Returns the offset of the text's first character; a break counts as the two
// characters CR LF. The pane is an adapter with AtLineStart(), Length(),
// Add(bytes) and AddBreak().
template <typename Pane>
std::int32_t AppendPaneLine(Pane& pane, std::string_view text) {
  const std::int32_t length = pane.Length();
  if (pane.AtLineStart()) {
    pane.Add(text);
    pane.AddBreak();
    return length;
  }
  pane.AddBreak();
  pane.Add(text);
  return length + 2;
}

// The adapter for a pane kept as bytes with CR LF breaks.
class BytePane {
 public:
  explicit BytePane(std::string& text) : text_(text) {}
  bool AtLineStart() const { return EndsLine(text_); }
  std::int32_t Length() const { return static_cast<std::int32_t>(text_.size()); }
  void Add(std::string_view bytes) { text_ += bytes; }
  void AddBreak() { text_ += "\r\n"; }

 private:
  std::string& text_;
};

// Appends a line to a pane kept as bytes.
inline std::int32_t AppendPaneLine(std::string& pane, std::string_view text) {
  BytePane adapter(pane);
  return AppendPaneLine(adapter, text);
}

}  // namespace beresta
