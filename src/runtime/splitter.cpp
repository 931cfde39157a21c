// Cutting a line into statements, and each statement into its word and
// arguments.
#include "runtime/splitter.h"

#include <array>

#include "runtime/engine.h"

namespace beresta {
namespace {

constexpr std::array<std::string_view, 13> kCommandWords = {
    "pln",  "p",     "print",  "println", "btn",   "if", "proc",
    "goto", "pause", "anykey", "input",   "instr", "inv"};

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
  for (std::string_view w : kCommandWords)
    if (w == word) return true;
  return false;
}

tokens CutStatements(const tokens& line_tokens) {
  tokens statements;
  // A line that begins with "if" stays whole: its "&"s belong to its parts.
  if (LowerAscii(line_tokens[0]) == "if") {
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
  for (const std::string& statement : CutStatements(line_tokens)) {
    Tokenize(statement, line_tokens);
    if (line_tokens.empty()) continue;
    const Statement st = BuildStatement(line_tokens);
    if (st.is_end) {
      result.end = true;
      return;
    }
    ExecuteStatement(st.word, st.args, result);
    if (result.end) return;
  }
}

Statement BuildStatement(tokens& toks) {
  toks[0] = Trim(toks[0]);
  Statement st;
  const std::string first = LowerAscii(toks[0]);
  if (first == "end") {
    st.is_end = true;
    return st;
  }
  st.word = first;
  if (!IsCommandWord(first)) {
    for (std::size_t i = 1; i < toks.size(); ++i) st.word += toks[i];
  } else if (first == "if") {
    st.args = IfArguments(toks);
  } else if (first == "btn" || first == "inv") {
    st.args = PairArguments(toks, ",");
  } else if (first == "instr") {
    st.args = PairArguments(toks, "=");
  } else {
    std::string arg;
    for (std::size_t i = 1; i < toks.size(); ++i) arg += toks[i];
    st.args.push_back(Trim(arg));
  }
  return st;
}

}  // namespace beresta
