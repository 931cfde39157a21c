/*
 * Copies the engine's tables and the host's captured state into one Snapshot, writes them back,
 * and measures and compares snapshots. TakeSnapshot and PutSnapshot are the two directions of the
 * same transfer. The quest_file and quest_sha256 fields are neither filled nor put back here, yet
 * SnapshotBytes and SameState take them into account.
 */
#include "saves/snapshot.h"

namespace beresta {
namespace {

// What a string costs beyond its object: nothing while it fits inline.
std::size_t Heap(const std::string& s) {
  // A 15-byte string counts 0; a 16-byte one with capacity 30 counts 31, the terminator included.
  return s.size() > 15 ? s.capacity() + 1 : 0;
}

std::size_t HostBytes(const HostState& h) {
  std::size_t n = sizeof h + Heap(h.story) + Heap(h.log);
  n += h.bold.size() * sizeof(PaneRange);
  for (const TLink& l : h.links) n += sizeof l + Heap(l.LinkTarget);
  for (const std::string& line : h.inventory) n += sizeof line + Heap(line);
  return n;
}

}  // namespace

Snapshot TakeSnapshot(Engine& engine, Host& host,
                      const std::shared_ptr<const ScriptLines>& same_script) {
  Snapshot s;
  // Equal lines reuse the caller's pointer, not merely equal text, because UndoHistory recognises
  // a shared script by its address. Without a script to compare, the lines are copied.
  if (same_script && *same_script == engine.script_lines())
    s.script_lines = same_script;
  else
    s.script_lines = std::make_shared<const ScriptLines>(engine.script_lines());
  s.quest_name = engine.quest_name();
  s.room_table = engine.room_table();
  s.variable_table = engine.variable_table();
  s.inventory_table = engine.inventory_table();
  s.host = host.CaptureState();
  return s;
}

void PutSnapshot(Engine& engine, Host& host, const Snapshot& snapshot) {
  // A snapshot with no script puts back an empty list of lines.
  engine.ReplaceState({snapshot.quest_name,
                       snapshot.script_lines ? *snapshot.script_lines : ScriptLines(),
                       snapshot.room_table, snapshot.variable_table, snapshot.inventory_table});
  host.RestoreState(snapshot.host);
}

std::size_t ScriptBytes(const ScriptLines& lines) {
  std::size_t n = sizeof lines;
  for (const std::string& line : lines) n += sizeof line + Heap(line);
  return n;
}

std::size_t SnapshotBytes(const Snapshot& s) {
  std::size_t n =
      sizeof s + Heap(s.quest_name) + Heap(s.quest_file) + Heap(s.quest_sha256) + HostBytes(s.host);
  for (const room& r : s.room_table) n += sizeof r + Heap(r.name);
  for (const variable& v : s.variable_table) {
    n += sizeof v + Heap(v.name);
    // Text values count by length, with no allowance for short strings.
    if (v.value.IsString()) n += v.value.Text().size();
  }
  for (const inventory& i : s.inventory_table) n += sizeof i + Heap(i.name);
  return n;
}

bool SameState(const Snapshot& a, const Snapshot& b) {
  // Stands in for a null script, so a missing script equals an empty one; it must outlive the
  // references below.
  const ScriptLines none;
  const ScriptLines& sa = a.script_lines ? *a.script_lines : none;
  const ScriptLines& sb = b.script_lines ? *b.script_lines : none;
  const HostState& ha = a.host;
  const HostState& hb = b.host;
  return a.quest_name == b.quest_name && a.quest_file == b.quest_file &&
         a.quest_sha256 == b.quest_sha256 && sa == sb && a.room_table == b.room_table &&
         a.variable_table == b.variable_table && a.inventory_table == b.inventory_table &&
         ha.story == hb.story && ha.bold == hb.bold && ha.selection == hb.selection &&
         ha.links == hb.links && ha.log == hb.log && ha.inventory == hb.inventory;
}

}  // namespace beresta
