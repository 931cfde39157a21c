/*
 * Prints a growing story while remembering only how many of its bytes are already out. PrintNew
 * cuts the rest at the captions of live links and hands the slices and number marks to Write,
 * which notes whether the output stands at a line start. EndLine relies on that note.
 */
#include "cli/story_printer.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

#include "cli/terminal_text.h"

namespace beresta {

bool IsLiveLink(const TLink& link, std::size_t story_size) {
  // A start beyond the story (an offset past what 32 bits hold) is no caption.
  return link.LinkLength >= 2 && link.LinkStart >= 0 &&
         static_cast<std::size_t>(link.LinkStart) < story_size;
}

std::vector<std::size_t> LiveLinks(HeadlessHost& host) {
  std::vector<std::size_t> live;
  const auto& links = host.LinkList();
  for (std::size_t i = 0; i < links.size(); ++i)
    if (IsLiveLink(links[i], host.Story().size())) live.push_back(i);
  return live;
}

void StoryPrinter::PrintNew(HeadlessHost& host, std::ostream& out) {
  const std::string& story = host.Story();
  // A story shorter than before would put the position past its end, where substr throws.
  shown_ = std::min(shown_, story.size());
  // Captions that start in the new part get their link's number.
  std::vector<std::pair<std::size_t, std::size_t>> marks;  // start, link number
  const auto& links = host.LinkList();
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (!IsLiveLink(links[i], story.size())) continue;
    const auto start = static_cast<std::size_t>(links[i].LinkStart);
    // Numbers count dead links too: if only the second link is live, it is shown as [2].
    if (start >= shown_) marks.emplace_back(start, i + 1);
  }
  // The loop below needs ascending starts, or start - shown_ would wrap around.
  std::sort(marks.begin(), marks.end());
  const std::string_view text(story);
  for (const auto& [start, number] : marks) {
    Write(out, text.substr(shown_, start - shown_));
    Write(out, "[" + std::to_string(number) + "] ");
    shown_ = start;
  }
  Write(out, text.substr(shown_));
  shown_ = story.size();
}

void StoryPrinter::EndLine(std::ostream& out) {
  if (at_line_start_) return;
  out << "\n";
  at_line_start_ = true;
  owe_break_ = true;
}

void StoryPrinter::Write(std::ostream& out, std::string_view bytes) {
  if (bytes.empty()) return;
  if (owe_break_) {
    // The debt lasts for one non-empty write, whether or not that write begins with a break.
    owe_break_ = false;
    if (bytes.starts_with("\r\n")) bytes.remove_prefix(2);
    if (bytes.empty()) return;
  }
  WriteTerminalText(out, bytes);
  at_line_start_ = bytes.back() == '\n';
}

}  // namespace beresta
