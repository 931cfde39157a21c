// The story pane on a terminal as it grows: each call prints only what is new
// since the last one, with the number of each live link in front of its
// caption ("[1] Go out"), wrapped at blanks to a width when it has one, and
// keeps no copy of the story.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "host/headless_host.h"

namespace beresta {

// A link the player can choose: a caption of at least one character that
// lies inside the story.
bool IsLiveLink(const TLink& link, std::size_t story_size);
// Indices of the live links in the link list, in order.
std::vector<std::size_t> LiveLinks(HeadlessHost& host);

class StoryPrinter {
 public:
  // Lines longer than `width` characters are broken at a blank (a word
  // longer than the line where it must); 0 breaks none.
  explicit StoryPrinter(std::size_t width = 0) : width_(width) {}

  void PrintNew(HeadlessHost& host, std::ostream& out);
  // The next PrintNew starts at this offset of the story (a turn shown
  // again), on a line of its own: a break the story has there is not
  // printed.
  void ShowFrom(std::size_t offset) {
    shown_ = offset;
    owe_break_ = true;
  }
  std::size_t shown() const { return shown_; }
  // Ends the line the story stopped on, before a prompt or a message; the
  // break the story itself brings next is then not printed again.
  void EndLine(std::ostream& out);

 private:
  void Write(std::ostream& out, std::string_view bytes);
  void WriteWrapped(std::ostream& out, std::string_view bytes);

  std::size_t width_;
  std::size_t column_ = 0;
  std::size_t blanks_ = 0;  // held until a word follows them on the line
  bool broke_ = false;      // the line was broken here: its blanks are dropped
  std::size_t shown_ = 0;
  bool at_line_start_ = true;
  bool owe_break_ = false;  // EndLine stood in for the story's next break
};

}  // namespace beresta
