// Everything the window shows between events, as plain data: what a saved
// game keeps of the panes besides the engine's tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/pane_lines.h"

namespace beresta {

struct HostState {
  std::string story;
  // Sorted, overlapping and adjacent ranges merged.
  std::vector<PaneRange> bold;
  PaneRange selection;
  std::vector<TLink> links;
  std::string log;
  std::vector<std::string> inventory;  // the inventory list's lines
};

// The panes of a window just created: what a restart goes back to.
HostState InitialHostState();

// Sorts ranges and merges those that overlap or touch.
std::vector<PaneRange> MergeRanges(std::vector<PaneRange> ranges);

}  // namespace beresta
