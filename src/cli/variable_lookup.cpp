/*
 * Scans the engine's variable table in order and returns the first entry under the normalized
 * name.
 */
#include "cli/variable_lookup.h"

#include "base/text.h"

namespace beresta {

const variable* FindVariable(const Engine& engine, std::string_view name) {
  const std::string key = LowerCaseCyr(Trim(name));
  for (const variable& v : engine.variable_table())
    if (v.name == key) return &v;
  return nullptr;
}

}  // namespace beresta
