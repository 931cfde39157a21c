// `beresta-cli check`: finds the traps of the script language in a quest
// without running it.
#pragma once

#include "cli/messages.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/quest_source.h"

namespace beresta {

struct Finding {
  std::size_t line = 0;  // 1-based; 0 for the file as a whole
  bool error = false;    // else a warning
  std::string message;   // UTF-8
};

std::vector<Finding> CheckQuest(const QuestSource& source);

// check [--json] QUEST...: one line per finding, "FILE:LINE: error|warning:
// text", or a JSON list of records. Returns 1 when an error was found.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Language language = Language::kEnglish);

}  // namespace beresta
