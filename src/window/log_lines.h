// The log pane's lines, kept as Windows-1251 bytes in chunks of a fixed
// number of lines: appending costs the same however full the pane is, the
// oldest lines drop out a chunk at a time, and any line is found at once for
// the rows in view. The first line ("Memo1") is kept for good. A loop logs
// the same few lines over and over, so a chunk keeps each text once for the
// lines that repeat one of the last few before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace beresta {

class LogLines {
 public:
  LogLines(std::string_view text, std::size_t max_lines);

  // The text from bytes with CR LF breaks.
  void Assign(std::string_view text);
  // The panes' line rule (AppendPaneLine), then the bound.
  void AppendLine(std::string_view text);

  // Lines, the first and the one after the last break included.
  std::size_t Count() const { return 1 + live_; }
  std::string_view Line(std::size_t index) const;
  // The whole text with CR LF breaks.
  std::string Text() const;
  // The longest line seen, in bytes: the width the view scrolls over.
  std::size_t Widest() const { return widest_; }

 private:
  static constexpr std::size_t kChunkLines = 1024;
  // How many lines back a finished line looks for the same text.
  static constexpr std::size_t kLookBack = 8;
  // A chunk's distinct texts each have the line break in front of them, so
  // that lines of texts of their own are the chunk's bytes one after the
  // other, as the whole text has them.
  struct Chunk {
    std::string bytes;                 // the distinct texts, one after another
    std::vector<std::uint32_t> ends;   // where each distinct text ends in bytes
    std::vector<std::uint16_t> lines;  // each line's text: an index into ends
    // The text with its break in front.
    std::string_view Piece(std::size_t piece) const {
      const std::uint32_t from = piece == 0 ? 0 : ends[piece - 1];
      return {bytes.data() + from, ends[piece] - from};
    }
  };
  bool AtLineStart() const;
  // The last line is done: it shares the text of a recent line if it can.
  void Fold();
  // Bytes onto the last line; CR LF pairs within them start new lines.
  void Add(std::string_view bytes);
  void AddToLast(std::string_view bytes);
  void NewLine();
  void Bound();

  std::size_t max_lines_;
  std::string first_;
  std::deque<Chunk> chunks_;  // the lines after the first
  std::size_t skip_ = 0;      // lines dropped from the front chunk
  std::size_t live_ = 0;      // lines after the first
  std::size_t widest_ = 0;
};

}  // namespace beresta
