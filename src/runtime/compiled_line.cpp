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

std::size_t KeptBytes(const CompiledLine& line) {
  // What one statement's plans, condition parts and branches come to once it
  // ran, beside twice its texts (measured on a generated quest of many
  // assignments, ifs and stored texts: about 880 bytes a line of 17 bytes).
  constexpr std::size_t kRunAllowance = 384;
  std::size_t bytes = sizeof(CompiledLine) + 2 * sizeof(void*) +  // the shared block
                      line.parts.capacity() * sizeof(CompiledLine::Part);
  for (const CompiledLine::Part& part : line.parts) {
    const Statement& s = part.statement;
    std::size_t texts = s.word.size() + s.assigned_name.size() + s.assigned_value.size();
    for (const std::string& arg : s.args) texts += sizeof(std::string) + arg.size();
    bytes += kRunAllowance + 3 * texts;
  }
  return bytes;
}

void ScriptForms::Reset(std::size_t lines) {
  // Line numbers and places are kept in 32 bits: a quest file's bound
  // allows far fewer lines.
  assert(lines < std::size_t{1} << 32);
  entries_.clear();
  state_.assign(lines, kNeverRan);
  bytes_ = 0;
  hand_ = 0;
}

void ScriptForms::Keep(std::size_t line, std::shared_ptr<const CompiledLine> form) {
  if (line >= state_.size()) return;
  assert(state_[line] < kFirstEntry);
  const std::size_t bytes = KeptBytes(*form);
  if (bytes > budget_) {
    state_[line] = kRanOnce;
    return;
  }
  while (bytes_ + bytes > budget_) DropOne();
  state_[line] = static_cast<std::uint32_t>(entries_.size() + kFirstEntry);
  entries_.push_back({std::move(form), static_cast<std::uint32_t>(line),
                      static_cast<std::uint32_t>(bytes), false});
  bytes_ += bytes;
}

void ScriptForms::DropOne() {
  assert(!entries_.empty());
  // Each turn of the hand clears what it passes, so a second turn drops.
  for (;;) {
    if (hand_ >= entries_.size()) hand_ = 0;
    Entry& entry = entries_[hand_];
    if (!entry.ran) break;
    entry.ran = false;
    ++hand_;
  }
  Entry& dropped = entries_[hand_];
  state_[dropped.line] = kRanOnce;
  bytes_ -= dropped.bytes;
  // The last entry takes the dropped one's place.
  if (hand_ + 1 != entries_.size()) {
    dropped = std::move(entries_.back());
    state_[dropped.line] = static_cast<std::uint32_t>(hand_ + kFirstEntry);
  }
  entries_.pop_back();
}

std::vector<std::string> CutBranch(const std::vector<std::string>& branch_tokens) {
  tokens statements(1);
  bool nested = false;
  for (const std::string& token : branch_tokens) {
    // Never reset: the tokens a, &, if, x, &, b give two statements, the second keeping its "&".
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
