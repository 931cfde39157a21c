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

std::string_view LogLines::Line(std::size_t index) const {
  if (index == 0) return first_;
  if (index > live_) return {};
  const std::size_t at = skip_ + index - 1;
  const Chunk& chunk = chunks_[at / kChunkLines];
  return chunk.Piece(chunk.lines[at % kChunkLines]).substr(2);
}

std::string LogLines::Text() const {
  // The undo step before every event reads the whole text, so it is copied
  // in stretches: lines whose texts follow each other in a chunk at once,
  // and lines that repeat the ones a few lines before them (a loop's) from
  // the text already copied, doubling what one copy takes.
  std::size_t size = first_.size();
  std::size_t within = skip_;
  for (const Chunk& chunk : chunks_) {
    for (; within < chunk.lines.size(); ++within) size += chunk.Piece(chunk.lines[within]).size();
    within = 0;
  }
  std::string text;
  text.reserve(size);
  text += first_;
  within = skip_;
  for (const Chunk& chunk : chunks_) {
    const std::vector<std::uint16_t>& lines = chunk.lines;
    const std::size_t copied = within;  // the chunk's first line in the text
    while (within < lines.size()) {
      std::size_t period = 1;
      const std::size_t most = std::min(kLookBack, within - copied);
      while (period <= most && lines[within - period] != lines[within]) ++period;
      std::size_t next = within;
      if (period <= most) {
        std::size_t length = 0;
        while (next < lines.size() && lines[next] == lines[next - period])
          length += chunk.Piece(lines[next++]).size();
        std::size_t from = text.size();
        for (std::size_t k = within - period; k < within; ++k) from -= chunk.Piece(lines[k]).size();
        while (length > 0) {
          const std::size_t n = std::min(length, text.size() - from);
          text.append(text.data() + from, n);
          length -= n;
        }
      } else {
        ++next;
        while (next < lines.size() && lines[next] == lines[next - 1] + 1) ++next;
        const std::string_view first = chunk.Piece(lines[within]);
        const std::string_view last = chunk.Piece(lines[next - 1]);
        text.append(first.data(),
                    static_cast<std::size_t>(last.data() + last.size() - first.data()));
      }
      within = next;
    }
    within = 0;
  }
  return text;
}

bool LogLines::AtLineStart() const {
  // An empty last line, or one that ends in CR or LF. After the first line
  // the last one is the last chunk's last text, its break in front: an empty
  // one ends in that break's LF.
  if (live_ == 0) return EndsLine(first_);
  const std::string& bytes = chunks_.back().bytes;
  return bytes.back() == '\n' || bytes.back() == '\r';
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
  // The last line always has a text of its own, the chunk's last.
  Chunk& chunk = chunks_.back();
  chunk.bytes += bytes;
  chunk.ends.back() = static_cast<std::uint32_t>(chunk.bytes.size());
  widest_ = std::max(widest_, chunk.Piece(chunk.ends.size() - 1).size() - 2);
}

void LogLines::Fold() {
  if (chunks_.empty() || chunks_.back().lines.empty()) return;
  Chunk& chunk = chunks_.back();
  const std::size_t last = chunk.lines.size() - 1;
  const std::string_view text = chunk.Piece(chunk.lines[last]);
  for (std::size_t back = 1; back <= kLookBack && back <= last; ++back) {
    const std::uint16_t other = chunk.lines[last - back];
    if (chunk.Piece(other) != text) continue;
    chunk.bytes.resize(chunk.bytes.size() - text.size());
    chunk.ends.pop_back();
    chunk.lines[last] = other;
    return;
  }
}

void LogLines::NewLine() {
  Fold();
  if (chunks_.empty() || chunks_.back().lines.size() == kChunkLines) {
    // The next chunk likely takes about as much as the last: room for that
    // at once, rather than growing it by copies.
    std::size_t bytes = 0, ends = 0;
    if (!chunks_.empty()) {
      bytes = chunks_.back().bytes.size();
      ends = chunks_.back().ends.size();
      // A full chunk takes no more text: give back what its growth left
      // over, where that is worth a copy.
      Chunk& full = chunks_.back();
      if (full.bytes.capacity() - bytes > bytes / 8 + 64) full.bytes.shrink_to_fit();
      if (full.ends.capacity() - ends > ends / 8 + 16) full.ends.shrink_to_fit();
    }
    chunks_.emplace_back();
    chunks_.back().lines.reserve(kChunkLines);
    chunks_.back().bytes.reserve(bytes + bytes / 8);
    chunks_.back().ends.reserve(ends + ends / 8);
  }
  Chunk& chunk = chunks_.back();
  chunk.bytes += "\r\n";
  chunk.ends.push_back(static_cast<std::uint32_t>(chunk.bytes.size()));
  chunk.lines.push_back(static_cast<std::uint16_t>(chunk.ends.size() - 1));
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
