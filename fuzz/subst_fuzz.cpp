// Feeds arbitrary texts to substitution and conditions on a fresh engine with
// a few variables and items set, among them values that hold their own group.
// QuestError is the engine's way of refusing input; anything else (a crash, a
// hang, a sanitizer report) is a fault.
//
// The input is cut at bytes 0x01 into up to four fields: a value stored in
// the string variable v, a condition, a text substituted as it stands and a
// text substituted in value mode. Missing fields reuse the last one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expressions/substitution.h"

#include "base/quest_error.h"
#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"

namespace {

using beresta::Value;

std::vector<std::string> Fields(std::string_view data) {
  std::vector<std::string> fields;
  while (fields.size() < 3) {
    const std::size_t cut = data.find('\x01');
    if (cut == std::string_view::npos) break;
    fields.emplace_back(data.substr(0, cut));
    data.remove_prefix(cut + 1);
  }
  fields.emplace_back(data);
  while (fields.size() < 4) fields.push_back(fields.back());
  return fields;
}

template <typename F>
bool Guarded(F&& work) {
  try {
    work();
    return true;
  } catch (const beresta::QuestError&) {
    return false;
  }
}

// Sets the variables every engine of a run starts with.
void SetVariables(beresta::Engine& engine, const std::string& v) {
  auto& vars = beresta::EngineTestAccess::variables(engine);
  Guarded([&] {
    vars.SetVariable("a", Value::String("7"), false);
    vars.SetVariable("b", Value::String("12"), false);
    vars.SetVariable("x2", Value::String("40"), false);
    vars.SetVariable("s", Value::String("Bob"), true);
    vars.SetVariable("self", Value::String("#%self$"), true);
    vars.SetVariable("twice", Value::String("#%twice$#%twice$"), true);
    vars.SetVariable("e", Value::String(""), true);
    vars.SetVariable("v", Value::String(v), true);
  });
}

// What expanding a text comes to: its text or its error, and the messages
// processed on the way.
std::string Expanded(beresta::HeadlessHost& host, beresta::Engine& engine, const std::string& text,
                     bool value_mode) {
  int calls = 0;
  host.SetMessageHook([&] { ++calls; });
  std::string out;
  try {
    out = beresta::EngineTestAccess::substitution(engine).ExpandText(text, value_mode).Text();
  } catch (const beresta::QuestError& e) {
    out = std::string("error ") + e.what();
  }
  host.SetMessageHook(nullptr);
  return out + "\n" + std::to_string(calls);
}

// Expanding with the engine's fast paths (the kept searches and plans) must
// come to what the plain rules come to, with as many tokenizer calls (the
// window's chances to take its messages).
void CheckAgainstPlain(beresta::HeadlessHost& host, beresta::Engine& engine,
                       const std::vector<std::string>& f) {
  // rnd reads a new random number each time: the two engines differ there.
  for (const std::string& text : f) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower.find("rnd") != std::string::npos) return;
  }
  beresta::HeadlessHost plain_host;
  beresta::Engine plain(plain_host, beresta::EngineOptions{.fast_paths = false});
  SetVariables(plain, f[0]);
  for (const std::string& text : f)
    for (const bool value_mode : {false, true})
      if (Expanded(host, engine, text, value_mode) != Expanded(plain_host, plain, text, value_mode))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> f =
      Fields(std::string_view(reinterpret_cast<const char*>(data), size));

  beresta::HeadlessHost host;
  beresta::Engine engine(host);
  SetVariables(engine, f[0]);
  auto& vars = beresta::EngineTestAccess::variables(engine);
  beresta::EngineTestAccess::inventory(engine).InventoryAdd("key");
  beresta::EngineTestAccess::inventory(engine).InventoryAdd("lamp");
  beresta::EngineTestAccess::inventory(engine).InventoryRemove("lamp");

  auto& sub = beresta::EngineTestAccess::substitution(engine);
  auto& cond = beresta::EngineTestAccess::conditions(engine);
  CheckAgainstPlain(host, engine, f);

  // Now and then a "click" changes a variable in mid-expansion, as the
  // window's message processing inside the tokenizer can.
  int messages = 0;
  host.SetMessageHook([&] {
    if (++messages % 17 == 0)
      Guarded([&] {
        vars.SetVariable("a", Value::String(f[static_cast<std::size_t>(messages % 4)]), false);
      });
  });

  Guarded([&] { cond.EvalCondition(f[1]); });
  Guarded([&] { cond.EvalComparison(f[1]); });
  Guarded([&] { sub.Substitute(f[2], false); });
  Guarded([&] { sub.ExpandText(f[2], false); });
  Guarded([&] { sub.Substitute(f[3], true); });
  Guarded([&] { sub.ExpandText(f[3], true); });
  Guarded([&] { sub.LastOperandValue(f[3]); });
  Guarded([&] { sub.Substitute("#%v$", false); });
  Guarded([&] { cond.EvalCondition("v = #%v$ or not #v$"); });
  return 0;
}
