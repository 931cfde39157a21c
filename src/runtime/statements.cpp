/*
 * Maps a statement word to its row in a fixed table, so that a caller gets both the way to cut the
 * arguments and the Engine handler to call.
 */
#include "runtime/statements.h"

#include <array>

#include "runtime/engine.h"

namespace beresta {

const StatementRow* FindStatement(std::string_view word) {
  using C = ArgumentCut;
  // The table is static, so the returned pointer stays good. Its size must match the rows: a spare
  // row would have an empty word and be found for an empty one.
  static constexpr std::array<StatementRow, 16> kRows = {{
      {"end", C::kEnd, {}, &Engine::RunEnd},
      {"pln", C::kWhole, {}, &Engine::RunPrintLine},
      {"println", C::kWhole, {}, &Engine::RunPrintLine},
      {"p", C::kWhole, {}, &Engine::RunPrint},
      {"print", C::kWhole, {}, &Engine::RunPrint},
      {"btn", C::kPair, ",", &Engine::RunButton},
      {"if", C::kIf, {}, nullptr, &Engine::RunIf},
      {"proc", C::kWhole, {}, &Engine::RunProc},
      {"goto", C::kWhole, {}, nullptr, &Engine::RunGoto},
      {"pause", C::kWhole, {}, &Engine::RunPause},
      {"anykey", C::kWhole, {}, nullptr},
      {"input", C::kWhole, {}, &Engine::RunInput},
      {"instr", C::kPair, "=", nullptr, &Engine::RunInstr},
      {"inv", C::kPair, ",", &Engine::RunInv},
      {"invkill", C::kJoined, {}, &Engine::RunInvKill},
      {"perkill", C::kJoined, {}, &Engine::RunPerKill},
  }};
  for (const StatementRow& row : kRows)
    if (row.word == word) return &row;
  return nullptr;
}

}  // namespace beresta
