#include <iostream>

#include "base/platform.h"
#include "cli/author_tools.h"
#include "cli/batch.h"

int main(int argc, char** argv) {
  beresta::platform::PrepareConsole();
  std::vector<std::string> utf8 = beresta::platform::Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : utf8) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  argc = static_cast<int>(utf8.size());
  argv = pointers.data();
  const beresta::Language language = beresta::LanguageFromEnvironment();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status =
          beresta::RunAuthorTool(args, std::cout, std::cerr, language))
    return *status;
  try {
    const beresta::CliOptions options = beresta::ParseOptions(argc, argv, language);
    return beresta::RunCli(options, std::cin, std::cout, std::cerr);
  } catch (const beresta::UsageError& e) {
    std::cerr << "beresta-cli: " << e.message << "\n\n" << beresta::UsageText(language);
    return 2;
  }
}
