#include "saves/game_session.h"

#include <ctime>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "base/limits.h"
#include "base/platform.h"
#include "base/quest_error.h"
#include "host/atomic_file.h"
#include "host/cp1251.h"
#include "saves/sha256.h"

namespace beresta {
namespace {

constexpr std::size_t kMaxQuestBytes = std::size_t{1} << 30;

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm utc = platform::UtcTime(now);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string AbsolutePath(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(platform::FsPath(file), ec);
  return ec ? file : platform::PathText(path.lexically_normal());
}

// Our own words for the log pane, in its Windows-1251 (they hold nothing
// the code page lacks).
std::string Cp1251Words(std::string_view utf8) {
  std::string bytes;
  Utf8ToCp1251(utf8, bytes);
  return bytes;
}

}  // namespace

std::string FileSha256(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, kMaxQuestBytes, bytes).empty()) return {};
  return Sha256Hex(bytes);
}

GameSession::GameSession(Engine& engine, Host& host, SessionLimits limits)
    : engine_(engine),
      host_(host),
      limits_(limits),
      undo_(limits.undo_bytes, limits.undo_steps, limits.undo_deltas && engine.fast_paths()),
      redo_(limits.undo_bytes, limits.undo_steps, limits.undo_deltas && engine.fast_paths()) {}

Snapshot GameSession::Take() {
  Snapshot s = TakeSnapshot(engine_, host_, last_script_);
  s.quest_file = quest_file_;
  s.quest_sha256 = quest_sha256_;
  last_script_ = s.script_lines;
  return s;
}

void GameSession::Put(const Snapshot& s) {
  PutSnapshot(engine_, host_, s);
  last_script_ = s.script_lines;
  // The quest goes back with its game (undo past opening another quest); a
  // state from before any quest was chosen keeps the one there is.
  if (!s.quest_file.empty()) {
    SetQuestFile(s.quest_file);
    quest_sha256_ = s.quest_sha256;
  }
}

void GameSession::Changed() {
  if (on_changed_) on_changed_();
}

void GameSession::RunIdleTasks() {
  while (depth_ == 0 && !idle_tasks_.empty()) {
    // The list is moved out first: a task may start an event whose work adds to idle_tasks_, which
    // must not disturb the walk over this batch.
    std::vector<std::function<void()>> tasks = std::move(idle_tasks_);
    idle_tasks_.clear();
    for (const auto& task : tasks) task();
  }
}

void GameSession::WhenIdle(std::function<void()> task) {
  if (depth_ == 0)
    task();
  else
    idle_tasks_.push_back(std::move(task));
}

bool GameSession::KeepUndoStep() {
  try {
    undo_.Push(Take());
    return true;
  } catch (const std::bad_alloc&) {
    // The history holds most of what could be let go; then once more.
  }
  undo_.Clear();
  redo_.Clear();
  try {
    undo_.Push(Take());
    return true;
  } catch (const std::bad_alloc&) {
    return false;  // the event goes ahead without a step to undo it
  }
}

void GameSession::Event(const std::function<void()>& work) {
  const bool outermost = depth_ == 0;
  const bool kept = outermost && KeepUndoStep();
  if (outermost) {
    engine_.TakeEventRecord();  // what came before this event is no part of it
    restart_in_event_ = false;
  }
  ++depth_;
  try {
    work();
  } catch (const std::bad_alloc&) {
    // Out of memory outside the engine's own handling (which reports it
    // there): the event ends as with any other error.
    host_.ReportError(kOutOfMemory);
  } catch (const std::length_error&) {
    host_.ReportError(kOutOfMemory);
  } catch (...) {
    --depth_;
    if (kept) undo_.PopNewest();
    throw;
  }
  --depth_;
  if (!outermost) return;
  EventRecord record = engine_.TakeEventRecord();
  if (kept && (restart_in_event_ || record.kind != EventRecord::Kind::kNone)) {
    Move move;
    move.kind = restart_in_event_                         ? Move::Kind::kRestart
                : record.kind == EventRecord::Kind::kLoad ? Move::Kind::kLoad
                                                          : Move::Kind::kClick;
    move.text = std::move(record.text);
    move.answers = std::move(record.answers);
    undo_.SetNewestMove(std::move(move));
  }
  redo_.Clear();
  Changed();
  RunIdleTasks();
}

void GameSession::SetQuestFile(const std::string& quest_file) {
  quest_file_ = quest_file;
  quest_path_ = AbsolutePath(quest_file);
}

void GameSession::Load(const std::string& quest_file) {
  Event([&] {
    // Set inside the event, after the undo step was taken, so that the step still names the quest
    // loaded before.
    SetQuestFile(quest_file);
    quest_sha256_ = FileSha256(quest_file);
    engine_.PressLoad(quest_file);
  });
}

void GameSession::LoadQuestText(std::string_view bytes, const std::string& name) {
  Event([&] {
    SetQuestFile(name);
    // Hashed from the bytes at hand, as the name need not be a file.
    quest_sha256_ = Sha256Hex(bytes);
    engine_.LoadQuestText(bytes, name);
  });
}

void GameSession::Click(const std::string& target) {
  Event([&] { engine_.ClickLink(target); });
}

void GameSession::EditVariable(const std::string& name, const std::string& text, bool is_string) {
  Event([&] { engine_.EditVariable(name, text, is_string); });
}

void GameSession::Restart() {
  Event([&] {
    restart_in_event_ = true;
    host_.RestoreState(InitialHostState());
    engine_.ReplaceState({});
    quest_sha256_ = FileSha256(quest_file_);
    engine_.PressLoad(quest_file_);
  });
}

bool GameSession::Undo() {
  if (Running() || undo_.empty()) return false;
  return StepTo(undo_, redo_);
}

bool GameSession::Redo() {
  if (Running() || redo_.empty()) return false;
  return StepTo(redo_, undo_);
}

bool GameSession::StepTo(UndoHistory& from, UndoHistory& to) {
  try {
    // The step left goes to the other side with the move between the two
    // states, so that the moves survive undo and redo (a reload replays them).
    Snapshot here = Take();
    here.move = from.MoveOf(from.size() - 1);
    to.Push(std::move(here));
    // Worked out from the step after it, which costs a state's room.
    Put(*from.PopNewest());
  } catch (const std::bad_alloc&) {
    // The game stays where it was; the step it would have left is kept on
    // the other side as well, and going there changes nothing.
    host_.ReportError(kOutOfMemory);
    return false;
  }
  Changed();
  return true;
}

std::string GameSession::SaveText() {
  if (Running()) return {};
  SaveFile save;
  save.quest_path = quest_path_;
  save.quest_sha256 = quest_sha256_;
  save.time = UtcNow();
  save.state = Take();
  DescribeState(save.state, save.location, save.last_lines);
  std::size_t used = 0;
  save.undo = undo_.NewestWithin(limits_.saved_history_bytes, used);
  save.redo = redo_.NewestWithin(limits_.saved_history_bytes, used);
  return EncodeSave(save);
}

std::string GameSession::SaveToFile(const std::string& path) {
  const Language l = language_;
  const std::string cannot = Pick(l, "cannot save ", "не удаётся сохранить ") + path;
  if (Running()) return cannot + Pick(l, " while the quest is running", ", пока квест идёт");
  const std::string error = WriteFileAtomically(path, SaveText(), l);
  return error.empty() ? error : cannot + ": " + error;
}

std::string GameSession::RestoreText(std::string_view text, const std::string& name) {
  const Language l = language_;
  if (Running())
    return Pick(l, "cannot restore ", "не удаётся восстановить ") + name +
           Pick(l, " while the quest is running", ", пока квест идёт");
  SaveFile save;
  std::string error;
  if (!DecodeSave(text, name, save, error, l)) return error;
  for (const std::vector<Snapshot>* steps : {&save.undo, &save.redo})
    for (const Snapshot& step : *steps)
      if (const std::string why = host_.CannotShow(step.host); !why.empty())
        return name + ": " + why;
  if (const std::string why = host_.CannotShow(save.state.host); !why.empty())
    return name + ": " + why;
  Put(save.state);
  undo_.Assign(std::move(save.undo));
  redo_.Assign(std::move(save.redo));
  // The load button loads the quest by the path the save names it by.
  SetQuestFile(save.quest_path);
  quest_sha256_ = save.quest_sha256;
  if (FileSha256(save.quest_path) != save.quest_sha256)
    host_.LogAppendLine(
        Cp1251Words(Pick(l, "Quest file \"", "Файл квеста \"")) +
        SystemTextToCp1251(save.quest_path) +
        Cp1251Words(Pick(l, "\" is not the one this game was saved with; the saved script goes on.",
                         "\" — не тот, с которым игра сохранена; продолжается сохранённый "
                         "сценарий.")));
  Changed();
  return {};
}

std::string GameSession::RestoreFromFile(const std::string& path) {
  std::string bytes;
  const std::string error = ReadWholeFile(path, limits::kSaveFileBytes, bytes, language_);
  if (!error.empty())
    return Pick(language_, "cannot restore ", "не удаётся восстановить ") + path + ": " + error;
  return RestoreText(bytes, path);
}

}  // namespace beresta
