#include "cli/author_tools.h"

#include "cli/check.h"
#include "cli/explore.h"
#include "cli/lsp_server.h"
#include "cli/quest_map.h"
#include "cli/walkthrough.h"

namespace beresta {

std::optional<int> RunAuthorTool(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err, Language language) {
  if (args.empty()) return std::nullopt;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "check") return RunCheck(rest, out, err, language);
  if (args[0] == "map") return RunMap(rest, out, err, language);
  if (args[0] == "test") return RunTests(rest, out, err, language);
  if (args[0] == "explore") return RunExplore(rest, out, err, language);
  if (args[0] == "lsp") return RunLsp(rest, out, err, language);
  return std::nullopt;
}

}  // namespace beresta
