#include "host/transcript.h"

#include <algorithm>

#include "host/atomic_file.h"
#include "host/plain_text.h"

namespace beresta {

void Transcript::NoteClick(const std::vector<TLink>& links, std::size_t followed) {
  // A story only grows between offers, so choices noted at or past the first
  // caption on offer belong to moves taken back (undo, a restore, a restart).
  std::size_t first = std::string_view::npos;
  for (const TLink& link : links)
    if (link.LinkLength >= 2 && link.LinkStart >= 0)
      first = std::min(first, static_cast<std::size_t>(link.LinkStart));
  choices_.erase(std::lower_bound(choices_.begin(), choices_.end(), first,
                                  [](const Choice& c, std::size_t s) { return c.start < s; }),
                 choices_.end());
  for (std::size_t i = 0; i < links.size(); ++i) {
    // An empty caption cannot be clicked and shows nothing to mark.
    if (links[i].LinkLength < 2 || links[i].LinkStart < 0) continue;
    const auto start = static_cast<std::size_t>(links[i].LinkStart);
    auto it = std::lower_bound(choices_.begin(), choices_.end(), start,
                               [](const Choice& c, std::size_t s) { return c.start < s; });
    if (it == choices_.end() || it->start != start) it = choices_.insert(it, {start, false});
    it->followed |= i == followed;
  }
}

std::string Transcript::Text(std::string_view story) const {
  std::string text;
  std::size_t at = 0;
  for (const Choice& c : choices_) {
    if (c.start > story.size()) break;
    AppendPlainText(text, story.substr(at, c.start - at));
    text += c.followed ? "> " : "- ";
    at = c.start;
  }
  AppendPlainText(text, story.substr(at));
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

bool Transcript::Write(const std::string& path, std::string_view story, std::string& error) const {
  error = WriteFileAtomically(path, Text(story));
  return error.empty();
}

}  // namespace beresta
