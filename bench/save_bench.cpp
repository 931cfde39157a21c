// Saved games: saving and restoring a game with a 10,000-line story and
// 10,000 variables (each should stay under 50 ms), what one undo step
// costs beside the state it keeps (it should be no more than the state),
// and how many steps of a long game the undo budget keeps.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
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

// A game whose story has range(0) lines (and whose log is full), then 1,000
// clicks, each adding a line, a variable's change and an item; range(1)
// chooses steps kept as deltas (1) or whole (0, the plain form). Counters:
// the steps the default budget keeps, the bytes the history counts for
// 1,000 steps (for whole steps, those the budget kept scaled to 1,000: the
// whole would not fit in memory) and the heap the clicks took as malloc
// counts it, the step included.
void UndoSteps(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const bool deltas = state.range(1) != 0;
  const std::string quest =
      ":start\r\nk=0\r\n:fill\r\npln Line #k$ of the long story\r\n"
      "k=k+1 & if k<>" +
      std::to_string(lines) +
      " then goto fill\r\nbtn more, More\r\nend\r\n"
      ":more\r\ns=s+1 & pln Step #s$ & inv+ item#s$\r\nbtn more, More\r\nend\r\n";
  constexpr int kClicks = 1000;
  for (auto _ : state) {
    for (const bool budgeted : {true, false}) {
      HeadlessHost host;
      Engine engine(host);
      SessionLimits limits;
      limits.undo_deltas = deltas;
      // Unbudgeted, whole steps would take gigabytes: they are counted from
      // the budgeted run.
      if (!budgeted && !deltas) continue;
      if (!budgeted) limits.undo_bytes = SIZE_MAX;
      GameSession session(engine, host, limits);
      session.LoadQuestText(quest, "long.qst");
      const std::size_t heap = mallinfo2().uordblks;
      for (int i = 0; i < kClicks; ++i) session.Click("more");
      const UndoHistory& undo = session.undo_history();
      if (budgeted) {
        state.counters["steps_in_64MiB"] = static_cast<double>(undo.size());
        if (!deltas)
          state.counters["MiB_1000_steps"] = static_cast<double>(undo.bytes()) /
                                             static_cast<double>(undo.size()) * kClicks / (1 << 20);
      } else {
        state.counters["MiB_1000_steps"] = static_cast<double>(undo.bytes()) / (1 << 20);
        state.counters["heap_MiB_1000_steps"] =
            static_cast<double>(mallinfo2().uordblks - heap) / (1 << 20);
      }
      state.counters["state_MiB"] = static_cast<double>(SnapshotBytes(*undo.newest())) / (1 << 20);
    }
  }
}
BENCHMARK(UndoSteps)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Taking one step back and forth at the end of such a game (1e5 lines).
void UndoRedoLongGame(benchmark::State& state) {
  HeadlessHost host;
  Engine engine(host);
  SessionLimits limits;
  limits.undo_deltas = state.range(0) != 0;
  GameSession session(engine, host, limits);
  session.LoadQuestText(
      ":start\r\nk=0\r\n:fill\r\npln Line #k$ of the long story\r\nk=k+1 & if k<>100000 then "
      "goto fill\r\nbtn more, More\r\nend\r\n:more\r\ns=s+1 & pln Step #s$\r\nbtn more, "
      "More\r\nend\r\n",
      "long.qst");
  for (int i = 0; i < 20; ++i) session.Click("more");
  for (auto _ : state) {
    session.Undo();
    session.Redo();
  }
}
BENCHMARK(UndoRedoLongGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace beresta

BENCHMARK_MAIN();
