#include "runtime/compiled_line.h"

#include <cassert>

#include "base/limits.h"
#include "runtime/tokenizer.h"

namespace beresta {

CompiledLine CompileLine(std::string_view text) {
  // A longer text is cut as it stands each time, to the tokenizer's error.
  assert(text.size() < limits::kLineLength);
  CompiledLine line;
  tokens toks;
  TokenizeText(text, toks);
  if (toks.empty()) return line;
  line.empty = false;
  toks[0] = Trim(toks[0]);
  tokens statement_tokens;
  for (const std::string& statement : CutStatements(toks)) {
    CompiledLine::Part& part = line.parts.emplace_back();
    TokenizeText(statement, statement_tokens);
    if (statement_tokens.empty()) continue;
    part.empty = false;
    part.statement = BuildStatement(statement_tokens);
  }
  return line;
}

std::vector<std::string> CutBranch(const std::vector<std::string>& branch_tokens) {
  tokens statements(1);
  bool nested = false;
  for (const std::string& token : branch_tokens) {
    if (token == "if" || token == "else") nested = true;
    if (token == "&" && !nested)
      statements.emplace_back();
    else
      statements.back() += token;
  }
  TrimAll(statements);
  return statements;
}

}  // namespace beresta
