#include "cli/options.h"

#include <getopt.h>

#include "beresta_version.h"
#include "cli/link_choice.h"
#include "host/cp1251.h"

namespace beresta {

std::string VersionText() {
  return std::string("beresta ") + kPlayerVersion + "\n";
}

std::string UsageText(Language language) {
  return std::string(MessageText(Message::kUsage, language));
}

CliOptions ParseOptions(int argc, char** argv, Language language) {
  static const option kLong[] = {{"choose", required_argument, nullptr, 'c'},
                                 {"answer", required_argument, nullptr, 'a'},
                                 {"json", no_argument, nullptr, 'j'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {"transcript", required_argument, nullptr, 't'},
                                 {"encoding", required_argument, nullptr, 'e'},
                                 {"save", required_argument, nullptr, 's'},
                                 {"restore", required_argument, nullptr, 'r'},
                                 {"replay-on", required_argument, nullptr, 'p'},
                                 {"width", required_argument, nullptr, 'w'},
                                 {nullptr, 0, nullptr, 0}};
  CliOptions options;
  options.language = language;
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
          throw UsageError{Say(Message::kChooseTakes, language, {choice})};
        options.choices.push_back(choice);
        break;
      }
      case 'a': {
        std::string bytes;
        if (!Utf8ToCp1251(optarg, bytes))
          throw UsageError{Say(Message::kAnswerNotCp1251, language, {optarg})};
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
      case 'p':
        options.replay = true;
        options.quest_file = optarg;
        break;
      case 'j':
        options.json = true;
        break;
      case 'w': {
        const std::string width = optarg;
        if (width.empty() || width.size() > 4 ||
            width.find_first_not_of("0123456789") != std::string::npos)
          throw UsageError{Say(Message::kWidthTakes, language, {width})};
        options.width = static_cast<std::size_t>(std::stoul(width));
        break;
      }
      case 'e':
        if (!ParseQuestEncoding(optarg, options.encoding))
          throw UsageError{Say(Message::kEncodingTakes, language, {optarg})};
        break;
      case 'h':
        options.help = true;
        return options;
      case 'V':
        options.version = true;
        return options;
      default:
        throw UsageError{Say(Message::kUnknownOption, language, {argv[optind - 1]})};
    }
  }
  if (options.replay) {
    if (!options.restore_file.empty() || argc - optind != 1)
      throw UsageError{Say(Message::kReplayOnTakes, language)};
    options.restore_file = argv[optind];
    return options;
  }
  const bool restoring = !options.restore_file.empty();
  if (restoring && argc - optind > 1) throw UsageError{Say(Message::kAtMostOneQuest, language)};
  if (!restoring && argc - optind != 1) throw UsageError{Say(Message::kExactlyOneQuest, language)};
  if (argc > optind) options.quest_file = argv[optind];
  return options;
}

}  // namespace beresta
