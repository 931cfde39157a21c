// The groups of a cut text, as substitution finds them: shared by the rule
// and by the plans that stand for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/text.h"

namespace beresta::groups {

// For every "#" token the index of the "$" that closes it, counting nesting;
// -1 for a "#" that nothing closes and for every other token.
std::vector<int> MatchGroups(const std::vector<std::string>& toks);

// Each top-level group, written back with "#" and "$", and each token outside
// groups.
std::vector<std::string> Pieces(const std::vector<std::string>& toks);

// Appends within the bound of a text the substitution builds.
inline void AppendBounded(std::string& out, std::string_view piece) {
  beresta::AppendBounded(out, piece, limits::kBuiltTextBytes);
}

}  // namespace beresta::groups
