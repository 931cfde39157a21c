#include <iostream>

#include "cli/batch.h"

int main(int argc, char** argv) {
  try {
    const beresta::CliOptions options = beresta::ParseOptions(argc, argv);
    return beresta::RunCli(options, std::cin, std::cout, std::cerr);
  } catch (const beresta::UsageError& e) {
    std::cerr << "beresta-cli: " << e.message << "\n\n" << beresta::UsageText();
    return 2;
  }
}
