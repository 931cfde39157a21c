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
  column_ = 0;
  blanks_ = 0;
}

void StoryPrinter::Write(std::ostream& out, std::string_view bytes) {
  if (bytes.empty()) return;
  if (owe_break_) {
    owe_break_ = false;
    if (bytes.starts_with("\r\n")) bytes.remove_prefix(2);
    if (bytes.empty()) return;
  }
  if (width_ == 0) {
    WriteTerminalText(out, bytes);
  } else {
    WriteWrapped(out, bytes);
  }
  at_line_start_ = width_ == 0 ? bytes.back() == '\n' : column_ == 0;
}

namespace {

// The characters a piece takes on the terminal (a control character is
// written as two, "^[").
std::size_t Columns(std::string_view bytes) {
  std::size_t n = 0;
  for (char c : bytes) n += static_cast<unsigned char>(c) < 32 || c == 0x7F ? 2 : 1;
  return n;
}

}  // namespace

void StoryPrinter::WriteWrapped(std::ostream& out, std::string_view bytes) {
  const auto line_break = [&] {
    out << "\n";
    column_ = 0;
    blanks_ = 0;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\n' || bytes.compare(i, 2, "\r\n") == 0) {
      i += bytes[i] == '\n' ? 1 : 2;
      line_break();
      broke_ = false;
      continue;
    }
    std::size_t end = i;
    if (bytes[i] == ' ') {
      // Blanks at a break stand for it and are not printed.
      while (end < bytes.size() && bytes[end] == ' ') ++end;
      if (!(column_ == 0 && broke_)) blanks_ += end - i;
      i = end;
      continue;
    }
    while (end < bytes.size() && bytes[end] != ' ' && bytes[end] != '\n' &&
           bytes.compare(end, 2, "\r\n") != 0)
      ++end;
    std::string_view word = bytes.substr(i, end - i);
    if (column_ + blanks_ > 0 && column_ + blanks_ + Columns(word) > width_) {
      line_break();
    } else {
      out << std::string(blanks_, ' ');
      column_ += blanks_;
      blanks_ = 0;
    }
    // A word longer than a line fills lines of its own.
    while (Columns(word) > width_) {
      std::size_t cut = 0;
      for (std::size_t used = 0; cut < word.size() && used + Columns(word.substr(cut, 1)) <= width_;
           ++cut)
        used += Columns(word.substr(cut, 1));
      if (cut == 0) cut = 1;
      WriteTerminalText(out, word.substr(0, cut));
      line_break();
      word.remove_prefix(cut);
    }
    WriteTerminalText(out, word);
    column_ += Columns(word);
    broke_ = false;
    i = end;
  }
}

}  // namespace beresta
