// A line text cut once into what running it needs: its statements, each
// with its word and arguments. Running the compiled form makes the same
// message-processing calls as cutting the text again (one for the line, one
// per statement), so only the repeated cutting is saved.
#pragma once

#include <cstddef>
#include <cstdint>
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

// About what a compiled line holds once it ran: its own texts and tables,
// and an allowance for the plans and condition parts its statements keep.
std::size_t KeptBytes(const CompiledLine& line);

// The compiled forms of the script's lines, beside them by index, within a
// budget of bytes (KeptBytes). A line's first run is cut and run as it
// stands, since most lines of a long quest run once; its second run compiles
// it, and the form is kept. Past the budget the clock hand goes round the
// forms kept: a form that ran since the hand last passed it is passed over
// once, one that did not is dropped, and its line is compiled again when it
// next runs (a compiled form is a pure function of its text).
class ScriptForms {
 public:
  explicit ScriptForms(std::size_t budget) : budget_(budget) {}

  // Forgets every form and every run, for a script of `lines` lines.
  void Reset(std::size_t lines);
  // The form kept for the line, or null; the pointer holds until the next
  // Keep or Reset (the caller takes its own reference before either).
  std::shared_ptr<const CompiledLine>* Find(std::size_t line) {
    if (line >= state_.size() || state_[line] < kFirstEntry) return nullptr;
    Entry& entry = entries_[state_[line] - kFirstEntry];
    entry.ran = true;
    return &entry.form;
  }
  // True the first time it is asked for a line (and for a line past the
  // script): that run goes without a form.
  bool FirstRun(std::size_t line) {
    if (line >= state_.size()) return true;
    if (state_[line] != kNeverRan) return false;
    state_[line] = kRanOnce;
    return true;
  }
  // Keeps the form for the line, dropping others while past the budget; a
  // form larger than the whole budget is not kept.
  void Keep(std::size_t line, std::shared_ptr<const CompiledLine> form);

  std::size_t Bytes() const { return bytes_; }
  std::size_t Kept() const { return entries_.size(); }

 private:
  // Beside each line: never ran, ran without a form kept, or the place of
  // its form in entries_ plus kFirstEntry.
  static constexpr std::uint32_t kNeverRan = 0, kRanOnce = 1, kFirstEntry = 2;
  struct Entry {
    std::shared_ptr<const CompiledLine> form;
    std::uint32_t line = 0;
    std::uint32_t bytes = 0;
    bool ran = false;  // since the clock hand last passed it
  };
  void DropOne();

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::size_t hand_ = 0;
  std::vector<std::uint32_t> state_;
  std::vector<Entry> entries_;
};

// The statements of an if branch: "&" cuts them until an "if" or "else"
// comes, after which the rest belongs to a nested if.
std::vector<std::string> CutBranch(const std::vector<std::string>& branch_tokens);

}  // namespace beresta
