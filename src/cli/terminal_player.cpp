#include "cli/terminal_player.h"

#include <istream>
#include <ostream>

#include "cli/link_choice.h"
#include "cli/terminal_text.h"
#include "host/cp1251.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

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

}  // namespace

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
      out << "  " << (i + 1) << ") " << Cp1251ToUtf8(caption) << "\n";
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

}  // namespace beresta
