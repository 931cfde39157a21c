// Loading a quest and running its lines.
#include <algorithm>
#include <cassert>
#include <string>

#include "base/quest_error.h"
#include "runtime/engine.h"
#include "runtime/quest_file.h"
#include "runtime/splitter.h"

namespace beresta {

bool IsLabelLine(const tokens& line_tokens) {
  for (const std::string& token : line_tokens)
    if (token != " ") return token == ":";
  return false;
}

std::string LabelName(const tokens& line_tokens) {
  std::size_t i = 0;
  while (i < line_tokens.size() && line_tokens[i] == " ") ++i;
  if (i == line_tokens.size() || line_tokens[i] != ":") return {};
  std::string name;
  for (++i; i < line_tokens.size(); ++i) name += line_tokens[i];
  return Trim(name);
}

std::optional<std::string> FixedLabelKey(const std::string& name) {
  if (name.find('#') != std::string::npos) return std::nullopt;
  // Without a group, substitution gives the name rebuilt from its tokens.
  tokens toks;
  TokenizeText(name, toks);
  return LowerCaseCyr(JoinTokens(toks));
}

namespace {

// Whether a line is a label line, told from its first bytes where they tell
// it: control bytes and blanks in front make no token, and a first token
// that begins with ":" is that character alone. Quoted text (whose empty
// form makes no token either), a NUL and a text too long for the reader are
// left to the tokenizer.
enum class LabelLook { kNo, kYes, kCut };
LabelLook LookForLabel(std::string_view line) {
  if (line.size() >= limits::kLineLength) return LabelLook::kCut;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0 || u == '"') return LabelLook::kCut;
    if (u > ' ') return u == ':' ? LabelLook::kYes : LabelLook::kNo;
  }
  return LabelLook::kNo;
}

[[maybe_unused]] bool CutsToLabel(std::string_view line) {
  tokens toks;
  TokenizeText(line, toks);
  return IsLabelLine(toks);
}

}  // namespace

int FixedLabelMessages(const std::string& name) {
  tokens toks;
  TokenizeText(name, toks);
  return 1 + static_cast<int>(std::count_if(toks.begin(), toks.end(),
                                            [](const std::string& t) { return !t.empty(); }));
}

void Engine::InitLocationVariables() {
  variables_.SetVariable("current_loc", Value::String(""), true);
  variables_.SetVariable("previous_loc", Value::String(""), true);
}

void Engine::LoadQuest(const std::string& file_name) {
  InitLocationVariables();
  std::string bytes;
  try {
    bytes = ReadQuestFile(file_name);
  } catch (...) {
    NoteErrorFile(file_name);
    throw;
  }
  std::vector<std::string> lines = SplitQuestLines(bytes);
  std::string().swap(bytes);  // not held while the quest runs
  LoadLines(std::move(lines), file_name);
}

void Engine::LoadLines(std::vector<std::string> lines, const std::string& name) {
  // The engine works on Windows-1251 bytes whatever the file was written in.
  const QuestConversion conversion = ConvertQuestLines(lines, quest_encoding_);
  if (conversion.replaced > 0) host_.LogAppendLine(ConversionNote(conversion));
  quest_name_ = name;
  script_lines_ = std::move(lines);
  room_table_.clear();
  DropCaches();
  tokens line_tokens;
  // By index, each line copied before its place (see MessagePlaces::PinReads):
  // a load handled there replaces the script under this loop.
  for (std::size_t n = 0; n < script_lines_.size(); ++n) {
    host_.LogAppendLine(std::to_string(n));
    // Most lines are no label, which their first bytes show.
    const bool no_label = fast_paths_ && LookForLabel(script_lines_[n]) == LabelLook::kNo;
    assert(!no_label || !CutsToLabel(script_lines_[n]));
    const std::string line = no_label ? std::string() : script_lines_[n];
    try {
      if (no_label)
        places_.Make();  // where the line's cut takes them
      else
        Tokenize(line, line_tokens);
    } catch (...) {
      NoteErrorLine(n);
      throw;
    }
    if (!no_label && IsLabelLine(line_tokens))
      AddRoom({LabelName(line_tokens), static_cast<std::int32_t>(n)});
  }
  if (!room_table_.empty())
    variables_.SetVariable("current_loc", Value::String(room_table_.front().name), true);
  RunFrom(0);
}

void Engine::AddRoom(room label) {
  IndexLabel(room_table_.size(), label.name);
  room_table_.push_back(std::move(label));
}

void Engine::DropCaches() {
  places_.NoteTablesReplaced();
  lines_.Clear();
  branches_.Clear();
  script_forms_.Reset(script_lines_.size());
  substitution_.ClearCache();
  conditions_.ClearCache();
  ClearLabelIndex();
  for (std::size_t i = 0; i < room_table_.size(); ++i) IndexLabel(i, room_table_[i].name);
}

Engine::NestedRun::NestedRun(Engine& engine) : engine_(engine) {
  if (engine_.depth_ >= engine_.max_depth_ ||
      engine_.stack_room_.Left() < limits::kStackReserveBytes)
    throw QuestError("Locations nest too deeply: more than " + std::to_string(engine_.max_depth_) +
                     " runs inside one another");
  ++engine_.depth_;
}

void Engine::RunFrom(std::size_t line_index) {
  const NestedRun run(*this);
  RunResult result;
  RunLoop(line_index, result);
}

void Engine::RunLoop(std::size_t index, RunResult& result) {
  // The line a location run inside this one came back from is not this run's;
  // nor is whether the line that started this run runs for the first time.
  struct Restore {
    Engine& engine;
    std::size_t line;
    bool first_run;
    ~Restore() {
      engine.observed_line_ = line;
      engine.first_run_ = first_run;
    }
  } restore{*this, observed_line_, first_run_};
  while (index < script_lines_.size()) {
    if (observer_) {
      observed_line_ = index;
      observer_->LineRun(index);
    }
    // Read in place: RunText is done with the text before its first place.
    first_run_ = false;  // each script line tells for itself (RunTextOf)
    try {
      // The kept form by reference: RunText copies it before anything runs.
      std::shared_ptr<const CompiledLine> none;
      std::shared_ptr<const CompiledLine>* form = script_forms_.Find(index);
      RunText(script_lines_[index], result, form ? *form : none, index);
    } catch (...) {
      NoteErrorLine(index);
      throw;
    }
    if (result.end) {
      if (!result.jump) return;
      // A goto: go on from its target with a fresh result.
      index = *result.jump;
      result = RunResult();
      continue;
    }
    ++index;
  }
}

void Engine::RunText(const std::string& text, RunResult& result) {
  std::shared_ptr<const CompiledLine> kept;
  RunText(text, result, kept);
}

void Engine::RunText(const std::string& text, RunResult& result,
                     std::shared_ptr<const CompiledLine>& kept, std::size_t script_line) {
  // The text is not read past its first place, but where an error names its
  // statement: not where the script it stood in was replaced.
  const ReadPin pin = places_.PinReads(Replaceable::kTables);
  try {
    RunTextOf(text, result, kept, script_line);
  } catch (...) {
    if (!places_.Replaced(pin)) NoteErrorStatement(text);
    throw;
  }
}

void Engine::RunTextOf(const std::string& text, RunResult& result,
                       std::shared_ptr<const CompiledLine>& kept, std::size_t script_line) {
  // Too long for the tokenizer: cut as it stands, to its error.
  if (!fast_paths_ || text.size() >= limits::kLineLength) return RunTextPlain(text, result);
  // Inside a line's first run (first_run_, which RunLoop clears before each
  // script line) other texts are cut as they stand as well.
  if (!kept && !first_run_) {
    kept = lines_.Find(text);
    if (!kept && script_line != kNoScriptLine && script_forms_.FirstRun(script_line)) {
      first_run_ = true;
    } else {
      if (!kept) kept = lines_.Insert(text, CompileLine(text));
      if (script_line != kNoScriptLine) script_forms_.Keep(script_line, kept);
    }
  }
  // Cutting and running once costs less than compiling and keeping.
  if (!kept) return RunTextPlain(text, result);
  host_.LogAppendLine(text);
  const Pinned<CompiledLine> line = kept;
  places_.Make();  // where the line's cut takes them
  RunCompiled(*line, result);
}

void Engine::RunTextPlain(const std::string& text, RunResult& result) {
  host_.LogAppendLine(text);
  tokens line_tokens;
  Tokenize(text, line_tokens);
  RunLine(line_tokens, result);
}

}  // namespace beresta
