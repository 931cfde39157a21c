#include "window/log_lines.h"

#include <algorithm>

#include "host/pane_lines.h"

namespace beresta {

LogLines::LogLines(std::string_view text, std::size_t max_lines) : max_lines_(max_lines) {
  Assign(text);
}

void LogLines::Assign(std::string_view text) {
  first_.clear();
  chunks_.clear();
  skip_ = 0;
  live_ = 0;
  widest_ = 0;
  Add(text);
  Bound();
}

std::size_t LogLines::LineStart(const Chunk& chunk, std::size_t within) {
  return (within == 0 ? 0 : chunk.ends[within - 1]) + 2;
}

std::string_view LogLines::Line(std::size_t index) const {
  if (index == 0) return first_;
  if (index > live_) return {};
  const std::size_t at = skip_ + index - 1;
  const Chunk& chunk = chunks_[at / kChunkLines];
  const std::size_t within = at % kChunkLines;
  const std::size_t from = LineStart(chunk, within);
  return std::string_view(chunk.bytes).substr(from, chunk.ends[within] - from);
}

std::string LogLines::Text() const {
  std::size_t size = first_.size();
  for (const Chunk& chunk : chunks_) size += chunk.bytes.size();
  std::string text;
  text.reserve(size);
  text += first_;
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    const std::string_view bytes = chunks_[c].bytes;
    text += c == 0 && skip_ > 0 ? bytes.substr(chunks_[c].ends[skip_ - 1]) : bytes;
  }
  return text;
}

bool LogLines::AtLineStart() const {
  // An empty last line, or one that ends in CR or LF.
  return EndsLine(Line(Count() - 1));
}

void LogLines::AppendLine(std::string_view text) {
  class Pane {
   public:
    explicit Pane(LogLines& lines) : lines_(lines) {}
    bool AtLineStart() const { return lines_.AtLineStart(); }
    std::int32_t Length() const { return 0; }  // the offset is not wanted
    void Add(std::string_view bytes) { lines_.Add(bytes); }
    void AddBreak() { lines_.NewLine(); }

   private:
    LogLines& lines_;
  } pane(*this);
  AppendPaneLine(pane, text);
  Bound();
}

void LogLines::Add(std::string_view bytes) {
  for (;;) {
    const std::size_t pair = bytes.find("\r\n");
    AddToLast(bytes.substr(0, pair));
    if (pair == std::string_view::npos) return;
    NewLine();
    bytes.remove_prefix(pair + 2);
  }
}

void LogLines::AddToLast(std::string_view bytes) {
  if (bytes.empty()) return;
  if (live_ == 0) {
    first_ += bytes;
    widest_ = std::max(widest_, first_.size());
    return;
  }
  Chunk& chunk = chunks_.back();
  chunk.bytes += bytes;
  chunk.ends.back() = static_cast<std::uint32_t>(chunk.bytes.size());
  widest_ = std::max(widest_, chunk.bytes.size() - LineStart(chunk, chunk.ends.size() - 1));
}

void LogLines::NewLine() {
  if (chunks_.empty() || chunks_.back().ends.size() == kChunkLines) chunks_.emplace_back();
  Chunk& chunk = chunks_.back();
  chunk.bytes += "\r\n";
  chunk.ends.push_back(static_cast<std::uint32_t>(chunk.bytes.size()));
  ++live_;
}

void LogLines::Bound() {
  while (live_ > max_lines_) {
    ++skip_;
    --live_;
    if (skip_ == kChunkLines) {
      chunks_.pop_front();
      skip_ = 0;
    }
  }
}

}  // namespace beresta
