// `beresta-cli map`: the locations of a quest and the moves between them as
// a Graphviz graph, read from the script without running it.
#pragma once

#include "cli/messages.h"

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/quest_source.h"

namespace beresta {

// DOT text: btn as solid edges labelled with the caption, goto dashed, proc
// dotted; a target that holds "#" leads to the node "?", one without a label
// to a red node of its own.
std::string QuestMapDot(const QuestSource& source, Language language = Language::kEnglish);

// map QUEST [--svg FILE]: prints the DOT text, or renders it with Graphviz's
// dot into FILE. Returns the exit status.
int RunMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           Language language = Language::kEnglish);

}  // namespace beresta
