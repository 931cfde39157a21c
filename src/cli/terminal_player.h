// The terminal player: the story as it grows, the links as numbered choices,
// one choice read per line.
#pragma once

#include <iosfwd>

#include "cli/options.h"

namespace beresta {

// Plays the quest of the options; returns the exit status.
int PlayInTerminal(const CliOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace beresta
