// The quest engine: owns the game state (the script, its labels, the
// variables and the inventory) and runs script against a host window. Front
// ends use only the public part: the events and the state reading. Tests
// make as many engines as they like; nothing is global.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/extended.h"
#include "base/limits.h"
#include "base/text_cache.h"
#include "expressions/conditions.h"
#include "expressions/substitution.h"
#include "host/host.h"
#include "host/message_places.h"
#include "host/quest_encoding.h"
#include "runtime/compiled_line.h"
#include "runtime/label_index.h"
#include "runtime/run_observer.h"
#include "runtime/stack_room.h"
#include "runtime/statements.h"
#include "runtime/tokenizer.h"
#include "state/inventory_store.h"
#include "state/variable_store.h"

namespace beresta {

struct room {
  std::string name;
  std::int32_t line = 0;
  bool operator==(const room&) const = default;
};
using r_rooms = std::vector<room>;

// The engine's whole game state as plain tables: what a saved game or an
// undo step keeps of the engine. Between events nothing else in the engine
// carries over from one event to the next.
struct EngineState {
  std::string quest_name;  // what the script was loaded as
  std::vector<std::string> script_lines;
  r_rooms room_table;
  r_variables variable_table;
  r_inventory inventory_table;
};

// What a run hands from line to line: whether a statement yielded "end", and
// where a goto wants the run to go on. A goto does not nest the run of its
// target: the run that owns the line carries on from there instead, so a
// quest that loops by goto runs in constant stack.
struct Statement;

// What started the outermost event since the record was last taken: the
// load button (with its file) or a click (with its target), and the answers
// the input box gave meanwhile. A game's moves are these records.
struct EventRecord {
  enum class Kind { kNone, kLoad, kClick, kEdit } kind = Kind::kNone;
  std::string text;
  std::vector<std::string> answers;
};

struct RunResult {
  bool end = false;
  std::optional<std::size_t> jump;  // index of the line to go on from
};

// How an engine runs. Every fast path (kept compiled lines, substitution
// plans and searches, condition parts, the label index, goto's stores in
// place, the tokenizer's cut without its reader, the inventory's index, a
// pause's steps counted a stretch at a time) has a plain twin that
// follows the rule as it is written; with `fast_paths` off the engine takes
// the plain twins only, so that a test can compare the two runs byte for
// byte.
struct EngineOptions {
  int max_depth = limits::kNestingDepth;
  bool fast_paths = true;
  // What the compiled lines kept may take (ScriptForms, and the caches of
  // lines and branches by text); tests make it tiny to see every evicted
  // form rebuilt alike.
  std::size_t line_cache_bytes = limits::kScriptFormBytes;
};

class Engine {
 public:
  static constexpr int kDefaultMaxDepth = limits::kNestingDepth;

  explicit Engine(Host& host, int max_depth = kDefaultMaxDepth)
      : Engine(host, EngineOptions{max_depth, true}) {}
  Engine(Host& host, EngineOptions options);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Events. Each does its work to the end; a raised error ends the work and
  // reaches the host's error box, and what was done before it stays done.
  // The load button: reads the file and loads its bytes.
  void PressLoad(const std::string& file_name);
  // Loads a quest from its bytes; the name stands where a file name would.
  void LoadQuestText(std::string_view bytes, const std::string& name);
  // A click on a link. By value: the target usually lives in the link list
  // that following it empties.
  void ClickLink(std::string target);
  // Stores a value in a variable as an event of its own (a variables view's
  // edit): as a statement would store the text, a string or a number.
  void EditVariable(const std::string& name, const std::string& text, bool is_string);
  // Runs one line of script as an event of its own (a batch step).
  void RunScriptLine(const std::string& line);
  // The record of the events since the last call, and a fresh one.
  EventRecord TakeEventRecord() { return std::exchange(event_record_, EventRecord()); }
  // Where the input box's answers come from instead (replaying moves): the
  // next answer, or nothing for the box to be cancelled. Null: the host asks.
  void SetAnswerSource(std::function<std::optional<std::string>()> source) {
    answer_source_ = std::move(source);
  }
  // Replaces the script and its labels by a quest file's, running nothing and
  // keeping every other table: a game's script changed under it. Raises the
  // loader's errors (the file cannot be read, a line too long).
  void ReplaceScript(const std::string& file_name);
  // Watches the runs from now on (null: none); the observer outlives them.
  void SetObserver(RunObserver* observer) { observer_ = observer; }
  // How later loads read quest bytes (auto by default).
  void SetQuestEncoding(QuestEncoding encoding) { quest_encoding_ = encoding; }

  // State reading.
  Host& host() { return host_; }
  // Whether the fast paths are taken (EngineOptions); what keeps the game
  // around the engine (undo) takes its plain form too when they are off.
  bool fast_paths() const { return fast_paths_; }
  const std::string& quest_name() const { return quest_name_; }
  const std::vector<std::string>& script_lines() const { return script_lines_; }
  const r_rooms& room_table() const { return room_table_; }
  const r_variables& variable_table() const { return variables_.variable_table(); }
  const r_inventory& inventory_table() const { return inventory_.inventory_table(); }

  // Saved games and undo, between events only: the one place where all the
  // tables are replaced at once (the accessors above read them).
  void ReplaceState(EngineState state);

 private:
  friend const StatementRow* FindStatement(std::string_view word);
  friend class EngineTestAccess;

  enum class JumpKind { kGoto, kProc };

  // Runs one event's work, reporting a raised error through the host.
  void RunEvent(const std::function<void()>& work);

  // Where the error now unwinding the run happened. The innermost run that
  // sees it pass notes what it knows (error_place.cpp); the event reports it.
  struct Unwinding {
    ErrorPlace place;
    bool line_noted = false;
    bool statement_noted = false;
    std::optional<std::size_t> part;  // the statement's index in its line
  };
  void NoteErrorLine(std::size_t line_index);
  void NoteErrorPart(std::size_t part);
  void NoteErrorStatement(const std::string& line_text);
  void NoteErrorFile(const std::string& file_name);
  ErrorPlace TakeErrorPlace();
  void LoadQuest(const std::string& file_name);
  void LoadLines(std::vector<std::string> lines, const std::string& name);
  void InitLocationVariables();
  void RunFrom(std::size_t line_index);
  // Runs from a line until "end", following gotos in place.
  void RunLoop(std::size_t line_index, RunResult& result);
  void RunText(const std::string& text, RunResult& result);
  // The same for a text run again from the same place: its compiled form is
  // kept in `kept` (compiled forms are pure functions of their text).
  // A script line passes its index: its form is kept in script_forms_.
  static constexpr std::size_t kNoScriptLine = static_cast<std::size_t>(-1);
  void RunText(const std::string& text, RunResult& result,
               std::shared_ptr<const CompiledLine>& kept, std::size_t script_line = kNoScriptLine);
  void RunTextOf(const std::string& text, RunResult& result,
                 std::shared_ptr<const CompiledLine>& kept, std::size_t script_line);
  // RunTextOf for a text whose form is kept, and for one that has none yet
  // (or is cut as it stands).
  void RunKept(const std::string& text, RunResult& result,
               const std::shared_ptr<const CompiledLine>& kept);
  [[gnu::noinline]] void RunTextUnkept(const std::string& text, RunResult& result,
                                       std::shared_ptr<const CompiledLine>& kept,
                                       std::size_t script_line);
  void RunLine(tokens& line_tokens, RunResult& result);
  void RunCompiled(const CompiledLine& line, RunResult& result);
  // Drops what was worked out from the script and its texts (compiled lines,
  // plans, condition parts) and rebuilds the label keys and index from the
  // label table. Whatever replaces the script or the label table (a load, a
  // restore, an undo) calls it.
  void DropCaches();
  void AddRoom(room label);
  // The one tokenizer of the core: lets the host handle its messages first.
  void Tokenize(std::string_view text, tokens& result);
  void ExecuteStatement(const Statement& statement, RunResult& result);
  // Returns the line a goto goes on from (the run that executed it carries on
  // there); a proc runs the location itself and returns nothing.
  std::optional<std::size_t> JumpTo(const std::string& target, JumpKind kind);
  void FollowLink(std::string target);
  // The counted wait of pause; the host's PauseTick is called every
  // limits::kPauseTickSteps steps.
  void PauseFor(Extended bound);

  // The statement handlers of the statement table; each has a function of
  // its own, so the dispatcher stays small, and so does every frame on the
  // path of a nested run (proc, if).
  void RunEnd(const tokens& args, RunResult& result);
  void RunPrintLine(const tokens& args, RunResult& result);
  void RunPrint(const tokens& args, RunResult& result);
  void RunButton(const tokens& args, RunResult& result);
  void RunIf(const Statement& statement, RunResult& result);
  void RunProc(const tokens& args, RunResult& result);
  void RunGoto(const Statement& statement, RunResult& result);
  void RunPause(const tokens& args, RunResult& result);
  void RunInput(const tokens& args, RunResult& result);
  void RunInstr(const Statement& statement, RunResult& result);
  void RunInv(const tokens& args, RunResult& result);
  void RunInvKill(const tokens& args, RunResult& result);
  void RunPerKill(const tokens& args, RunResult& result);
  void RunAssignment(const Statement& statement);
  // The assignment substituted and stored as the rule is written.
  [[gnu::noinline]] void RunAssignmentByRule(const Statement& statement);
  // The statements of a branch; those of one shorter than a line are kept
  // in `kept` for the next run of the same if.
  std::shared_ptr<const BranchForm> BranchStatements(const std::string& branch,
                                                     std::shared_ptr<const BranchForm>& kept);
  // The line after the first label whose substituted name is the target.
  std::optional<std::size_t> FindLocation(const std::string& target);
  // The label keys, places and index, emptied and extended by the label at
  // table index i.
  void ClearLabelIndex();
  void IndexLabel(std::size_t i, const std::string& name);
  // The places that substituting label i's name makes, for one without groups.
  int LabelPlaces(std::size_t i) const;
  // The plain twin of RunText's compiled form: the rule as it is written,
  // every text cut anew.
  void RunTextPlain(const std::string& text, RunResult& result);
  // The label search through the table from one label on.
  std::optional<std::size_t> FindLocationFrom(const std::string& target, std::size_t start);

  // A run inside the ones going on (a location's or an if branch's) for as
  // long as it lives. Past the depth limit, or when the stack left would
  // not bear it, it raises the nesting error instead.
  class NestedRun {
   public:
    explicit NestedRun(Engine& engine);
    ~NestedRun() { --engine_.depth_; }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;

   private:
    Engine& engine_;
  };

  Host& host_;
  // Every message place of the runs is made through it.
  MessagePlaces places_;
  const int max_depth_;
  const bool fast_paths_;
  Unwinding unwinding_;
  int event_depth_ = 0;
  EventRecord event_record_;
  std::function<std::optional<std::string>()> answer_source_;
  // Notes the event about to start, when it is the outermost and the first.
  void NoteEvent(EventRecord::Kind kind, const std::string& text);
  RunObserver* observer_ = nullptr;
  std::size_t observed_line_ = 0;  // the innermost location's line, while observed
  int depth_ = 0;
  StackRoom stack_room_;
  QuestEncoding quest_encoding_ = QuestEncoding::kAuto;
  std::string quest_name_;
  std::vector<std::string> script_lines_;
  r_rooms room_table_;
  // Beside each label, the lower-cased text its name substitutes to when it
  // holds no group (and so always substitutes to the same text).
  std::vector<std::optional<std::string>> room_keys_;
  // Beside those, the message places that the substitutions of the names of
  // the labels before each make, summed (the first is 0, the last is all).
  std::vector<std::uint64_t> room_places_ = {0};
  LabelIndex label_index_;
  TextCache<CompiledLine> lines_;
  TextCache<BranchForm> branches_;
  // The compiled forms of script lines that ran more than once.
  ScriptForms script_forms_;
  // The script line running now runs for the first time: it and its if
  // branches are cut as they stand, and nothing is kept of them (set in
  // RunTextOf, cleared by RunLoop before each line and put back after).
  bool first_run_ = false;
  VariableStore variables_;
  // goto's bookkeeping stores to the same names again and again.
  VisitSlots visit_slots_;
  // The last jump's text, its target and the name of the target's visit
  // counter. They start as the empty text and what it gives, so that the
  // first key asked for is answered right too.
  std::string jump_text_, jump_target_, visit_counter_ = "count_";
  InventoryStore inventory_;
  Substitution substitution_;
  Conditions conditions_;
};

bool IsLabelLine(const tokens& line_tokens);
// The key a label is found by when its name holds no group, else nothing.
std::optional<std::string> FixedLabelKey(const std::string& name);
// The message places of substituting a name without groups: its cut and one
// for each of its tokens.
int FixedLabelMessages(const std::string& name);
std::string LabelName(const tokens& line_tokens);

}  // namespace beresta
