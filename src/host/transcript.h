// A transcript of a game for bug reports and readers: the story as plain
// UTF-8 text, each choice that was on offer marked where its caption stands,
// "> " before the one followed and "- " before the others. Front ends note
// each click; the window's "save the text" and beresta-cli --transcript both
// write it through this unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace beresta {

class Transcript {
 public:
  // Before a click: the links on offer and the index of the one followed (an
  // index past the list notes an offer that nobody took). Choices noted
  // before at or past the offer's first caption are forgotten: they were
  // taken back.
  void NoteClick(const std::vector<TLink>& links, std::size_t followed);

  // The story pane's text with the noted choices marked.
  std::string Text(std::string_view story) const;
  // Writes Text(story) atomically; false with the reason.
  bool Write(const std::string& path, std::string_view story, std::string& error) const;

 private:
  struct Choice {
    std::size_t start = 0;
    bool followed = false;
  };
  std::vector<Choice> choices_;  // by start, one per caption
};

}  // namespace beresta
