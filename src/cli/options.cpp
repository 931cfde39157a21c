#include "cli/options.h"

#include <getopt.h>

#include "cli/link_choice.h"
#include "host/cp1251.h"

namespace beresta {

std::string UsageText() {
  return "Usage: beresta-cli [--choose ACTION]... [--answer TEXT]... [--json]\n"
         "                   [--transcript FILE] [--encoding E] [--save FILE] QUEST_FILE\n"
         "       beresta-cli --restore SAVE [options as above] [QUEST_FILE]\n"
         "       beresta-cli check [--json] QUEST_FILE...\n"
         "       beresta-cli map QUEST_FILE [--svg FILE]\n"
         "       beresta-cli test WALKTHROUGH...\n"
         "       beresta-cli explore QUEST_FILE [--runs N] [--steps K] [--seed S] [--out DIR]\n"
         "       beresta-cli lsp [--stdio]\n"
         "\n"
         "Loads QUEST_FILE (Windows-1251) as the player's load button does, then runs\n"
         "the actions in order:\n"
         "  --choose N      follow the N-th link of the story pane (1-based), as a click\n"
         "  --choose load   press the load button again\n"
         "  --choose undo   take the last event back (a click, a load, a restart)\n"
         "  --choose redo   do again what undo took back\n"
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
         "  --save FILE     write the game (state and undo history) to FILE at the end\n"
         "  --width N       wrap the terminal player's story at N characters (0: not at\n"
         "                  all); by default at the terminal's width, not into a pipe\n"
         "  --restore SAVE  start from a saved game instead of loading QUEST_FILE; the\n"
         "                  quest, when given, is what \"load\" loads; a save that\n"
         "                  cannot be restored is an error and nothing is run\n"
         "  --help          show this text\n"
         "\n"
         "Without --json and --choose it plays in the terminal: the story is printed as\n"
         "it grows, each choice with its number in front, and a command is read per\n"
         "line from standard input: a choice's number, i (inventory), save FILE,\n"
         "restore FILE, u (undo), r (redo), restart, help, or q (quit);\n"
         "the end of the input quits too, and so does a story without choices from\n"
         "its start (an end the player's move reached waits for u, restart or q).\n"
         "Ctrl+C stops a run as the window's Stop does; at the prompt it quits.\n"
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
         "           errors and endless events with walkthroughs that reproduce them\n"
         "  lsp      a language server for editors on standard input and output:\n"
         "           check's findings as one types, labels to jump to and rename,\n"
         "           the locations as an outline, completion, hover and colours\n";
}

CliOptions ParseOptions(int argc, char** argv) {
  static const option kLong[] = {{"choose", required_argument, nullptr, 'c'},
                                 {"answer", required_argument, nullptr, 'a'},
                                 {"json", no_argument, nullptr, 'j'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"transcript", required_argument, nullptr, 't'},
                                 {"encoding", required_argument, nullptr, 'e'},
                                 {"save", required_argument, nullptr, 's'},
                                 {"restore", required_argument, nullptr, 'r'},
                                 {"width", required_argument, nullptr, 'w'},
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
        if (choice != "load" && choice != "undo" && choice != "redo" &&
            !ParseChoiceNumber(choice, n))
          throw UsageError{
              "--choose takes a positive link number, \"load\", \"undo\" or \"redo\", not \"" +
              choice + "\""};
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
      case 's':
        options.save_file = optarg;
        break;
      case 'r':
        options.restore_file = optarg;
        break;
      case 'j':
        options.json = true;
        break;
      case 'w': {
        const std::string width = optarg;
        if (width.empty() || width.size() > 4 ||
            width.find_first_not_of("0123456789") != std::string::npos)
          throw UsageError{"--width takes a number of characters (0: no wrapping), not \"" + width +
                           "\""};
        options.width = static_cast<std::size_t>(std::stoul(width));
        break;
      }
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
  const bool restoring = !options.restore_file.empty();
  if (restoring && argc - optind > 1) throw UsageError{"expected at most one QUEST_FILE"};
  if (!restoring && argc - optind != 1) throw UsageError{"expected exactly one QUEST_FILE"};
  if (argc > optind) options.quest_file = argv[optind];
  return options;
}

}  // namespace beresta
