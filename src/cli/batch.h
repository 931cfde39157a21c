// The batch runner and terminal player behind beresta-cli.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {

struct CliOptions {
  std::vector<std::string> choices;  // "load" or a link number, in order
  std::vector<std::string> answers;  // Windows-1251, for the input box in order
  bool json = false;
  bool help = false;
  std::string quest_file;
};

// Thrown for a usage error: exit status 2.
struct UsageError {
  std::string message;
};

CliOptions ParseOptions(int argc, char** argv);
std::string UsageText();

// Presses the link with the 1-based number as a mouse click would: the mouse
// moves onto the caption's second character, then the button goes down.
void ChooseLink(Engine& engine, HeadlessHost& host, const std::string& choice);

// The whole observable state, as the JSON document of --json.
nlohmann::json StateJson(Engine& engine, HeadlessHost& host);

// Runs the options; returns the exit status.
int RunCli(const CliOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace beresta
