#include "host/bounded_log.h"

#include <algorithm>
#include <cstring>

#include "host/pane_lines.h"

namespace beresta {
namespace {

// Where the first break in `bytes` ends, after `before` (the byte in front
// of them, or -1), or npos.
std::size_t FirstBreakEnd(int before, std::string_view bytes) {
  if (bytes.empty()) return std::string_view::npos;
  if (before == '\r' && bytes[0] == '\n') return 1;
  const std::size_t at = bytes.find("\r\n");
  return at == std::string_view::npos ? at : at + 2;
}

}  // namespace

// The adapter AppendPaneLine writes through. A text without an LF makes no
// break of its own (its CR, if last, meets the break's CR, not an LF), so
// then only the break put in is noted, without a search.
class BoundedLog::Pane {
 public:
  Pane(BoundedLog& log, bool plain) : log_(log), plain_(plain) {}
  bool AtLineStart() const { return log_.last_ < 0 || log_.last_ == '\n' || log_.last_ == '\r'; }
  // The offset AppendPaneLine returns is not used for the log.
  std::int32_t Length() const { return 0; }
  void Add(std::string_view bytes) { plain_ ? log_.Write(bytes) : log_.Add(bytes); }
  void AddBreak() {
    if (!plain_) return log_.Add("\r\n");
    log_.Write("\r\n");
    log_.NoteBreak(log_.end_ - 1);
  }

 private:
  BoundedLog& log_;
  bool plain_;
};

BoundedLog::BoundedLog(std::string_view text, std::size_t max_lines, std::size_t chunk_bytes)
    : max_lines_(std::max<std::size_t>(max_lines, 1)),
      chunk_bytes_(std::max<std::size_t>(chunk_bytes, 1)) {
  Add(text);
}

void BoundedLog::AppendLine(std::string_view text) {
  const bool plain = head_done_ && text.find('\n') == std::string_view::npos;
  if (plain && text.size() + 2 <= room_) return AppendInRoom(text);
  Pane pane(*this, plain);
  AppendPaneLine(pane, text);
}

void BoundedLog::AppendInRoom(std::string_view text) {
  // AppendPaneLine's rule, written at once.
  char* const out = tail_;
  const std::size_t n = text.size();
  if (last_ == '\n' || last_ == '\r') {
    std::copy_n(text.data(), n, out);
    out[n] = '\r';
    out[n + 1] = '\n';
    last_ = '\n';
  } else {
    out[0] = '\r';
    out[1] = '\n';
    std::copy_n(text.data(), n, out + 2);
    last_ = n > 0 ? static_cast<unsigned char>(text.back()) : '\n';
  }
  tail_ += n + 2;
  room_ -= n + 2;
  end_ += n + 2;
  ++lines_;
  ++tail_chunk_->breaks;
  if (tail_chunk_ != &chunks_.front() && ++later_breaks_ >= max_lines_) FreeOldChunks();
}

std::string BoundedLog::Text() const {
  std::string text;
  ForEachPiece([&](std::string_view piece) { text += piece; });
  return text;
}

void BoundedLog::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  if (!head_done_) {
    bytes = AddToHead(bytes);
    if (bytes.empty()) return;
  }
  const std::uint64_t from = end_;
  const bool cr_before = last_ == '\r';
  Write(bytes);
  // A break is an LF after a CR; a CR at the old end pairs with an LF first.
  const char* const data = bytes.data();
  for (auto lf = static_cast<const char*>(std::memchr(data, '\n', bytes.size())); lf != nullptr;) {
    const auto at = static_cast<std::size_t>(lf - data);
    if (at > 0 ? data[at - 1] == '\r' : cr_before) NoteBreak(from + at);
    lf = static_cast<const char*>(std::memchr(lf + 1, '\n', bytes.size() - at - 1));
  }
}

std::string_view BoundedLog::AddToHead(std::string_view bytes) {
  const std::size_t end = FirstBreakEnd(last_, bytes);
  const std::size_t taken = std::min(end, bytes.size());
  head_.append(bytes.data(), taken);
  last_ = static_cast<unsigned char>(bytes[taken - 1]);
  if (end == std::string_view::npos) return {};
  head_done_ = true;
  lines_ = 1;
  return bytes.substr(taken);
}

void BoundedLog::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  end_ += bytes.size();
  last_ = static_cast<unsigned char>(bytes.back());
  if (bytes.size() <= room_) {
    std::memcpy(tail_, bytes.data(), bytes.size());
    tail_ += bytes.size();
    room_ -= bytes.size();
    return;
  }
  WriteToNewChunks(bytes);
}

void BoundedLog::WriteToNewChunks(std::string_view bytes) {
  // Fills the last chunk, so that every chunk but the last is full.
  while (!bytes.empty()) {
    if (room_ == 0) {
      tail_chunk_ = &chunks_.emplace_back(std::unique_ptr<char[]>(new char[chunk_bytes_]));
      tail_ = tail_chunk_->bytes.get();
      room_ = chunk_bytes_;
    }
    const std::size_t n = std::min(bytes.size(), room_);
    std::memcpy(tail_, bytes.data(), n);
    tail_ += n;
    room_ -= n;
    bytes.remove_prefix(n);
  }
}

void BoundedLog::NoteBreak(std::uint64_t lf) {
  ++lines_;
  const auto chunk = static_cast<std::size_t>((lf - base_) / chunk_bytes_);
  ++chunks_[chunk].breaks;
  if (chunk > 0 && ++later_breaks_ >= max_lines_) FreeOldChunks();
}

void BoundedLog::FreeOldChunks() {
  // The newest max_lines_ lines all begin after the front chunk.
  while (chunks_.size() > 1 && later_breaks_ >= max_lines_) {
    before_front_ = chunks_.front().bytes[chunk_bytes_ - 1];
    freed_breaks_ += chunks_.front().breaks;
    chunks_.pop_front();
    base_ += chunk_bytes_;
    later_breaks_ -= chunks_.front().breaks;
  }
}

std::uint64_t BoundedLog::KeptFrom() const {
  if (lines_ <= max_lines_) return 0;
  // The kept text resumes after this break of the front chunk: were it in a
  // later one, the newest max_lines_ lines would all begin after the front
  // chunk, which would have been freed.
  std::uint64_t wanted = lines_ - max_lines_ - freed_breaks_;
  const char* const data = chunks_.front().bytes.get();
  const std::size_t size = chunks_.size() == 1 ? chunk_bytes_ - room_ : chunk_bytes_;
  for (auto lf = static_cast<const char*>(std::memchr(data, '\n', size)); lf != nullptr;) {
    const auto at = static_cast<std::size_t>(lf - data);
    if ((at > 0 ? data[at - 1] : before_front_) == '\r' && --wanted == 0) return base_ + at + 1;
    lf = static_cast<const char*>(std::memchr(lf + 1, '\n', size - at - 1));
  }
  return end_;  // not reached: the counts put the break in the front chunk
}

}  // namespace beresta
