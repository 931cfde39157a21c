// Generated games for the saves' tests: quests of a few locations and a
// player that takes the batch runner's actions through a game session.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/hot_link.h"
#include "runtime/engine.h"
#include "saves/game_session.h"

namespace beresta::testing_support {

struct Player {
  HeadlessHost host;
  Engine engine{host};
  GameSession session{engine, host};

  // One action as the batch runner takes it: "load", "undo", "redo" or a
  // link number, clicked as the window does.
  void Do(const std::string& action, const std::string& quest) {
    if (action == "load") return session.Load(quest);
    if (action == "undo") return void(session.Undo());
    if (action == "redo") return void(session.Redo());
    const std::size_t n = std::stoul(action);
    if (n > host.LinkList().size() || host.LinkList()[n - 1].LinkLength < 2) return;
    session.Event([&] {
      UpdateHotLink(host, host.LinkList()[n - 1].LinkStart + 1);
      const int hot = FirstHotLink(host.LinkList());
      if (hot >= 0) engine.ClickLink(host.LinkList()[static_cast<std::size_t>(hot)].LinkTarget);
    });
  }
};

// A quest of a few locations with text, counters, strings, items, branches,
// links and jumps (to a location past the last one, too); no random
// numbers, pauses or input.
inline std::vector<std::string> GenerateQuest(std::mt19937& rng) {
  const int locations = 2 + static_cast<int>(rng() % 4);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto loc = [&] { return "l" + std::to_string(pick(locations)); };
  // Jumps go forward only, so every run ends.
  auto later = [&](int l) { return "l" + std::to_string(l + 1 + pick(locations - l)); };
  std::vector<std::string> lines = {"n=0", "instr s = \xEF\xF3\xF2\xFC"};  // путь
  if (pick(2)) lines.insert(lines.end(), {":common", "n=n+1", "end"});
  for (int l = 0; l < locations; ++l) {
    lines.push_back(":l" + std::to_string(l));
    const int statements = 1 + pick(5);
    for (int i = 0; i < statements; ++i) {
      switch (pick(9)) {
        case 0:
          lines.push_back("pln \xC7\xE0\xEB " + std::to_string(l) + " #n$ #%s$");
          break;
        case 1:
          lines.push_back("p  #count_l" + std::to_string(l) + "$");
          break;
        case 2:
          lines.push_back("v" + std::to_string(pick(3)) + "=n*2+" + std::to_string(l));
          break;
        case 3:
          lines.push_back("instr s = " + loc());
          break;
        case 4:
          lines.push_back("inv+ item" + std::to_string(pick(3)));
          break;
        case 5:
          lines.push_back("inv- item" + std::to_string(pick(3)));
          break;
        case 6:
          lines.push_back("if n>2 then pln many&inv+ 2, coin else pln few");
          break;
        case 7:
          lines.push_back(pick(4) ? "btn " + loc() + ", Go" : "invkill");
          break;
        default:
          lines.push_back(pick(6) ? "proc " + later(l) : "perkill");
          break;
      }
    }
    for (int b = pick(3) + 1; b > 0; --b) lines.push_back("btn " + loc() + ", To " + loc());
    lines.push_back(pick(5) ? "end" : "goto " + later(l));
  }
  return lines;
}

// A list of actions that can all be taken when played in order from the
// quest's load: clickable link numbers, "load", and "undo" and "redo" where
// there is something to undo or redo.
inline std::vector<std::string> PlayableActions(const std::string& quest, std::mt19937& rng,
                                                int count) {
  Player player;
  player.Do("load", quest);
  std::vector<std::string> actions;
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> choices = {"load"};
    for (std::size_t n = 0; n < player.host.LinkList().size(); ++n)
      if (player.host.LinkList()[n].LinkLength >= 2) {
        choices.push_back(std::to_string(n + 1));
        choices.push_back(std::to_string(n + 1));
      }
    if (player.session.CanUndo()) choices.push_back("undo");
    if (player.session.CanRedo()) choices.push_back("redo");
    actions.push_back(choices[rng() % choices.size()]);
    player.Do(actions.back(), quest);
  }
  return actions;
}

}  // namespace beresta::testing_support
