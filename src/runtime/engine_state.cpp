// Replacing the engine's tables whole, for saved games and undo.
#include "runtime/engine.h"

namespace beresta {

void Engine::ReplaceState(EngineState state) {
  quest_name_ = std::move(state.quest_name);
  script_lines_ = std::move(state.script_lines);
  room_table_ = std::move(state.room_table);
  variables_.ReplaceTable(std::move(state.variable_table));
  inventory_.ReplaceTable(std::move(state.inventory_table));
  DropCaches();
}

}  // namespace beresta
