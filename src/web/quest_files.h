// The page's quests as files of the module's own (in-memory) file system, so
// that a game in the browser is the desktop's game: the load button and
// "start afresh" read the quest from its path, and a save names that path
// and the quest's SHA-256 as the desktop's saves do.
#pragma once

#include <string>
#include <string_view>

namespace beresta::web {

// Where a quest opened on the page lives: a folder per digest, so that two
// quests of one name never replace each other's file.
std::string QuestPath(const std::string& name, const std::string& sha256);

// Writes the bytes at the path, folders included; empty on success, else why
// not.
std::string PlaceQuest(const std::string& path, std::string_view bytes);

}  // namespace beresta::web
