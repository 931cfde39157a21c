// What only tests (and the fuzz targets) reach inside an engine: the stores
// and expression parts behind the public events, and the runs below them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/engine.h"

namespace beresta {

class EngineTestAccess {
 public:
  static VariableStore& variables(Engine& e) { return e.variables_; }
  static InventoryStore& inventory(Engine& e) { return e.inventory_; }
  static Substitution& substitution(Engine& e) { return e.substitution_; }
  static Conditions& conditions(Engine& e) { return e.conditions_; }
  static std::uint64_t places_made(const Engine& e) { return e.places_.Made(); }
  static void RunText(Engine& e, const std::string& text, RunResult& result) {
    e.RunText(text, result);
  }
  // RunText without the compiled form: the line cut as it stands.
  static void RunTextUncompiled(Engine& e, const std::string& text, RunResult& result) {
    e.host_.LogAppendLine(text);
    tokens line_tokens;
    e.Tokenize(text, line_tokens);
    e.RunLine(line_tokens, result);
  }
  static void RunEvent(Engine& e, const std::function<void()>& work) { e.RunEvent(work); }
  static void LoadQuest(Engine& e, const std::string& file_name) { e.LoadQuest(file_name); }
};

}  // namespace beresta
