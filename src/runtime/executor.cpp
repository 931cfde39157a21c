// Carrying out one statement.
#include "base/number_text.h"
#include "runtime/engine.h"
#include "runtime/pause.h"
#include "runtime/splitter.h"
#include "runtime/statements.h"

namespace beresta {

void Engine::PauseFor(long double bound) {
  if (host_.PausesOnVirtualClock()) {
    host_.PauseCounted(fast_paths_ ? PauseSteps(0, bound) : PauseStepsOneByOne(0, bound));
    return;
  }
  CountPause(0, bound, [this] { host_.PauseTick(); });
}

void Engine::RunButton(const tokens& args, RunResult&) {
  host_.LinkList().emplace_back();
  const std::size_t record = host_.LinkList().size() - 1;
  const ReadPin pin = places_.PinReads(Replaceable::kLinks);
  const std::string caption = substitution_.Substitute(args[1], false);
  const std::int32_t start = host_.StoryAppendLine(caption);
  std::string target = substitution_.Substitute(args[0], false);
  const auto length = static_cast<std::int32_t>(caption.size() + 1);
  // The record is filled only while the list it was appended to stands.
  if (!places_.Replaced(pin) && record < host_.LinkList().size()) {
    TLink& link = host_.LinkList()[record];
    link.LinkTarget = std::move(target);
    link.LinkStart = start;
    link.LinkLength = length;
  }
  host_.StorySelect(start, length);
  host_.StoryBoldSelection();
}

std::shared_ptr<const BranchForm> Engine::BranchStatements(
    const std::string& branch, std::shared_ptr<const BranchForm>& kept) {
  tokens toks;
  // A line's first run keeps nothing of its branches either.
  if (!fast_paths_ || first_run_ || branch.size() >= limits::kLineLength) {
    Tokenize(branch, toks);
    return std::make_shared<const BranchForm>(BranchForm{CutBranch(toks), {}});
  }
  // Found or made before the place, where the text may go (MessagePlaces).
  if (!kept) {
    kept = branches_.Find(branch);
    if (!kept) {
      TokenizeText(branch, toks);
      tokens cut = CutBranch(toks);
      const std::size_t count = cut.size();
      kept = branches_.Insert(
          branch,
          BranchForm{std::move(cut), std::vector<std::shared_ptr<const CompiledLine>>(count)});
    }
  }
  Pinned<BranchForm> statements = kept;
  places_.Make();  // where the branch's cut takes them
  return statements;
}

void Engine::RunIf(const Statement& statement, RunResult& result) {
  const tokens& args = statement.args;
  const bool holds = conditions_.EvalCondition(args[0], statement.condition);
  if (observer_) observer_->IfRun(observed_line_, args, holds);
  // The branch's statements run inside this one, as a run of their own.
  const NestedRun run(*this);
  const Pinned<BranchForm> branch =
      BranchStatements(holds ? args[1] : args[2], statement.branches[holds ? 0 : 1]);
  for (std::size_t i = 0; i < branch->statements.size(); ++i) {
    if (i < branch->lines.size())
      RunText(branch->statements[i], result, branch->lines[i]);
    else
      RunText(branch->statements[i], result);
    if (result.end) return;
  }
}

void Engine::ExecuteStatement(const Statement& statement, RunResult& result) {
  if (statement.row) {
    if (statement.row->run_statement)
      (this->*statement.row->run_statement)(statement, result);
    else if (statement.row->run)
      (this->*statement.row->run)(statement.args, result);
  } else if (statement.is_assignment) {
    RunAssignment(statement);
  }
  // Every other word does nothing.
}

// Leaves the jump unset, which is how RunLoop tells an end from a goto.
void Engine::RunEnd(const tokens&, RunResult& result) {
  result.end = true;
}

void Engine::RunPrintLine(const tokens& args, RunResult&) {
  host_.StoryAppendLine(substitution_.Substitute(args[0], false));
}

void Engine::RunGoto(const Statement& statement, RunResult& result) {
  std::string substituted;
  result.jump = JumpTo(
      substitution_.SubstituteKept(statement.args[0], false, statement.plans[0], substituted),
      JumpKind::kGoto);
  result.end = true;
}

// JumpTo runs the target to its end with a result of its own, so an end there returns here and the
// calling line goes on. An unknown target does nothing.
void Engine::RunProc(const tokens& args, RunResult&) {
  JumpTo(substitution_.Substitute(args[0], false), JumpKind::kProc);
}

void Engine::RunPause(const tokens& args, RunResult&) {
  PauseFor(ToFloat(args[0]));
}

void Engine::RunInvKill(const tokens&, RunResult&) {
  inventory_.Clear();
}

// The location names and visit counters that a goto updates live in this same store.
void Engine::RunPerKill(const tokens&, RunResult&) {
  variables_.Clear();
}

void Engine::RunPrint(const tokens& args, RunResult&) {
  // The pane's text becomes its old text and this one, in the plain format.
  // Appended rather than set whole, so that what a click handled during the
  // substitution printed is kept.
  const std::string text = substitution_.Substitute(args[0], false);
  // Returning here also leaves the bold state as it was.
  if (text.empty()) return;
  host_.StoryAppend(text);
  host_.StoryDropBold();
}

void Engine::RunInv(const tokens& args, RunResult&) {
  tokens toks;
  // The cut dropped the separator and trimmed both parts, so they are joined without it and
  // tokenized afresh.
  Tokenize(args[0] + args[1], toks);
  inventory_.RunInvStatement(toks);
}

void Engine::RunInput(const tokens& args, RunResult&) {
  std::optional<std::string> given;
  if (answer_source_) given = answer_source_();
  const std::string answer = answer_source_ ? given.value_or(std::string()) : host_.AskText();
  event_record_.answers.push_back(answer);
  const std::string name = substitution_.Substitute(args[0], false);
  variables_.SetVariable(name, Value::String(answer), true);
}

void Engine::RunInstr(const Statement& statement, RunResult&) {
  // The text goes before the name, and the order matters because a click handled while
  // substituting may change variables. Plan 1 belongs to the text, plan 0 to the name.
  std::string text = substitution_.Substitute(statement.args[1], false, statement.plans[1]);
  const std::string name = substitution_.Substitute(statement.args[0], false, statement.plans[0]);
  variables_.SetVariable(name, Value::String(std::move(text)), true, statement.slot);
}

void Engine::RunAssignment(const Statement& statement) {
  std::string value;
  const bool computed =
      substitution_.SubstituteAssigned(statement.assigned_value, statement.plans[1], value);
  // Has to outlive the name below, which may refer to it.
  std::string substituted;
  const std::string& name =
      substitution_.SubstituteKept(statement.assigned_name, false, statement.plans[0], substituted);
  if (computed)
    variables_.SetVariableComputed(name, value, false, statement.slot);
  else
    variables_.SetVariableText(name, value, false, statement.slot);
}

}  // namespace beresta
