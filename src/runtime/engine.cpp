#include "runtime/engine.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "base/quest_error.h"
#include "runtime/quest_file.h"

namespace beresta {

Engine::Engine(Host& host, EngineOptions options)
    : host_(host),
      places_(host),
      max_depth_(options.max_depth),
      fast_paths_(options.fast_paths),
      lines_(limits::kTextCacheEntries,
             std::min(limits::kTextCacheBytes, options.line_cache_bytes)),
      branches_(limits::kTextCacheEntries,
                std::min(limits::kTextCacheBytes, options.line_cache_bytes)),
      script_forms_(options.line_cache_bytes),
      inventory_(variables_, host),
      // Without a message host and a cutter, substitution and conditions cut
      // every text anew through Tokenize: their plain twins.
      substitution_(
          variables_, [this](std::string_view t, tokens& r) { Tokenize(t, r); },
          fast_paths_ ? &places_ : nullptr, fast_paths_ ? TokenizeFn(TokenizeText) : nullptr,
          fast_paths_ ? CheckFn(CheckTokenizes) : nullptr),
      conditions_(
          variables_, inventory_, substitution_,
          [this](std::string_view t, tokens& r) { Tokenize(t, r); },
          fast_paths_ ? &places_ : nullptr, fast_paths_ ? TokenizeFn(TokenizeText) : nullptr) {
  inventory_.set_fast_paths(fast_paths_);
  variables_.set_fast_paths(fast_paths_);
}

void Engine::RunEvent(const std::function<void()>& work) {
  // What an exception that no event caught (a tool's budget) left noted.
  unwinding_ = Unwinding();
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(event_depth_);
  try {
    work();
  } catch (const QuestError& error) {
    host_.ReportErrorAt(error.what(), TakeErrorPlace());
  } catch (const std::bad_alloc&) {
    // Unwinding has freed what the event held; the player goes on.
    host_.ReportErrorAt(kOutOfMemory, TakeErrorPlace());
  } catch (const std::length_error&) {
    // A text or table past its type's largest size: out of memory as well.
    host_.ReportErrorAt(kOutOfMemory, TakeErrorPlace());
  }
}

void Engine::NoteEvent(EventRecord::Kind kind, const std::string& text) {
  if (event_depth_ > 0 || event_record_.kind != EventRecord::Kind::kNone) return;
  event_record_.kind = kind;
  event_record_.text = text;
}

void Engine::PressLoad(const std::string& file_name) {
  NoteEvent(EventRecord::Kind::kLoad, file_name);
  RunEvent([&] { LoadQuest(file_name); });
}

void Engine::ReplaceScript(const std::string& file_name) {
  std::vector<std::string> lines = SplitQuestLines(ReadQuestFile(file_name));
  ConvertQuestLines(lines, quest_encoding_);
  r_rooms labels;
  tokens line_tokens;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    TokenizeText(lines[n], line_tokens);  // raises "Line too long" as a load does
    if (IsLabelLine(line_tokens))
      labels.push_back({LabelName(line_tokens), static_cast<std::int32_t>(n)});
  }
  quest_name_ = file_name;
  script_lines_ = std::move(lines);
  room_table_ = std::move(labels);
  DropCaches();
}

void Engine::LoadQuestText(std::string_view bytes, const std::string& name) {
  RunEvent([&] {
    InitLocationVariables();
    LoadLines(SplitQuestLines(bytes), name);
  });
}

void Engine::RunScriptLine(const std::string& line) {
  RunEvent([&] {
    RunResult result;
    RunText(line, result);
    // No run owns the line, so its goto is run from here.
    if (result.jump) RunFrom(*result.jump);
  });
}

void Engine::EditVariable(const std::string& name, const std::string& text, bool is_string) {
  NoteEvent(EventRecord::Kind::kEdit, name);
  if (event_depth_ == 0) event_record_.answers = {text, is_string ? "string" : "number"};
  RunEvent([&] {
    VariableSlot slot;
    variables_.SetVariableText(name, text, is_string, slot);
  });
}

void Engine::ClickLink(std::string target) {
  NoteEvent(EventRecord::Kind::kClick, target);
  RunEvent([&] { FollowLink(target); });
}

void Engine::Tokenize(std::string_view text, tokens& result) {
  // Copied before its place, where the script it may stand in can go.
  const std::string own(text);
  places_.Make();
  if (fast_paths_)
    TokenizeText(own, result);
  else
    TokenizeByReader(own, result);
}

void Engine::FollowLink(std::string target) {
  host_.ClearLinks();
  RunResult result;
  RunText("proc common&goto " + target, result);
  // No run owns the clicked line, so its goto is run from here.
  if (result.jump) RunFrom(*result.jump);
}

}  // namespace beresta
