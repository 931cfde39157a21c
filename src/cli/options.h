// The command line of beresta-cli.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/usage_error.h"
#include "host/quest_encoding.h"

namespace beresta {

struct CliOptions {
  std::vector<std::string> choices;  // "load", "undo", "redo" or a link number, in order
  std::vector<std::string> answers;  // Windows-1251, for the input box in order
  bool json = false;
  bool help = false;
  QuestEncoding encoding = QuestEncoding::kAuto;
  std::string transcript;    // where to write the game as text, if anywhere
  std::string save_file;     // --save: where the game goes at the end
  std::string restore_file;  // --restore: the save to start from
  std::string quest_file;    // may be empty with restore_file
  // --width: the terminal player's line length; by default the terminal's.
  std::optional<std::size_t> width;
};

// Throws UsageError for what it cannot take.
CliOptions ParseOptions(int argc, char** argv);
std::string UsageText();

}  // namespace beresta
