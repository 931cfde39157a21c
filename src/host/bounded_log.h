// The log pane's text, bounded: an endless run logs without end, so the pane
// keeps its first line ("Memo1") and only its most recent lines after it.
// Lines are what CR LF breaks separate, the one after the last break
// included, as the window counts its paragraphs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/limits.h"

namespace beresta {

class BoundedLog {
 public:
  // Bytes a chunk of the text holds: old lines leave a whole chunk at a
  // time, so nothing kept is ever moved.
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

  // max_lines below one counts as one (the newest line is always kept).
  explicit BoundedLog(std::string_view text, std::size_t max_lines = limits::kLogPaneLines,
                      std::size_t chunk_bytes = kChunkBytes);

  // The panes' line rule (AppendPaneLine).
  void AppendLine(std::string_view text);

  // The text with at most max_lines lines after the first, handed to
  // `piece` (a callable taking a std::string_view) a piece at a time, in
  // order; a writer streams them without joining.
  // With `since`, only what of it stands at or after that place in all that
  // was ever logged (see Written): a reader that had the text up to there
  // takes what came after.
  template <typename Piece>
  void ForEachPiece(Piece piece, std::uint64_t since = 0) const {
    if (since < head_.size()) piece(std::string_view(head_).substr(since));
    if (chunks_.empty()) return;
    const std::uint64_t after_head = since > head_.size() ? since - head_.size() : 0;
    auto skip = static_cast<std::size_t>(std::max(KeptFrom(), after_head) - base_);
    const std::size_t last = chunks_.size() - 1;
    for (std::size_t i = skip / chunk_bytes_; i <= last; ++i) {
      const std::size_t size = i == last ? chunk_bytes_ - room_ : chunk_bytes_;
      const std::size_t from = i == skip / chunk_bytes_ ? skip % chunk_bytes_ : 0;
      if (from < size) piece(std::string_view(chunks_[i].bytes.get() + from, size - from));
    }
  }
  // The same text joined: a copy, for the readers that need it whole.
  std::string Text() const;
  // The bytes ever logged, those dropped since included: it only grows.
  std::uint64_t Written() const { return head_.size() + end_; }

 private:
  class Pane;
  struct Chunk {
    explicit Chunk(std::unique_ptr<char[]> b) : bytes(std::move(b)) {}
    std::unique_ptr<char[]> bytes;
    // The breaks whose LF is in this chunk.
    std::size_t breaks = 0;
  };

  // Adds bytes at the end, noting the breaks they make (with a CR at the old
  // end too).
  void Add(std::string_view bytes);
  // Adds bytes of the first line until it ends; returns what is after it.
  std::string_view AddToHead(std::string_view bytes);
  // AppendLine where the line is not written at once: through the rule.
  [[gnu::noinline]] void AppendLineByRule(std::string_view text);
  // Adds bytes after the first line, noting no break.
  void Write(std::string_view bytes);
  void WriteToNewChunks(std::string_view bytes);
  // A break's LF is at `lf`: one more line, and old chunks freed when the
  // lines after the front chunk are enough.
  void NoteBreak(std::uint64_t lf);
  void FreeOldChunks();
  // Where the kept text resumes after the first line: the start of the
  // max_lines-th newest line, found from the counts of breaks.
  std::uint64_t KeptFrom() const;

  std::size_t max_lines_;
  std::size_t chunk_bytes_;
  // The first line with its break; all of the text while no break is there.
  std::string head_;
  bool head_done_ = false;
  // The text after the first line in chunks of chunk_bytes_, all full but
  // the last, which has room_ bytes left at tail_. Positions count the bytes
  // after the first line ever logged; base_ is where the front chunk begins.
  std::deque<Chunk> chunks_;
  Chunk* tail_chunk_ = nullptr;   // chunks_.back(), which growth keeps in place
  Chunk* front_chunk_ = nullptr;  // chunks_.front(), kept in place as well
  char* tail_ = nullptr;
  std::size_t room_ = 0;
  std::uint64_t base_ = 0;
  std::uint64_t end_ = 0;
  // Lines ever begun after the first line's break (that break's included).
  std::uint64_t lines_ = 0;
  // Breaks in the chunks freed, and in those after the front one.
  std::uint64_t freed_breaks_ = 0;
  std::uint64_t later_breaks_ = 0;
  // The byte in front of the front chunk (a CR there pairs with an LF first
  // in it).
  char before_front_ = '\n';
  // The text's last byte (whether a pane is at a line start, and a CR an LF
  // may pair with), or none.
  int last_ = -1;
};

}  // namespace beresta
