// Saved games: saving and restoring a game with a 10,000-line story and
// 10,000 variables (each should stay under 50 ms), and what one undo step
// costs beside the state it keeps (it should be no more than the state).
#include <benchmark/benchmark.h>

#include <string>

#include "host/headless_host.h"
#include "runtime/engine.h"
#include "saves/game_session.h"

namespace beresta {
namespace {

struct BigGame {
  HeadlessHost host;
  Engine engine{host};
  GameSession session{engine, host};

  BigGame() {
    std::string quest = ":start\r\n";
    for (int i = 0; i < 10000; ++i) {
      const std::string n = std::to_string(i);
      quest += "v" + n + "=" + n + "\r\npln Line " + n + " of the long story, #v" + n + "$\r\n";
    }
    quest += "btn start, Again\r\nend\r\n";
    session.LoadQuestText(quest, "big.qst");
  }
};

void SaveBigGame(benchmark::State& state) {
  BigGame game;
  std::size_t bytes = 0;
  for (auto _ : state) bytes = game.session.SaveText().size();
  state.counters["save_bytes"] = static_cast<double>(bytes);
  state.counters["variables"] = static_cast<double>(game.engine.variable_table().size());
}
BENCHMARK(SaveBigGame)->Unit(benchmark::kMillisecond);

void RestoreBigGame(benchmark::State& state) {
  BigGame game;
  const std::string save = game.session.SaveText();
  BigGame other;
  for (auto _ : state) {
    const std::string error = other.session.RestoreText(save, "big.save");
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(RestoreBigGame)->Unit(benchmark::kMillisecond);

// Undo and redo of a click on the big game: each keeps the state it leaves
// and puts back the other. The counters compare the memory of the click's
// undo step with the size of the state it keeps.
void UndoStep(benchmark::State& state) {
  BigGame game;
  // The first step after the load holds the script; later ones share it.
  game.session.Click(game.host.LinkList().at(0).LinkTarget);
  const std::size_t before = game.session.undo_history().bytes();
  game.session.Click(game.host.LinkList().at(0).LinkTarget);
  const std::size_t step = game.session.undo_history().bytes() - before;
  const Snapshot kept = *game.session.undo_history().newest();
  const std::size_t state_bytes = SnapshotBytes(kept) + ScriptBytes(*kept.script_lines);
  for (auto _ : state) {
    game.session.Undo();
    game.session.Redo();
  }
  state.counters["state_bytes"] = static_cast<double>(state_bytes);
  state.counters["step_bytes"] = static_cast<double>(step);
  state.counters["step_per_state"] = static_cast<double>(step) / static_cast<double>(state_bytes);
}
BENCHMARK(UndoStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace beresta

BENCHMARK_MAIN();
