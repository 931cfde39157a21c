// The save file: one JSON document with the format's name and version, the
// quest it belongs to, when it was written, a short description for people
// and the game state, with the undo history that fits its budget. Texts are
// Windows-1251 bytes kept as base64, so every byte comes back as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"
#include "beresta_version.h"
#include "saves/snapshot.h"

namespace beresta {

inline constexpr char kSaveFormatName[] = "beresta-save";
inline constexpr int kSaveFormatVersion = 1;

struct SaveFile {
  // The version of the player that wrote it; empty in saves older than the
  // field. Only for people and bug reports: the format version decides how
  // a save is read.
  std::string player = kPlayerVersion;
  std::string quest_path;    // absolute, as the system names it
  std::string quest_sha256;  // of the quest file's bytes; empty when it could not be read
  std::string time;          // UTC, as 2026-12-22T06:41:45Z
  // For people choosing a save; UTF-8, never read back into the game.
  std::string location;
  std::string last_lines;
  Snapshot state;
  std::vector<Snapshot> undo;  // oldest first
  std::vector<Snapshot> redo;  // the step redo would bring back last
};

// The document's text.
std::string EncodeSave(const SaveFile& save);

// Whether a file's first bytes (up to kSaveHeadBytes) are those of a save
// document: they name the format before anything else.
inline constexpr std::size_t kSaveHeadBytes = 64;
bool LooksLikeSave(std::string_view head);

// Reads a save document whole. On any fault it returns false and a message
// that names the file (`name`), and `save` is left as it was.
bool DecodeSave(std::string_view text, const std::string& name, SaveFile& save, std::string& error,
                Language language = Language::kEnglish);

// The description of a state: the current location and the last lines of the
// story, in UTF-8.
void DescribeState(const Snapshot& state, std::string& location, std::string& last_lines);

// The log text as a save keeps it: the last limits::kSavedLogBytes, from a line's start.
std::string SavedLog(const std::string& log);

}  // namespace beresta
