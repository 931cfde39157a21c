// The log pane's text, bounded: an endless run logs without end, so the pane
// keeps its first line ("Memo1") and only its most recent lines after it.
// Lines are what CR LF breaks separate, the one after the last break
// included, as the window counts its paragraphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/limits.h"

namespace beresta {

class BoundedLog {
 public:
  explicit BoundedLog(std::string text, std::size_t max_lines = limits::kLogPaneLines);

  // The panes' line rule (AppendPaneLine).
  void AppendLine(const std::string& text);
  // The text with at most max_lines lines after the first.
  const std::string& Text() const;

 private:
  // Drops the oldest lines after the first down to `keep`.
  void DropTo(std::size_t keep) const;
  void NoteBreaks(std::size_t from);

  std::size_t max_lines_;
  // Trimmed lazily, a batch at a time, so that a line costs the same however
  // full the pane is.
  mutable std::string text_;
  // Where each line after the first begins, counted from the very first
  // byte ever logged; dropped_ is the count of bytes dropped since.
  mutable std::vector<std::uint64_t> starts_;
  mutable std::uint64_t dropped_ = 0;
};

}  // namespace beresta
