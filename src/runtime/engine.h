// The quest engine: owns the game state (the script, its labels, the
// variables and the inventory) and runs script against a host window. Tests
// make as many engines as they like; nothing is global.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "expressions/conditions.h"
#include "expressions/substitution.h"
#include "host/host.h"
#include "runtime/tokenizer.h"
#include "state/inventory.h"
#include "state/variable_store.h"

namespace beresta {

struct room {
  std::string name;
  std::int32_t line = 0;
};
using r_rooms = std::vector<room>;

// What a run hands from line to line: whether a statement yielded "end", and
// where a goto wants the run to go on. A goto does not nest the run of its
// target: the run that owns the line carries on from there instead, so a
// quest that loops by goto runs in constant stack.
struct RunResult {
  bool end = false;
  std::optional<std::size_t> jump;  // index of the line to go on from
};

class Engine {
 public:
  static constexpr int kDefaultMaxDepth = limits::kNestingDepth;

  explicit Engine(Host& host, int max_depth = kDefaultMaxDepth);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Window events. Errors end the event's work and reach the error box.
  void PressLoad(const std::string& file_name);
  void ClickLink(std::string target);
  // Runs one event's work, reporting a raised error through the host.
  void RunEvent(const std::function<void()>& work);

  void LoadQuest(const std::string& file_name);
  void InitLocationVariables();
  void RunFrom(std::size_t line_index);
  void RunText(const std::string& text, RunResult& result);
  void RunLine(tokens& line_tokens, RunResult& result);
  void Tokenize(std::string_view text, tokens& result);
  void ExecuteStatement(const std::string& word, const tokens& args, RunResult& result);
  // Returns the line a goto goes on from (the run that executed it carries on
  // there); a proc runs the location itself and returns nothing.
  std::optional<std::size_t> JumpTo(const std::string& target, const std::string& kind);
  // By value: the target usually lives in the link list this empties.
  void FollowLink(std::string target);
  static void PauseFor(long double bound);

  Host& host() { return host_; }
  const std::vector<std::string>& script_lines() const { return script_lines_; }
  const r_rooms& room_table() const { return room_table_; }
  VariableStore& variables() { return variables_; }
  Inventory& inventory() { return inventory_; }
  Substitution& substitution() { return substitution_; }
  Conditions& conditions() { return conditions_; }

 private:
  void RunIf(const tokens& args, RunResult& result);
  tokens BranchStatements(const std::string& branch);
  void RunButton(const tokens& args);
  void RunPrint(const tokens& args);
  void RunInv(const tokens& args);
  void RunInput(const tokens& args);
  void RunInstr(const tokens& args);
  void RunAssignment(const std::string& word);
  // goto's bookkeeping: previous_loc, current_loc and the visit counter.
  void CountVisit(const std::string& target);
  // The line after the first label whose substituted name is the target.
  std::optional<std::size_t> FindLocation(const std::string& target);
  // Runs from a line until "end", following gotos in place.
  void RunLoop(std::size_t line_index, RunResult& result);

  Host& host_;
  const int max_depth_;
  int depth_ = 0;
  std::vector<std::string> script_lines_;
  r_rooms room_table_;
  // Beside each label, the lower-cased text its name substitutes to when it
  // holds no group (and so always substitutes to the same text).
  std::vector<std::optional<std::string>> room_keys_;
  VariableStore variables_;
  Inventory inventory_;
  Substitution substitution_;
  Conditions conditions_;
};

bool IsLabelLine(const tokens& line_tokens);
// The key a label is found by when its name holds no group, else nothing.
std::optional<std::string> FixedLabelKey(const std::string& name);
std::string LabelName(const tokens& line_tokens);

}  // namespace beresta
