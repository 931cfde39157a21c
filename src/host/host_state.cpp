/*
 * Supplies the pane state of a new window and normalises range lists by a sort and one merging
 * pass.
 */
#include "host/host_state.h"

#include <algorithm>

namespace beresta {

HostState InitialHostState() {
  HostState state;
  state.story = "Memo2";
  state.log = "Memo1";
  return state;
}

std::vector<PaneRange> MergeRanges(std::vector<PaneRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const PaneRange& a, const PaneRange& b) { return a.start < b.start; });
  std::vector<PaneRange> merged;
  for (const PaneRange& r : ranges) {
    // After the sort only the last merged range can reach r. Touching counts too: {0,3} and {3,2}
    // give {0,5}.
    if (!merged.empty() && r.start <= merged.back().start + merged.back().length) {
      PaneRange& last = merged.back();
      // The max keeps the longer end when r lies inside last.
      last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

}  // namespace beresta
