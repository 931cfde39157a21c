#include "cli/batch.h"

#include <getopt.h>

#include <istream>
#include <ostream>

#include "host/cp1251.h"
#include "host/hot_link.h"

namespace beresta {
namespace {

std::string ToUtf8(const std::string& bytes) {
  return Cp1251ToUtf8(bytes);
}

// Story text for a terminal: UTF-8 with plain line feeds.
std::string ForTerminal(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return ToUtf8(text);
}

bool ParseChoiceNumber(const std::string& text, std::size_t& number) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  number = std::stoul(text);
  return number > 0;
}

// The host of the terminal player asks at the terminal once the scripted
// answers are used up.
class TerminalHost : public HeadlessHost {
 public:
  TerminalHost(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  std::string AskText() override {
    if (std::optional<std::string> answer = TakeAnswer()) return *answer;
    out_ << "\xD0\x92\xD0\xB2\xD0\xBE\xD0\xB4: " << std::flush;  // "Ввод: "
    std::string line;
    if (!std::getline(in_, line)) return {};
    std::string bytes;
    return Utf8ToCp1251(line, bytes) ? bytes : std::string();
  }

 private:
  std::istream& in_;
  std::ostream& out_;
};

void ReportNewErrors(const HeadlessHost& host, std::size_t& reported, std::ostream& err) {
  for (; reported < host.Errors().size(); ++reported)
    err << ToUtf8(host.Errors()[reported]) << "\n";
}

int PlayInTerminal(const CliOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  TerminalHost host(in, out);
  for (const std::string& answer : options.answers) host.QueueAnswer(answer);
  Engine engine(host);
  std::size_t shown = 0, reported = 0;
  auto show = [&] {
    const std::string story = host.StoryText();
    if (story.size() > shown) out << ForTerminal(story.substr(shown));
    shown = story.size();
    out << "\n";
    ReportNewErrors(host, reported, err);
    const auto& links = host.LinkList();
    for (std::size_t i = 0; i < links.size(); ++i) {
      const auto start = static_cast<std::size_t>(links[i].LinkStart);
      if (links[i].LinkLength < 2 || start > story.size()) continue;
      const std::string caption = story.substr(static_cast<std::size_t>(links[i].LinkStart),
                                               static_cast<std::size_t>(links[i].LinkLength - 1));
      out << "  " << (i + 1) << ") " << ToUtf8(caption) << "\n";
    }
    out << "> " << std::flush;
  };
  engine.PressLoad(options.quest_file);
  show();
  std::string line;
  while (std::getline(in, line)) {
    if (line == "q") break;
    try {
      ChooseLink(engine, host, line);
    } catch (const UsageError& e) {
      out << e.message << "\n> " << std::flush;
      continue;
    }
    show();
  }
  out << "\n";
  return host.Errors().empty() ? 0 : 1;
}

}  // namespace

std::string UsageText() {
  return "Usage: beresta-cli [--choose ACTION]... [--answer TEXT]... [--json] QUEST_FILE\n"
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
         "  --help          show this text\n"
         "\n"
         "Without --json and --choose it plays in the terminal: the story is printed as\n"
         "it grows, the links are listed as numbered choices and a choice is read per\n"
         "line from standard input; q or the end of input quits.\n"
         "Errors are printed to stderr. Exit status: 0 without errors, 1 when an error\n"
         "was reported, 2 for a usage error.\n";
}

CliOptions ParseOptions(int argc, char** argv) {
  static const option kLong[] = {{"choose", required_argument, nullptr, 'c'},
                                 {"answer", required_argument, nullptr, 'a'},
                                 {"json", no_argument, nullptr, 'j'},
                                 {"help", no_argument, nullptr, 'h'},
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
      case 'j':
        options.json = true;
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

void ChooseLink(Engine& engine, HeadlessHost& host, const std::string& choice) {
  std::size_t number;
  if (!ParseChoiceNumber(choice, number)) throw UsageError{"not a link number: \"" + choice + "\""};
  if (number > host.LinkList().size())
    throw UsageError{"there is no link " + choice + ": the story pane has " +
                     std::to_string(host.LinkList().size())};
  const TLink& link = host.LinkList()[number - 1];
  if (link.LinkLength < 2)
    throw UsageError{"link " + choice + " has an empty caption and cannot be clicked"};
  UpdateHotLink(host, link.LinkStart + 1);
  const int hot = FirstHotLink(host.LinkList());
  if (hot < 0) return;
  const std::string target = host.LinkList()[static_cast<std::size_t>(hot)].LinkTarget;
  engine.ClickLink(target);
}

nlohmann::json StateJson(Engine& engine, HeadlessHost& host) {
  using nlohmann::json;
  json doc;
  doc["story"] = ToUtf8(host.StoryText());
  json bold = json::array();
  for (const auto& r : host.BoldRanges()) bold.push_back({r.start, r.length});
  doc["bold"] = bold;
  doc["selection"] = {host.Selection().start, host.Selection().length};
  json links = json::array();
  for (const TLink& l : host.LinkList())
    links.push_back(
        {{"target", ToUtf8(l.LinkTarget)}, {"start", l.LinkStart}, {"length", l.LinkLength}});
  doc["links"] = links;
  doc["log"] = ToUtf8(host.Log());
  json inventory = json::array();
  for (const std::string& line : host.InventoryLines()) inventory.push_back(ToUtf8(line));
  doc["inventory"] = inventory;
  json items = json::array();
  for (const auto& item : engine.inventory_table())
    items.push_back({{"name", ToUtf8(item.name)}, {"held", item.held}});
  doc["items"] = items;
  json variables = json::array();
  for (const auto& v : engine.variable_table())
    variables.push_back(
        {{"name", ToUtf8(v.name)}, {"string", v.is_string}, {"value", ToUtf8(v.value.Text())}});
  doc["variables"] = variables;
  json labels = json::array();
  for (const room& r : engine.room_table())
    labels.push_back({{"name", ToUtf8(r.name)}, {"line", r.line}});
  doc["labels"] = labels;
  json errors = json::array();
  for (const std::string& e : host.Errors()) errors.push_back(ToUtf8(e));
  doc["errors"] = errors;
  return doc;
}

int RunCli(const CliOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  if (options.help) {
    out << UsageText();
    return 0;
  }
  if (!options.json && options.choices.empty()) return PlayInTerminal(options, in, out, err);

  HeadlessHost host;
  for (const std::string& answer : options.answers) host.QueueAnswer(answer);
  Engine engine(host);
  std::size_t reported = 0;
  engine.PressLoad(options.quest_file);
  ReportNewErrors(host, reported, err);
  for (const std::string& choice : options.choices) {
    if (choice == "load")
      engine.PressLoad(options.quest_file);
    else
      ChooseLink(engine, host, choice);
    ReportNewErrors(host, reported, err);
  }
  if (options.json)
    out << StateJson(engine, host).dump() << "\n";
  else
    out << ForTerminal(host.StoryText()) << "\n";
  return host.Errors().empty() ? 0 : 1;
}

}  // namespace beresta
