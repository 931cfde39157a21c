// Carrying out one statement.
#include "expressions/arith/math_expression.h"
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

void Engine::RunIf(const tokens& args, RunResult& result) {
  const bool holds = conditions_.EvalCondition(args[0]);
  tokens branch;
  Tokenize(holds ? args[1] : args[2], branch);
  // "&" cuts the branch until an "if" or "else" comes: the rest belongs to a
  // nested if.
  tokens statements(1);
  bool nested = false;
  for (const std::string& token : branch) {
    if (token == "if" || token == "else") nested = true;
    if (token == "&" && !nested)
      statements.emplace_back();
    else
      statements.back() += token;
  }
  for (std::string& statement : statements) {
    RunText(Trim(statement), result);
    if (result.end) return;
  }
}

void Engine::ExecuteStatement(const std::string& word, const tokens& args, RunResult& result) {
  if (word == "pln" || word == "println") {
    host_.StoryAppendLine(substitution_.Substitute(args[0], false));
  } else if (word == "p" || word == "print") {
    // Appended at the end, so the bold of the captions before it stays.
    const std::string text = substitution_.Substitute(args[0], false);
    if (!text.empty()) host_.StoryAppend(text);
  } else if (word == "btn") {
    RunButton(args);
  } else if (word == "invkill") {
    inventory_.Clear();
  } else if (word == "perkill") {
    variables_.Clear();
  } else if (word == "goto") {
    const std::string target = substitution_.Substitute(args[0], false);
    result.jump = JumpTo(target, "goto");
    result.end = true;
  } else if (word == "inv") {
    tokens toks;
    Tokenize(args[0] + args[1], toks);
    inventory_.RunInvStatement(toks);
  } else if (word == "proc") {
    JumpTo(substitution_.Substitute(args[0], false), "proc");
  } else if (word == "input") {
    const std::string answer = host_.AskText();
    const std::string name = substitution_.Substitute(args[0], false);
    variables_.SetVariable(name, Value::String(answer), true);
  } else if (word == "instr") {
    const std::string text = substitution_.Substitute(args[1], false);
    const std::string name = substitution_.Substitute(args[0], false);
    variables_.SetVariable(name, Value::String(text), true);
  } else if (word == "pause") {
    PauseFor(ToFloat(args[0]));
  } else if (word == "if") {
    RunIf(args, result);
  } else if (const std::size_t eq = word.find('='); eq != std::string::npos) {
    const std::string value = substitution_.Substitute(word.substr(eq + 1), true);
    const std::string name = substitution_.Substitute(word.substr(0, eq), false);
    variables_.SetVariable(name, Value::String(value), false);
  }
  // Every other word, "anykey" included, does nothing.
}

}  // namespace beresta
