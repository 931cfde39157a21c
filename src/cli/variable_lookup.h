// Reading one variable of a game by name, as a script names it.
#pragma once

#include <string_view>

#include "runtime/engine.h"

namespace beresta {

// The variable's entry, or null when there is none. Names are compared as
// the store keeps them: trimmed and lower-cased.
const variable* FindVariable(const Engine& engine, std::string_view name);

}  // namespace beresta
