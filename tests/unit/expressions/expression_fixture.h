// An engine on the headless window with helpers to set up variables and to
// see which variables an expression created.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"
#include "runtime/tokenizer.h"

namespace beresta::testing_support {

class ExpressionEngine {
 public:
  ExpressionEngine() : engine(host) {}
  explicit ExpressionEngine(EngineOptions options) : engine(host, options) {}

  void Number(const std::string& name, const std::string& text) {
    EngineTestAccess::variables(engine).SetVariable(name, Value::String(text), false);
  }
  void Text(const std::string& name, const std::string& text) {
    EngineTestAccess::variables(engine).SetVariable(name, Value::String(text), true);
  }

  // A tokenizer that cuts every text as it stands, letting this host take
  // its messages first as the engine's does: what the kept plans and parts
  // are compared with.
  TokenizeFn CuttingTokenizer() {
    return [this](std::string_view t, std::vector<std::string>& r) {
      host.ProcessMessages();
      TokenizeText(t, r);
    };
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& v : EngineTestAccess::variables(engine).variable_table())
      names.push_back(v.name);
    return names;
  }

  // The names created since `before`, each with its value, in order.
  std::vector<std::string> CreatedSince(std::size_t before) {
    std::vector<std::string> created;
    const auto& table = EngineTestAccess::variables(engine).variable_table();
    for (std::size_t i = before; i < table.size(); ++i)
      created.push_back(table[i].name + (table[i].is_string ? ":s=" : ":n=") +
                        table[i].value.Text());
    return created;
  }

  HeadlessHost host;
  Engine engine;
};

}  // namespace beresta::testing_support
