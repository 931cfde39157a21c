// Carrying out one statement.
#include "arith/math_expression.h"
#include "runtime/engine.h"
#include "runtime/splitter.h"

namespace beresta {

void Engine::PauseFor(long double bound) {
  // A count of steps, not a measure of time.
  volatile long double counter = 0;
  do {
    counter = counter + 0.0001L;
  } while (counter < bound);
}

void Engine::RunButton(const tokens& args) {
  host_.LinkList().emplace_back();
  const std::size_t record = host_.LinkList().size() - 1;
  const std::uint64_t epoch = host_.LinkEpoch();
  const std::string caption = substitution_.Substitute(args[1], false);
  const std::int32_t start = host_.StoryAppendLine(caption);
  std::string target = substitution_.Substitute(args[0], false);
  const auto length = static_cast<std::int32_t>(caption.size() + 1);
  // A click handled while substituting may have emptied the list; the record
  // is filled only while it still exists.
  if (host_.LinkEpoch() == epoch && record < host_.LinkList().size()) {
    TLink& link = host_.LinkList()[record];
    link.LinkTarget = std::move(target);
    link.LinkStart = start;
    link.LinkLength = length;
  }
  host_.StorySelect(start, length);
  host_.StoryBoldSelection();
}

// The statements of an if branch: "&" cuts them until an "if" or "else"
// comes, after which the rest belongs to a nested if.
tokens Engine::BranchStatements(const std::string& branch) {
  tokens toks;
  Tokenize(branch, toks);
  tokens statements(1);
  bool nested = false;
  for (const std::string& token : toks) {
    if (token == "if" || token == "else") nested = true;
    if (token == "&" && !nested)
      statements.emplace_back();
    else
      statements.back() += token;
  }
  TrimAll(statements);
  return statements;
}

void Engine::RunIf(const tokens& args, RunResult& result) {
  const bool holds = conditions_.EvalCondition(args[0]);
  for (const std::string& statement : BranchStatements(holds ? args[1] : args[2])) {
    RunText(statement, result);
    if (result.end) return;
  }
}

// Each statement has a function of its own: the dispatcher stays small,
// and so does every frame on the road of a nested run (proc, if).
void Engine::ExecuteStatement(const std::string& word, const tokens& args, RunResult& result) {
  if (word == "pln" || word == "println") {
    host_.StoryAppendLine(substitution_.Substitute(args[0], false));
  } else if (word == "p" || word == "print") {
    RunPrint(args);
  } else if (word == "btn") {
    RunButton(args);
  } else if (word == "invkill") {
    inventory_.Clear();
  } else if (word == "perkill") {
    variables_.Clear();
  } else if (word == "goto") {
    result.jump = JumpTo(substitution_.Substitute(args[0], false), "goto");
    result.end = true;
  } else if (word == "inv") {
    RunInv(args);
  } else if (word == "proc") {
    JumpTo(substitution_.Substitute(args[0], false), "proc");
  } else if (word == "input") {
    RunInput(args);
  } else if (word == "instr") {
    RunInstr(args);
  } else if (word == "pause") {
    PauseFor(ToFloat(args[0]));
  } else if (word == "if") {
    RunIf(args, result);
  } else if (word.find('=') != std::string::npos) {
    RunAssignment(word);
  }
  // Every other word, "anykey" included, does nothing.
}

void Engine::RunPrint(const tokens& args) {
  // Appended at the end, so the bold of the captions before it stays.
  const std::string text = substitution_.Substitute(args[0], false);
  if (!text.empty()) host_.StoryAppend(text);
}

void Engine::RunInv(const tokens& args) {
  tokens toks;
  Tokenize(args[0] + args[1], toks);
  inventory_.RunInvStatement(toks);
}

void Engine::RunInput(const tokens& args) {
  const std::string answer = host_.AskText();
  const std::string name = substitution_.Substitute(args[0], false);
  variables_.SetVariable(name, Value::String(answer), true);
}

void Engine::RunInstr(const tokens& args) {
  const std::string text = substitution_.Substitute(args[1], false);
  const std::string name = substitution_.Substitute(args[0], false);
  variables_.SetVariable(name, Value::String(text), true);
}

void Engine::RunAssignment(const std::string& word) {
  const std::size_t eq = word.find('=');
  const std::string value = substitution_.Substitute(word.substr(eq + 1), true);
  const std::string name = substitution_.Substitute(word.substr(0, eq), false);
  variables_.SetVariable(name, Value::String(value), false);
}

}  // namespace beresta
