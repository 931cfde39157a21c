#include "cli/options.h"

#include <getopt.h>

#include "cli/link_choice.h"
#include "host/cp1251.h"

namespace beresta {

std::string UsageText() {
  return "Usage: beresta-cli [--choose ACTION]... [--answer TEXT]... [--json]\n"
         "                   [--transcript FILE] [--encoding E] QUEST_FILE\n"
         "       beresta-cli check [--json] QUEST_FILE...\n"
         "       beresta-cli map QUEST_FILE [--svg FILE]\n"
         "       beresta-cli test WALKTHROUGH...\n"
         "       beresta-cli explore QUEST_FILE [--runs N] [--steps K] [--seed S] [--out DIR]\n"
         "\n"
         "Loads QUEST_FILE (Windows-1251) as the player's load button does, then runs\n"
         "the actions in order:\n"
         "  --choose N      follow the N-th link of the story pane (1-based), as a click\n"
         "  --choose load   press the load button again\n"
         "  --answer TEXT   answer the next input prompt (UTF-8); prompts beyond the\n"
         "                  answers are cancelled\n"
         "  --json          print the final state as one JSON object: story, bold,\n"
         "                  selection, links, log, inventory, items, variables, labels,\n"
         "                  errors\n"
         "  --transcript FILE  write the story as plain UTF-8 text to FILE at the end,\n"
         "                  the choices on offer marked \"- \", the ones followed \"> \"\n"
         "  --encoding E    read QUEST_FILE as utf-8, cp1251 or auto (the default:\n"
         "                  UTF-8 when it has the byte order mark or is valid UTF-8\n"
         "                  with non-ASCII characters)\n"
         "  --help          show this text\n"
         "\n"
         "Without --json and --choose it plays in the terminal: the story is printed as\n"
         "it grows, each choice with its number in front, and a command is read per\n"
         "line from standard input: a choice's number, i (inventory), help, or q (quit);\n"
         "the end of the story or of the input quits too.\n"
         "Errors are printed to stderr. Exit status: 0 without errors, 1 when an error\n"
         "was reported, 2 for a usage error.\n"
         "\n"
         "Tools for quest authors (none of them needs a terminal):\n"
         "  check    reports the script's traps as FILE:LINE: error|warning: text\n"
         "           (--json: a list of records); exit 1 when an error was found\n"
         "  map      prints the locations and moves as a Graphviz graph; --svg renders\n"
         "           it with dot\n"
         "  test     replays walkthrough files (see the README); exit 1 on a failure\n"
         "  explore  plays random games and reports locations and links never reached,\n"
         "           errors and endless events with walkthroughs that reproduce them\n";
}

CliOptions ParseOptions(int argc, char** argv) {
  static const option kLong[] = {{"choose", required_argument, nullptr, 'c'},
                                 {"answer", required_argument, nullptr, 'a'},
                                 {"json", no_argument, nullptr, 'j'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"transcript", required_argument, nullptr, 't'},
                                 {"encoding", required_argument, nullptr, 'e'},
                                 {nullptr, 0, nullptr, 0}};
  CliOptions options;
  optind = 1;
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, "+", kLong, nullptr)) != -1) {
    switch (c) {
      case 'c': {
        const std::string choice = optarg;
        std::size_t n;
        if (choice != "load" && !ParseChoiceNumber(choice, n))
          throw UsageError{"--choose takes a positive link number or \"load\", not \"" + choice +
                           "\""};
        options.choices.push_back(choice);
        break;
      }
      case 'a': {
        std::string bytes;
        if (!Utf8ToCp1251(optarg, bytes))
          throw UsageError{std::string("--answer \"") + optarg +
                           "\" holds a character that Windows-1251 cannot write"};
        options.answers.push_back(bytes);
        break;
      }
      case 't':
        options.transcript = optarg;
        break;
      case 'j':
        options.json = true;
        break;
      case 'e':
        if (!ParseQuestEncoding(optarg, options.encoding))
          throw UsageError{std::string("--encoding takes utf-8, cp1251 or auto, not \"") + optarg +
                           "\""};
        break;
      case 'h':
        options.help = true;
        return options;
      default:
        throw UsageError{std::string("unknown option or missing argument: ") + argv[optind - 1]};
    }
  }
  if (argc - optind != 1) throw UsageError{"expected exactly one QUEST_FILE"};
  options.quest_file = argv[optind];
  return options;
}

}  // namespace beresta
