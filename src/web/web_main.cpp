// The module's entry points, called by the page's script (web/js/player.js).
// The page starts one event at a time and waits for it; clicks that arrive
// during a run are taken at the run's message processing instead.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "base/limits.h"
#include "host/hot_link.h"
#include "runtime/engine.h"
#include "web/text_encoding.h"
#include "web/web_host.h"

namespace beresta::web {
namespace {

void ClickFromMessages(int index, std::uint32_t epoch);

// One game: the panes and the engine on them. "Start afresh" and opening a
// quest make a new one.
struct Game {
  explicit Game(int max_depth) : engine(host, max_depth) {}
  WebHost host{&ClickFromMessages};
  Engine engine;
  // The quest file's bytes and its name.
  std::string quest_bytes;
  std::string quest_name;
};

// The page's one game, as the window owns its one form. Replaced only
// between events (the page never starts one while another runs).
std::unique_ptr<Game> game;
int running = 0;
// How quests are read; kept across games, as the window keeps its setting.
beresta::QuestEncoding quest_encoding = beresta::QuestEncoding::kAuto;

constexpr int kMaxDepth = limits::kBrowserNestingDepth;

// A click on the link with the index as the page showed it at that epoch:
// the mouse moves onto the caption's second character and the button goes
// down. A link that was emptied away since is no longer there to click.
void ClickLink(int index, std::uint32_t epoch) {
  Host& host = game->host;
  if (static_cast<std::uint32_t>(host.LinkEpoch()) != epoch) return;
  if (index < 0 || static_cast<std::size_t>(index) >= host.LinkList().size()) return;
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

// An event that the page started: a stop ends it here, and the page gets
// what changed.
template <class Work>
void RunPageEvent(Work&& work) {
  if (!game || running > 0) return;
  try {
    RunHandler(work);
  } catch (const RunStopped&) {
    running = 0;
  }
  game->host.Flush();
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

// Takes the quest file's bytes (allocated with malloc by the page) and loads
// them as the load button loads its file; the engine reads a UTF-8 quest as
// the desktop does.
EMSCRIPTEN_KEEPALIVE void web_load(char* bytes, int length, const char* name) {
  std::string quest(bytes, static_cast<std::size_t>(length));
  std::free(bytes);
  if (!game || running > 0) return;
  game->quest_bytes = std::move(quest);
  game->quest_name = name;
  RunPageEvent([] { game->engine.LoadQuestText(game->quest_bytes, game->quest_name); });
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
  if (!game || game->quest_name.empty()) return;
  RunPageEvent([] { game->engine.LoadQuestText(game->quest_bytes, game->quest_name); });
}

EMSCRIPTEN_KEEPALIVE void web_click(int index, unsigned epoch) {
  RunPageEvent([&] { ClickLink(index, epoch); });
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
