#include "host/hot_link.h"

namespace beresta {

void UpdateHotLink(Host& host, std::int32_t mouse_char_pos) {
  bool found = false;
  // Indexes, not iterators: selecting may let the window repaint, and the
  // list must be re-read each step.
  for (std::size_t i = 0; i < host.LinkList().size(); ++i) {
    TLink& link = host.LinkList()[i];
    const std::int64_t end = static_cast<std::int64_t>(link.LinkStart) + link.LinkLength;
    if (link.LinkStart < mouse_char_pos && mouse_char_pos < end) {
      host.StorySelect(link.LinkStart, link.LinkLength);
      link.IsHot = true;
      found = true;
    } else {
      link.IsHot = false;
    }
    if (!found) host.StorySelect(host.StorySelectionStart(), 0);
  }
}

int FirstHotLink(const std::vector<TLink>& links) {
  for (std::size_t i = 0; i < links.size(); ++i)
    if (links[i].IsHot) return static_cast<int>(i);
  return -1;
}

}  // namespace beresta
