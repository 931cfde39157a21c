#include "saves/snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace beresta {
namespace {

std::size_t Heap(const std::string& s) {
  return HeapBytes(s);
}

std::size_t HostBytes(const HostState& h) {
  std::size_t n = sizeof h + Heap(h.story) + Heap(h.log);
  n += h.bold.size() * sizeof(PaneRange);
  for (const TLink& l : h.links) n += EntryBytes(l);
  for (const std::string& line : h.inventory) n += EntryBytes(line);
  return n;
}

std::uint64_t Bits(double real) {
  std::uint64_t bits;
  std::memcpy(&bits, &real, sizeof bits);  // the web build's library has no bit_cast
  return bits;
}

bool IdenticalValue(const Value& a, const Value& b) {
  if (a.IsReal() && b.IsReal()) return Bits(a.AsReal()) == Bits(b.AsReal());
  return a == b;
}

}  // namespace

std::size_t HeapBytes(const std::string& s) {
  return s.size() > 15 ? s.capacity() + 1 : 0;
}

std::size_t EntryBytes(const room& r) {
  return sizeof r + Heap(r.name);
}
std::size_t EntryBytes(const variable& v) {
  return sizeof v + Heap(v.name) + (v.value.IsString() ? Heap(v.value.AsString()) : 0);
}
std::size_t EntryBytes(const inventory& i) {
  return sizeof i + Heap(i.name);
}
std::size_t EntryBytes(const TLink& l) {
  return sizeof l + Heap(l.LinkTarget);
}
std::size_t EntryBytes(const std::string& line) {
  return sizeof line + Heap(line);
}
std::size_t EntryBytes(const PaneRange& r) {
  return sizeof r;
}
std::size_t EntryBytes(char) {
  return 1;
}

bool Identical(const variable& a, const variable& b) {
  return a.name == b.name && a.is_string == b.is_string && IdenticalValue(a.value, b.value);
}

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
  for (const room& r : s.room_table) n += EntryBytes(r);
  for (const variable& v : s.variable_table) n += EntryBytes(v);
  for (const inventory& i : s.inventory_table) n += EntryBytes(i);
  return n;
}

bool SameState(const Snapshot& a, const Snapshot& b) {
  const ScriptLines none;
  const ScriptLines& sa = a.script_lines ? *a.script_lines : none;
  const ScriptLines& sb = b.script_lines ? *b.script_lines : none;
  const HostState& ha = a.host;
  const HostState& hb = b.host;
  const auto same_variables = [](const r_variables& x, const r_variables& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const variable& v, const variable& w) { return Identical(v, w); });
  };
  return a.quest_name == b.quest_name && a.quest_file == b.quest_file &&
         a.quest_sha256 == b.quest_sha256 && sa == sb && a.room_table == b.room_table &&
         same_variables(a.variable_table, b.variable_table) &&
         a.inventory_table == b.inventory_table && ha.story == hb.story && ha.bold == hb.bold &&
         ha.selection == hb.selection && ha.links == hb.links && ha.log == hb.log &&
         ha.inventory == hb.inventory;
}

}  // namespace beresta
