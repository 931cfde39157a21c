// Whole quests from arbitrary bytes: load, then click every link a few times,
// with the depth limit the player has. Quests may loop forever by design, so
// the run is cut after a budget of message processings and of pause ticks.
#include <cstdint>
#include <string>

#include "budget_host.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace {

using beresta::fuzz::Budget;
using FuzzHost = beresta::fuzz::BudgetHost;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzHost host;
  beresta::Engine engine(host);
  try {
    engine.LoadQuestText(text, "fuzz.qst");
    for (int round = 0; round < 3 && !host.LinkList().empty(); ++round) {
      const std::size_t n = host.LinkList().size();
      engine.ClickLink(host.LinkList()[static_cast<std::size_t>(round) % n].LinkTarget);
    }
  } catch (const Budget&) {
  }
  return 0;
}
