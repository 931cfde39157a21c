// The command line of beresta-cli.
#pragma once

#include <string>
#include <vector>

#include "cli/usage_error.h"
#include "host/quest_encoding.h"

namespace beresta {

struct CliOptions {
  std::vector<std::string> choices;  // "load" or a link number, in order
  std::vector<std::string> answers;  // Windows-1251, for the input box in order
  bool json = false;
  bool help = false;
  QuestEncoding encoding = QuestEncoding::kAuto;
  std::string transcript;  // where to write the game as text, if anywhere
  std::string quest_file;
};

// Throws UsageError for what it cannot take.
CliOptions ParseOptions(int argc, char** argv);
std::string UsageText();

}  // namespace beresta
