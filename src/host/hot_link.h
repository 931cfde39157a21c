// The story pane's hot-link tracking, shared by the window's pane and the
// headless model so that a click in the batch runner is the window's click.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace beresta {

// Marks hot every link that strictly contains the character offset and
// highlights the last of them; with none, collapses the selection.
void UpdateHotLink(Host& host, std::int32_t mouse_char_pos);

// Index of the first hot link, or -1.
int FirstHotLink(const std::vector<TLink>& links);

}  // namespace beresta
