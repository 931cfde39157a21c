// Save files from arbitrary bytes (seeded with real saves): restored into a
// game in progress. A refused file must leave that game exactly as it was;
// an accepted one must save again to a file that restores to the same
// state, and play on (undo, redo, a click) without fault, its undo steps
// coming back as a history of whole steps brings them back. Saved scripts may
// loop forever, so runs are cut after a budget of message processing, and
// scripts that pause are not run.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "budget_host.h"
#include "host/headless_host.h"
#include "runtime/engine.h"
#include "saves/game_session.h"

namespace {

using beresta::fuzz::Budget;
using FuzzHost = beresta::fuzz::BudgetHost;

const char kQuest[] =
    ":start\r\npln Hall\r\ninv+ lamp\r\nbtn yard, Out\r\nend\r\n:yard\r\ngold=gold+1\r\n"
    "btn start, Back\r\nend\r\n";

struct Player {
  // With `deltas` off, every undo step is kept whole.
  explicit Player(bool deltas = true) : session(engine, host, Limits(deltas)) {}
  static beresta::SessionLimits Limits(bool deltas) {
    beresta::SessionLimits limits;
    limits.undo_deltas = deltas;
    return limits;
  }
  FuzzHost host;
  beresta::Engine engine{host, 200};
  beresta::GameSession session;
};

bool Pauses(const beresta::Engine& engine) {
  for (const std::string& line : engine.script_lines())
    if (beresta::LowerAscii(line).find("pause") != std::string::npos) return true;
  return false;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Player game;
  game.session.LoadQuestText(kQuest, "fuzz.qst");
  game.session.Click(game.host.LinkList().at(0).LinkTarget);
  const beresta::Snapshot before = beresta::TakeSnapshot(game.engine, game.host);
  const std::size_t undo_steps = game.session.undo_history().size();

  if (!game.session.RestoreText(text, "fuzz.save").empty()) {
    Check(beresta::SameState(before, beresta::TakeSnapshot(game.engine, game.host)));
    Check(game.session.undo_history().size() == undo_steps);
    Check(!game.session.CanRedo());
    return 0;
  }
  // What was restored saves to a file that restores to the same game.
  Player copy;
  Check(copy.session.RestoreText(game.session.SaveText(), "again.save").empty());
  const beresta::Snapshot restored = beresta::TakeSnapshot(game.engine, game.host);
  beresta::Snapshot again = beresta::TakeSnapshot(copy.engine, copy.host);
  // A save whose quest file differs says so in the log at each restore.
  if (again.host.log.rfind(restored.host.log, 0) == 0) again.host.log = restored.host.log;
  Check(beresta::SameState(restored, again));
  // Every step undone to and redone back is the one a history of whole
  // steps comes back to.
  Player whole(false);
  Check(whole.session.RestoreText(text, "fuzz.save").empty());
  const auto alike = [&] {
    Check(beresta::SameState(beresta::TakeSnapshot(game.engine, game.host),
                             beresta::TakeSnapshot(whole.engine, whole.host)));
  };
  alike();
  for (bool more = true; more;) {
    more = game.session.Undo();
    Check(whole.session.Undo() == more);
    alike();
  }
  for (bool more = true; more;) {
    more = game.session.Redo();
    Check(whole.session.Redo() == more);
    alike();
  }
  if (Pauses(game.engine) || game.host.LinkList().empty()) return 0;
  try {
    game.session.Click(game.host.LinkList()[0].LinkTarget);
  } catch (const Budget&) {
  }
  return 0;
}
