// Cutting a line into statements, and each statement into its word and
// arguments.
#include "runtime/splitter.h"

#include "runtime/engine.h"
#include "runtime/statements.h"

namespace beresta {
namespace {

// condition, then-part, else-part. The then-part ends at the first "else"
// that no "if" met inside it claims.
tokens IfArguments(const tokens& toks) {
  tokens args(3);
  std::size_t i = 1;
  for (; i < toks.size() && toks[i] != "then"; ++i) args[0] += toks[i];
  if (i < toks.size()) ++i;
  int ifs = 0, elses = 0;
  bool closed = false;
  for (; i < toks.size(); ++i) {
    if (toks[i] == "if") ++ifs;
    if (toks[i] == "else") {
      ++elses;
      if (elses - 1 == ifs) {
        closed = true;
        ++i;
        break;
      }
    }
    args[1] += toks[i];
  }
  // The else-part puts a blank after every token, blanks included.
  if (closed)
    for (; i < toks.size(); ++i) args[2] += toks[i] + " ";
  TrimAll(args);
  return args;
}

// Two arguments cut at the first separator token.
tokens PairArguments(const tokens& toks, std::string_view separator) {
  tokens args(2);
  std::size_t i = 1;
  for (; i < toks.size() && toks[i] != separator; ++i) args[0] += toks[i];
  for (++i; i < toks.size(); ++i) args[1] += toks[i];
  TrimAll(args);
  return args;
}

}  // namespace

bool IsCommandWord(std::string_view word) {
  const StatementRow* row = FindStatement(word);
  return row && row->cut != ArgumentCut::kEnd && row->cut != ArgumentCut::kJoined;
}

tokens CutStatements(const tokens& line_tokens) {
  tokens statements;
  // A line that begins with "if" stays whole: its "&"s belong to its parts.
  const StatementRow* row = FindStatement(LowerAscii(line_tokens[0]));
  if (row && row->cut == ArgumentCut::kIf) {
    statements.push_back(JoinTokens(line_tokens));
    return statements;
  }
  statements.emplace_back();
  for (const std::string& token : line_tokens) {
    if (token == "&")
      statements.emplace_back();
    else
      statements.back() += token;
  }
  return statements;
}

void Engine::RunLine(tokens& line_tokens, RunResult& result) {
  if (line_tokens.empty()) return;
  line_tokens[0] = Trim(line_tokens[0]);
  const tokens statements = CutStatements(line_tokens);
  for (std::size_t i = 0; i < statements.size(); ++i) {
    try {
      Tokenize(statements[i], line_tokens);
      if (line_tokens.empty()) continue;
      ExecuteStatement(BuildStatement(line_tokens), result);
    } catch (...) {
      NoteErrorPart(i);
      throw;
    }
    if (result.end) return;
  }
}

void Engine::RunCompiled(const CompiledLine& line, RunResult& result) {
  if (line.empty) return;
  for (std::size_t i = 0; i < line.parts.size(); ++i) {
    const CompiledLine::Part& part = line.parts[i];
    try {
      // An error raised at the statement's messages is the statement's, as
      // where its cut raises it.
      places_.Make();  // where the statement's cut takes them
      if (part.empty) continue;
      ExecuteStatement(part.statement, result);
    } catch (...) {
      NoteErrorPart(i);
      throw;
    }
    if (result.end) return;
  }
}

Statement BuildStatement(tokens& toks) {
  toks[0] = Trim(toks[0]);
  Statement st;
  st.word = LowerAscii(toks[0]);
  st.row = FindStatement(st.word);
  const ArgumentCut cut = st.row ? st.row->cut : ArgumentCut::kJoined;
  switch (cut) {
    case ArgumentCut::kEnd:
      st.is_end = true;
      break;
    case ArgumentCut::kWhole:
      st.args.push_back(Trim(JoinTokens(toks, 1)));
      break;
    case ArgumentCut::kPair:
      st.args = PairArguments(toks, st.row->separator);
      break;
    case ArgumentCut::kIf:
      st.args = IfArguments(toks);
      break;
    case ArgumentCut::kJoined:
      // The whole statement is the word; only a row that takes it whole
      // carries it out, so "go" "to" in quotes is no goto.
      st.word += JoinTokens(toks, 1);
      st.row = FindStatement(st.word);
      if (st.row && st.row->cut != ArgumentCut::kJoined) st.row = nullptr;
      break;
  }
  if (!st.row) {
    const std::size_t eq = st.word.find('=');
    if (eq != std::string::npos) {
      st.is_assignment = true;
      st.assigned_name = st.word.substr(0, eq);
      st.assigned_value = st.word.substr(eq + 1);
    }
  }
  return st;
}

}  // namespace beresta
