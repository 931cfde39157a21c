// The module's entry points, called by the page's script (web/js/player.js).
// The page starts one event at a time and waits for it; clicks that arrive
// during a run are taken at the run's message processing instead. Every event
// goes through the game's session, as in the window: undo steps, restart, and
// saves in the desktop's format.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "base/limits.h"
#include "base/text.h"
#include "beresta_version.h"
#include "host/hot_link.h"
#include "runtime/engine.h"
#include "saves/game_session.h"
#include "saves/save_format.h"
#include "saves/sha256.h"
#include "web/quest_files.h"
#include "web/text_encoding.h"
#include "web/web_host.h"

// clang-format off
// The bytes of the quest with that SHA-256 when the page has them (allocated
// with malloc, their length in *length), else null.
EM_ASYNC_JS(char*, page_quest_bytes, (const char* sha256, int* length), {
  const bytes = await Module.webUi.questBytes(UTF8ToString(sha256));
  if (!bytes || !bytes.length) return 0;
  const copy = _malloc(bytes.length);
  HEAPU8.set(bytes, copy);
  HEAP32[length >> 2] = bytes.length;
  return copy;
});
// clang-format on

namespace beresta::web {
namespace {

void ClickFromMessages(int index, std::uint32_t epoch);

// One game: the panes, the engine on them and its session. Opening a quest
// makes a new one; "start afresh" is an event of the session, which can be
// undone.
struct Game {
  explicit Game(int max_depth) : engine(host, max_depth) {}
  WebHost host{&ClickFromMessages};
  Engine engine;
  GameSession session{engine, host};
  // What a call that answers with text last answered; valid until the next.
  std::string reply;
};

// The page's one game, as the window owns its one form. Replaced only
// between events (the page never starts one while another runs).
std::unique_ptr<Game> game;
int running = 0;
// How quests are read; kept across games, as the window keeps its setting.
beresta::QuestEncoding quest_encoding = beresta::QuestEncoding::kAuto;

constexpr int kMaxDepth = limits::kBrowserNestingDepth;

// Whether the link with the index as the page showed it at that epoch is
// still there: one that was emptied away since is no longer there to click.
bool LinkStillShown(int index, std::uint32_t epoch) {
  Host& host = game->host;
  return static_cast<std::uint32_t>(host.LinkEpoch()) == epoch && index >= 0 &&
         static_cast<std::size_t>(index) < host.LinkList().size();
}

// A click on that link: the mouse moves onto the caption's second character
// and the button goes down.
void ClickLink(int index, std::uint32_t epoch) {
  Host& host = game->host;
  if (!LinkStillShown(index, epoch)) return;
  UpdateHotLink(host, host.LinkList()[static_cast<std::size_t>(index)].LinkStart + 1);
  const int hot = FirstHotLink(host.LinkList());
  if (hot < 0) return;
  // A copy: following the link empties the list that holds it.
  const std::string target = host.LinkList()[static_cast<std::size_t>(hot)].LinkTarget;
  game->engine.ClickLink(target);
}

// Runs an event's work; anything but a stop that escapes the engine's own
// error reporting still reaches the error box, after the handler is left.
template <class Work>
void RunHandler(Work&& work) {
  std::string failure;
  ++running;
  try {
    work();
  } catch (const std::exception& error) {
    failure = error.what();
    if (failure.empty()) failure = "Internal error";
  }
  --running;
  if (!failure.empty()) game->host.ReportError(failure);
}

void ClickFromMessages(int index, std::uint32_t epoch) {
  RunHandler([&] { ClickLink(index, epoch); });
}

// An event that the page started, kept as an undo step: a stop ends it
// here (what ran until then stays, and can be undone), and the page gets
// what changed.
template <class Work>
void RunPageEvent(Work&& work) {
  if (!game || running > 0) return;
  game->session.Event([&] {
    try {
      RunHandler(work);
    } catch (const RunStopped&) {
      running = 0;
    }
  });
  game->host.Flush();
}

// Whether the game is between events: what needs it so (undo, redo, a save,
// a restore) is refused otherwise, and the page asks again once the run has
// ended.
bool AtRest() {
  return game && running == 0 && !game->session.Running();
}

// Reports a refusal as the error box words it; the game stays as it was.
void Refuse(const std::string& message) {
  ++running;
  game->host.ReportError(message);
  --running;
  game->host.Flush();
}

// Takes over bytes that the page allocated with malloc (or none).
std::string Take(char* bytes, int length) {
  if (!bytes) return {};
  std::string copy(bytes, static_cast<std::size_t>(std::max(length, 0)));
  std::free(bytes);
  return copy;
}

}  // namespace
}  // namespace beresta::web

using namespace beresta::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_new_game(int max_depth) {
  if (running > 0) return;
  game.reset();
  game = std::make_unique<Game>(max_depth > 0 ? max_depth : kMaxDepth);
  game->engine.SetQuestEncoding(quest_encoding);
  game->host.Flush();
}

// Takes the quest file's bytes (allocated with malloc by the page), keeps
// them as a file and loads that as the load button loads its file; the
// engine reads a UTF-8 quest as the desktop does.
EMSCRIPTEN_KEEPALIVE void web_load(char* bytes, int length, const char* name) {
  const std::string quest = Take(bytes, length);
  if (!AtRest()) return;
  const std::string path = QuestPath(name, beresta::Sha256Hex(quest));
  const std::string error = PlaceQuest(path, quest);
  if (!error.empty()) return Refuse("Cannot open file \"" + std::string(name) + "\". " + error);
  RunPageEvent([&] { game->session.Load(path); });
}

// «Перезагрузить квест»: takes the quest file's new bytes (allocated with
// malloc by the page), keeps them as a file and makes this game's moves again
// on them (GameSession::ReplayOn), so that the reader stands where they were
// on the new text. A move that can no longer be made stops the replay there,
// and the error box says which and why. True when every move was made again.
EMSCRIPTEN_KEEPALIVE int web_reload(char* bytes, int length, const char* name) {
  const std::string quest = Take(bytes, length);
  if (!AtRest()) return 0;
  const std::string path = QuestPath(name, beresta::Sha256Hex(quest));
  const std::string error = PlaceQuest(path, quest);
  if (!error.empty()) {
    Refuse("Cannot open file \"" + std::string(name) + "\". " + error);
    return 0;
  }
  beresta::ReplayReport report;
  // Not when stopped in mid-replay (the moves made until then stay) or when
  // the error box told what ended it.
  bool finished = false;
  try {
    RunHandler([&] {
      report = game->session.ReplayOn(path);
      finished = true;
    });
  } catch (const RunStopped&) {
    running = 0;
  }
  // A move stopped while it answered from its recorded answers leaves none
  // for the next input.
  game->engine.SetAnswerSource(nullptr);
  game->host.Flush();
  if (!report.stopped.empty()) {
    Refuse(report.stopped);
    return 0;
  }
  return finished && report.replayed == report.moves;
}

// How the next loads read quest bytes: 0 auto, 1 UTF-8, 2 Windows-1251.
EMSCRIPTEN_KEEPALIVE void web_set_encoding(int kind) {
  quest_encoding = kind == 1   ? beresta::QuestEncoding::kUtf8
                   : kind == 2 ? beresta::QuestEncoding::kCp1251
                               : beresta::QuestEncoding::kAuto;
  if (game) game->engine.SetQuestEncoding(quest_encoding);
}

// The load button pressed again: the same quest loads into the same panes.
EMSCRIPTEN_KEEPALIVE void web_press_load() {
  if (!game || game->session.quest_file().empty()) return;
  RunPageEvent([] { game->session.Load(game->session.quest_file()); });
}

EMSCRIPTEN_KEEPALIVE void web_click(int index, unsigned epoch) {
  // A click on nothing is no event: it keeps no undo step.
  if (!game || !LinkStillShown(index, epoch)) return;
  RunPageEvent([&] { ClickLink(index, epoch); });
}

// "Start afresh": the panes as new, then the quest's load; an event that can
// be undone.
EMSCRIPTEN_KEEPALIVE void web_restart() {
  if (!game || game->session.quest_file().empty()) return;
  RunPageEvent([] { game->session.Restart(); });
}

EMSCRIPTEN_KEEPALIVE int web_can_undo() {
  return AtRest() && game->session.CanUndo();
}

EMSCRIPTEN_KEEPALIVE int web_can_redo() {
  return AtRest() && game->session.CanRedo();
}

// One event back or forward again; false when there is none (or a run goes
// on).
EMSCRIPTEN_KEEPALIVE int web_undo() {
  if (!AtRest() || !game->session.Undo()) return 0;
  game->host.Flush();
  return 1;
}

EMSCRIPTEN_KEEPALIVE int web_redo() {
  if (!AtRest() || !game->session.Redo()) return 0;
  game->host.Flush();
  return 1;
}

// The game's save document, as the desktop writes it; empty while a run goes
// on.
EMSCRIPTEN_KEEPALIVE const char* web_save() {
  if (!AtRest()) return "";
  game->reply = game->session.SaveText();
  return game->reply.c_str();
}

// Restores a save document (bytes allocated with malloc by the page) read
// from the file `name`, of any size up to the desktop's bound: it is read
// here, where its nesting is checked before it is parsed, never by the
// browser's JSON parser. The quest the save names by its SHA-256, when the
// page has it, becomes the file the save names, so that the load button and
// "start afresh" load it there. A save that cannot be restored is reported
// in the error box and changes nothing. True when restored.
EMSCRIPTEN_KEEPALIVE int web_restore(char* text, int length, const char* name) {
  const std::string save_text = Take(text, length);
  if (!AtRest()) return 0;
  if (save_text.size() > beresta::limits::kSaveFileBytes) {
    Refuse("cannot restore " + std::string(name) + ": larger than " +
           std::to_string(beresta::limits::kSaveFileBytes) + " bytes");
    return 0;
  }
  beresta::SaveFile save;
  std::string error;
  if (!beresta::DecodeSave(save_text, name, save, error)) {
    Refuse(error);
    return 0;
  }
  if (!save.quest_path.empty()) {
    int quest_length = 0;
    char* quest = page_quest_bytes(save.quest_sha256.c_str(), &quest_length);
    const std::string quest_bytes = Take(quest, quest_length);
    if (!AtRest()) return 0;
    if (!quest_bytes.empty() && beresta::Sha256Hex(quest_bytes) == save.quest_sha256)
      PlaceQuest(save.quest_path, quest_bytes);  // without it the saved script goes on
  }
  error = game->session.RestoreText(save_text, name);
  if (!error.empty()) {
    Refuse(error);
    return 0;
  }
  game->host.Flush();
  return 1;
}

// The game's quest: the file the load button loads and the SHA-256 of the
// bytes last loaded (empty before any quest).
EMSCRIPTEN_KEEPALIVE const char* web_quest_file() {
  if (!game) return "";
  game->reply = game->session.quest_file();
  return game->reply.c_str();
}

// Whether the page has the game's quest, for the load button and "start
// afresh": a save restored without it plays its saved script on.
EMSCRIPTEN_KEEPALIVE int web_quest_present() {
  if (!game || game->session.quest_file().empty()) return 0;
  return beresta::FileSha256(game->session.quest_file()) == game->session.quest_sha256();
}

EMSCRIPTEN_KEEPALIVE const char* web_quest_sha256() {
  if (!game) return "";
  game->reply = game->session.quest_sha256();
  return game->reply.c_str();
}

// The SHA-256 of bytes allocated with malloc by the page, in hex: what the
// page keys a quest's autosave by.
EMSCRIPTEN_KEEPALIVE const char* web_sha256(char* bytes, int length) {
  const std::string data = Take(bytes, length);
  if (!game) return "";
  game->reply = beresta::Sha256Hex(data);
  return game->reply.c_str();
}

// The player's version and the bounds the page applies itself, as JSON:
// what the page keeps of a log, what it lets into its storage and what it
// reads, with the desktop's bounds and wording.
EMSCRIPTEN_KEEPALIVE const char* web_about() {
  using namespace beresta::limits;
  static const std::string about =
      std::string("{\"version\":\"") + beresta::kPlayerVersion +
      "\",\"logLines\":" + std::to_string(kLogPaneLines) +
      ",\"questBytes\":" + std::to_string(kQuestFileBytes) + ",\"questBytesText\":\"" +
      beresta::SizeText(kQuestFileBytes) + "\",\"saveBytes\":" + std::to_string(kSaveFileBytes) +
      ",\"storageBytes\":" + std::to_string(kBrowserStorageBytes) + ",\"storageBytesText\":\"" +
      beresta::SizeText(kBrowserStorageBytes) + "\"}";
  return about.c_str();
}

// The nesting limit of a new game.
EMSCRIPTEN_KEEPALIVE int web_max_depth() {
  return kMaxDepth;
}

// For the page's own errors, worded as the error box words the engine's.
EMSCRIPTEN_KEEPALIVE void web_report_error(const char* message) {
  if (!game || running > 0) return;
  game->host.ReportError(message);
}

}  // extern "C"
