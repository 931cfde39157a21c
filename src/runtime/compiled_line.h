// A line text cut once into what running it needs: its statements, each
// with its word and arguments. Running the compiled form makes the same
// message-processing calls as cutting the text again (one for the line, one
// per statement), so only the repeated cutting is saved.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/splitter.h"

namespace beresta {

struct CompiledLine {
  struct Part {
    bool empty = true;  // a statement text without tokens runs nothing
    Statement statement;
  };
  bool empty = true;  // a line without tokens runs nothing
  std::vector<Part> parts;
};

// An if branch's statements, each with its compiled form once it ran.
struct BranchForm {
  std::vector<std::string> statements;
  mutable std::vector<std::shared_ptr<const CompiledLine>> lines;
};

// The text must be shorter than the tokenizer's line limit.
CompiledLine CompileLine(std::string_view text);

// The statements of an if branch: "&" cuts them until an "if" or "else"
// comes, after which the rest belongs to a nested if.
std::vector<std::string> CutBranch(const std::vector<std::string>& branch_tokens);

}  // namespace beresta
