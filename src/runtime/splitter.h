// The line splitter's helpers, shared across the runtime.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "state/variable_store.h"

namespace beresta {

// The thirteen words whose arguments the splitter cuts out ("end",
// "invkill" and "perkill" are not among them).
bool IsCommandWord(std::string_view word);

struct StatementRow;
struct SubstitutionPlan;
struct ConditionForm;
struct BranchForm;

// One statement as the executor receives it: its word and its arguments, or
// "end", which the splitter handles itself.
struct Statement {
  bool is_end = false;
  std::string word;
  std::vector<std::string> args;
  // The table row that carries it out; null for an assignment or a word that
  // does nothing.
  const StatementRow* row = nullptr;
  // An assignment: the texts before and after its first "=".
  bool is_assignment = false;
  std::string assigned_name, assigned_value;
  // An assignment's or instr's store, kept for the next run of the same
  // statement.
  mutable VariableSlot slot;
  // The substitution plans of its texts, kept for the next run (a goto's
  // target; an assignment's or instr's name and value).
  mutable std::shared_ptr<const SubstitutionPlan> plans[2];
  // An if's condition form and its two branches, kept the same way.
  mutable std::shared_ptr<const ConditionForm> condition;
  mutable std::shared_ptr<const BranchForm> branches[2];
};
// The statement texts of a line (its first token trimmed).
std::vector<std::string> CutStatements(const std::vector<std::string>& line_tokens);
// Builds the statement from its tokens (at least one).
Statement BuildStatement(std::vector<std::string>& toks);

}  // namespace beresta
