// The tools for quest authors, each a subcommand of beresta-cli: check, map,
// test and explore.
#pragma once

#include <iosfwd>

#include <optional>
#include <string>
#include <vector>
#include "cli/messages.h"

namespace beresta {

// Runs the subcommand named by the first argument; nothing when it names
// none, so that the arguments are the player's.
std::optional<int> RunAuthorTool(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err, Language language = Language::kEnglish);

}  // namespace beresta
