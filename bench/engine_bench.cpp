// Engine benchmarks: statement cost against the number of variables, and a
// quest that loops by goto a million times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
    engine.variables().SetVariable("v" + std::to_string(i), Value::Integer(i), false);
  engine.variables().SetVariable("gold", Value::Integer(1), false);
  RunResult result;
  for (auto _ : state) {
    engine.RunText("gold=gold+1", result);
    engine.RunText("pln #gold$", result);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(StatementWithManyVariables)->Arg(10)->Arg(1000)->Arg(100000);

std::string WriteQuest(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void GotoLoop(benchmark::State& state) {
  const std::string quest =
      WriteQuest("beresta-goto-loop.qst",
                 ":a\r\nif count_a=" + std::to_string(state.range(0)) + " then end\r\ngoto a\r\n");
  for (auto _ : state) {
    QuietHost host;
    Engine engine(host);
    engine.PressLoad(quest);
    if (!host.Errors().empty()) state.SkipWithError(host.Errors()[0].c_str());
  }
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(GotoLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A goto to the last of many labels: the search passes all of them.
void JumpAcrossLabels(benchmark::State& state) {
  std::string text = ":start\r\nend\r\n";
  for (int i = 0; i < state.range(0); ++i) text += ":room" + std::to_string(i) + "\r\nend\r\n";
  const std::string quest = WriteQuest("beresta-labels.qst", text);
  QuietHost host;
  Engine engine(host);
  engine.PressLoad(quest);
  const std::string line = "goto room" + std::to_string(state.range(0) - 1);
  RunResult result;
  for (auto _ : state) {
    result = RunResult();
    engine.RunText(line, result);
  }
}
BENCHMARK(JumpAcrossLabels)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace beresta

BENCHMARK_MAIN();
