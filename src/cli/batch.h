// beresta-cli's runs: the batch of --choose actions, the --json state, or the
// terminal player.
#pragma once

#include <iosfwd>

#include "cli/options.h"

namespace beresta {

// Runs the options; returns the exit status.
int RunCli(const CliOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace beresta
