// The statement table: a row per statement word, with how the splitter cuts
// the statement's arguments and the engine's handler that carries it out.
// The splitter and the executor both read it, so a word is added in one place.
#pragma once

#include <string_view>

#include "runtime/tokenizer.h"

namespace beresta {

class Engine;
struct RunResult;
struct Statement;

enum class ArgumentCut {
  kEnd,     // "end" as the first token: the run ends, the rest is ignored
  kWhole,   // one argument: every token after the word, trimmed
  kPair,    // two arguments cut at the first separator token
  kIf,      // condition, then-part and else-part
  kJoined,  // no arguments: the word is the whole statement ("invkill")
};

struct StatementRow {
  std::string_view word;  // lower case; the first token is compared lower-cased
  ArgumentCut cut;
  std::string_view separator;  // for kPair
  // Null for a word that does nothing ("anykey").
  void (Engine::*run)(const tokens& args, RunResult& result);
  // Used instead of `run` where set: the handler takes the statement itself,
  // whose kept plans it uses.
  void (Engine::*run_statement)(const Statement& statement, RunResult& result) = nullptr;
};

// The row of a word, or null.
const StatementRow* FindStatement(std::string_view word);

}  // namespace beresta
