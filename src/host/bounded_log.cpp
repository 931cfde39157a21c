#include "host/bounded_log.h"

#include <cstring>

#include "host/pane_lines.h"

namespace beresta {
namespace {

bool HasBreakByte(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size());
}

}  // namespace

BoundedLog::BoundedLog(std::string text, std::size_t max_lines)
    : max_lines_(max_lines), text_(std::move(text)) {
  NoteBreaks(0);
}

void BoundedLog::NoteBreaks(std::size_t from) {
  for (std::size_t i = text_.find("\r\n", from); i != std::string::npos;
       i = text_.find("\r\n", i + 2))
    starts_.push_back(dropped_ + i + 2);
}

void BoundedLog::AppendLine(const std::string& text) {
  const std::size_t old_size = text_.size();
  const bool at_line_start = EndsLine(text_);
  AppendPaneLine(text_, text);
  if (!HasBreakByte(text)) {
    // The one break is the one put in: after the text at a line start (a CR
    // at the old end meets the text's first byte, no LF), else before it.
    starts_.push_back(dropped_ + (at_line_start ? text_.size() : old_size + 2));
  } else {
    // A CR at the old end may pair with an LF put after it.
    NoteBreaks(old_size > 0 ? old_size - 1 : 0);
  }
  if (starts_.size() > max_lines_ + max_lines_ / 4) DropTo(max_lines_);
}

const std::string& BoundedLog::Text() const {
  if (starts_.size() > max_lines_) DropTo(max_lines_);
  return text_;
}

void BoundedLog::DropTo(std::size_t keep) const {
  const std::size_t drop = starts_.size() - keep;
  const auto from = static_cast<std::size_t>(starts_.front() - dropped_);
  const auto to = static_cast<std::size_t>(starts_[drop] - dropped_);
  text_.erase(from, to - from);
  dropped_ += to - from;
  // Positions count from the first byte ever logged, so those kept stay.
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(drop));
}

}  // namespace beresta
