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
  std::string message;   // UTF-8, in the language asked for
  // What the finding is, the same in every language, for editors and tests
  // to match ("missing-label"; "unreadable" for a file that could not be
  // read, whose message is the loader's own).
  std::string code;
  // The message in English: its quoted pieces and first word point at the
  // finding's place in the line whatever the language (empty: `message`).
  std::string english;
};

std::vector<Finding> CheckQuest(const QuestSource& source, Language language = Language::kEnglish);

// check [--json] QUEST...: one line per finding, "FILE:LINE: error|warning:
// text", or a JSON list of records (file, line, severity, code, message).
// Returns 1 when an error was found.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Language language = Language::kEnglish);

}  // namespace beresta
