// Engine benchmarks: statement cost against the number of variables, and a
// quest that loops by goto a million times (and ten million with the log).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {
namespace {

// The window model without the log pane's text, so that what is measured
// is the engine's own memory.
class QuietHost : public HeadlessHost {
 public:
  void LogAppendLine(const std::string&) override { ++lines_; }
  std::size_t lines_ = 0;
};

void StatementWithManyVariables(benchmark::State& state) {
  QuietHost host;
  Engine engine(host);
  for (int i = 0; i < state.range(0); ++i)
    engine.RunScriptLine("v" + std::to_string(i) + "=" + std::to_string(i));
  engine.RunScriptLine("gold=1");
  for (auto _ : state) {
    engine.RunScriptLine("gold=gold+1");
    engine.RunScriptLine("pln #gold$");
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(StatementWithManyVariables)->Arg(10)->Arg(1000)->Arg(100000);

// One quoted text of many equal groups of one level: every entry replaces
// again, and where the value brings no group back that is one search that
// finds nothing.
void EqualGroupsOfOneLevel(benchmark::State& state) {
  QuietHost host;
  Engine engine(host);
  engine.RunScriptLine("a=7");
  std::string line = "instr s = \"";
  for (int i = 0; i < state.range(0); ++i) line += "#a$ ";
  line += "\"";
  for (auto _ : state) engine.RunScriptLine(line);
}
BENCHMARK(EqualGroupsOfOneLevel)->Arg(10)->Arg(900);

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

template <typename HostType>
void RunGotoLoop(benchmark::State& state) {
  const std::string quest =
      ":a\r\nif count_a=" + std::to_string(state.range(0)) + " then end\r\ngoto a\r\n";
  for (auto _ : state) {
    HostType host;
    Engine engine(host);
    engine.LoadQuestText(quest, "goto-loop.qst");
    if (!host.Errors().empty()) state.SkipWithError(host.Errors()[0].c_str());
  }
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}

void GotoLoop(benchmark::State& state) {
  RunGotoLoop<QuietHost>(state);
}
BENCHMARK(GotoLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same loop with the log pane kept as the player keeps it: the peak
// stays where the million passes left it, ten times as many passes later.
void GotoLoopWithLog(benchmark::State& state) {
  RunGotoLoop<HeadlessHost>(state);
}
BENCHMARK(GotoLoopWithLog)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A goto to the last of many labels: the search passes all of them.
void JumpAcrossLabels(benchmark::State& state) {
  std::string text = ":start\r\nend\r\n";
  for (int i = 0; i < state.range(0); ++i) text += ":room" + std::to_string(i) + "\r\nend\r\n";
  QuietHost host;
  Engine engine(host);
  engine.LoadQuestText(text, "labels.qst");
  const std::string line = "goto room" + std::to_string(state.range(0) - 1);
  for (auto _ : state) engine.RunScriptLine(line);
}
BENCHMARK(JumpAcrossLabels)->Arg(10)->Arg(1000);

// inv+, an item test and inv- of one item while many others are held: with
// the table's index a pass should not grow with the items.
void ItemsHeld(benchmark::State& state) {
  QuietHost host;
  Engine engine(host);
  for (int i = 0; i < state.range(0); ++i) engine.RunScriptLine("inv+ item" + std::to_string(i));
  for (auto _ : state) {
    engine.RunScriptLine("inv+ coin");
    engine.RunScriptLine("if coin then n=1");
    engine.RunScriptLine("inv- coin");
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(ItemsHeld)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace beresta

BENCHMARK_MAIN();
