// The command line of beresta-cli.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "cli/usage_error.h"
#include "host/quest_encoding.h"

namespace beresta {

struct CliOptions {
  std::vector<std::string> choices;  // "load", "undo", "redo" or a link number, in order
  std::vector<std::string> answers;  // Windows-1251, for the input box in order
  bool json = false;
  bool help = false;
  bool version = false;
  // Of the player's words and the tools' messages; main takes it from the
  // locale.
  Language language = Language::kRussian;
  QuestEncoding encoding = QuestEncoding::kAuto;
  std::string transcript;    // where to write the game as text, if anywhere
  std::string save_file;     // --save: where the game goes at the end
  std::string restore_file;  // --restore: the save to start from
  std::string quest_file;    // may be empty with restore_file
  // --replay-on QUEST SAVE: the save's moves made again on QUEST (the
  // quest's new text); restore_file is the save and quest_file the quest.
  bool replay = false;
  // --width: the terminal player's line length; by default the terminal's.
  std::optional<std::size_t> width;
};

// Throws UsageError for what it cannot take, worded in the language, which
// the options then hold.
CliOptions ParseOptions(int argc, char** argv, Language language = Language::kRussian);
std::string UsageText(Language language = Language::kEnglish);
// "beresta 0.3.0", as --version prints it.
std::string VersionText();

}  // namespace beresta
