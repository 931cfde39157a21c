#include "host/bounded_log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies the text to `out`, false where it holds an LF (what was copied is
// then of no use). A block at a time, the last one read over the ones
// before it: sixteen bytes compared at once with SSE2; eight as a word,
// which holds an LF where one of its bytes XORed with LF is zero; four.
bool CopyWithoutLf(std::string_view text, char* out) {
  const char* const p = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i lf = _mm_set1_epi8('\n');
    auto copy = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
      return _mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)) == 0;
    };
    for (std::size_t i = 0; i + 16 < n; i += 16)
      if (!copy(i)) return false;
    return copy(n - 16);
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const auto has_lf = [](std::uint64_t w) {
    w ^= '\n' * kOnes;
    return ((w - kOnes) & ~w & kHigh) != 0;
  };
  if (n >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&w, p + i, 8);
      std::memcpy(out + i, &w, 8);
      if (has_lf(w)) return false;
    }
    std::memcpy(&w, p + n - 8, 8);
    std::memcpy(out + n - 8, &w, 8);
    return !has_lf(w);
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    std::memcpy(out, &a, 4);
    std::memcpy(out + n - 4, &b, 4);
    return !has_lf(a | (std::uint64_t{b} << 32));
  }
  for (std::size_t i = 0; i < n; ++i)
    if ((out[i] = p[i]) == '\n') return false;
  return true;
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
  // Most lines: a text without an LF after the first line, with room for it
  // and its break in the last chunk, copied as it is searched; then
  // AppendPaneLine's rule, written at once: the break behind the text where
  // the log is at a line start, else in front of it.
  const std::size_t n = text.size();
  if (!head_done_ || n + 2 > room_) return AppendLineByRule(text);
  const bool at_line_start = last_ == '\n' || last_ == '\r';
  char* const out = tail_ + (at_line_start ? 0 : 2);
  if (!CopyWithoutLf(text, out)) return AppendLineByRule(text);
  char* const cr = at_line_start ? out + n : tail_;
  cr[0] = '\r';
  cr[1] = '\n';
  last_ = at_line_start || n == 0 ? '\n' : static_cast<unsigned char>(text.back());
  tail_ += n + 2;
  room_ -= n + 2;
  end_ += n + 2;
  ++lines_;
  ++tail_chunk_->breaks;
  if (tail_chunk_ != front_chunk_ && ++later_breaks_ >= max_lines_) FreeOldChunks();
}

void BoundedLog::AppendLineByRule(std::string_view text) {
  Pane pane(*this, head_done_ && text.find('\n') == std::string_view::npos);
  AppendPaneLine(pane, text);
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
      front_chunk_ = &chunks_.front();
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
    front_chunk_ = &chunks_.front();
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
