// The whole game state between events: the engine's tables and the panes.
// Restoring a snapshot and then playing on gives exactly what playing on
// from the moment it was taken would have given.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_state.h"
#include "runtime/engine.h"

namespace beresta {

using ScriptLines = std::vector<std::string>;

// One move of a game: what the player did next from a state.
struct Move {
  enum class Kind { kLoad, kClick, kRestart, kEdit };
  Kind kind = Kind::kLoad;
  // The quest file loaded, the target clicked, or the variable edited.
  std::string text;
  // The input box's answers, in order; for an edit, the value stored and
  // "string" or "number".
  std::vector<std::string> answers;
  bool operator==(const Move&) const = default;
};

struct Snapshot {
  std::string quest_name;  // what the script was loaded as
  // The game's quest as its session knows it: the file the load button
  // loads and the SHA-256 of the bytes last loaded (empty when unknown).
  std::string quest_file;
  std::string quest_sha256;
  // Shared between the snapshots of one game: the script seldom changes.
  std::shared_ptr<const ScriptLines> script_lines;
  r_rooms room_table;
  r_variables variable_table;
  r_inventory inventory_table;
  HostState host;
  // The move made from this state, when it is an undo step and known.
  std::optional<Move> move;
};

// Takes the state of an engine and its host, which must be between events.
// The script is shared with `same_script` when their lines are equal.
Snapshot TakeSnapshot(Engine& engine, Host& host,
                      const std::shared_ptr<const ScriptLines>& same_script = nullptr);

// Puts a snapshot back: the engine's tables and the host's panes.
void PutSnapshot(Engine& engine, Host& host, const Snapshot& snapshot);

// Bytes a snapshot holds, the script's lines left out.
std::size_t SnapshotBytes(const Snapshot& snapshot);
std::size_t ScriptBytes(const ScriptLines& lines);
// Bytes one entry of a table or a pane's list holds, its object included.
std::size_t EntryBytes(const room& r);
std::size_t EntryBytes(const variable& v);
std::size_t EntryBytes(const inventory& i);
std::size_t EntryBytes(const TLink& l);
std::size_t EntryBytes(const std::string& line);
std::size_t EntryBytes(const PaneRange& r);
std::size_t EntryBytes(char c);
// What a text holds beyond its object: nothing while it fits inline.
std::size_t HeapBytes(const std::string& s);

// Whether two entries are the same to the bit: a real -0 is not 0, and a
// NaN is itself (a table compared by value would take one for the other).
bool Identical(const variable& a, const variable& b);

// Whether two snapshots hold the same state (scripts compared by content,
// reals by their bits).
bool SameState(const Snapshot& a, const Snapshot& b);

}  // namespace beresta
