#include "saves/save_format.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "host/cp1251.h"
#include "saves/base64.h"

namespace beresta {
namespace {

using nlohmann::json;
// Written in this order, the format's name first, so a file cut short still
// says what it was meant to be.
using ordered = nlohmann::ordered_json;

// Deeper nesting than any save has is refused before parsing, which would
// otherwise recurse once per level.
constexpr int kMaxJsonDepth = 32;
constexpr std::size_t kDescribedLines = 3;
constexpr std::size_t kDescribedBytes = 300;

// ---- Writing ----

std::string RealBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4) hex[static_cast<std::size_t>(i)] = kHex[bits & 15];
  return hex;
}

ordered EncodeValue(const Value& v) {
  if (v.IsInteger()) return ordered::array({"i", v.AsInteger()});
  if (v.IsReal()) return ordered::array({"r", RealBits(v.AsReal())});
  return ordered::array({"s", Base64Encode(v.Text())});
}

ordered EncodeState(const Snapshot& s, std::size_t script, bool cut_log) {
  ordered state = ordered::object();
  state["quest_name"] = Base64Encode(s.quest_name);
  state["script"] = script;
  ordered labels = ordered::array();
  for (const room& r : s.room_table)
    labels.push_back(ordered::array({Base64Encode(r.name), r.line}));
  state["labels"] = std::move(labels);
  ordered variables = ordered::array();
  for (const variable& v : s.variable_table)
    variables.push_back(ordered::array({Base64Encode(v.name), v.is_string, EncodeValue(v.value)}));
  state["variables"] = std::move(variables);
  ordered items = ordered::array();
  for (const inventory& i : s.inventory_table)
    items.push_back(ordered::array({Base64Encode(i.name), i.held}));
  state["items"] = std::move(items);
  const HostState& h = s.host;
  state["story"] = Base64Encode(h.story);
  ordered bold = ordered::array();
  for (const PaneRange& r : h.bold) bold.push_back(ordered::array({r.start, r.length}));
  state["bold"] = std::move(bold);
  state["selection"] = ordered::array({h.selection.start, h.selection.length});
  ordered links = ordered::array();
  for (const TLink& l : h.links)
    links.push_back(
        ordered::array({l.LinkStart, l.LinkLength, Base64Encode(l.LinkTarget), l.IsHot}));
  state["links"] = std::move(links);
  state["log"] = Base64Encode(cut_log ? SavedLog(h.log) : h.log);
  ordered list = ordered::array();
  for (const std::string& line : h.inventory) list.push_back(Base64Encode(line));
  state["inventory"] = std::move(list);
  return state;
}

// ---- Reading ----

struct Damaged {
  std::string what;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw Damaged{where + " " + what};
}

const json& Field(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) Fail(where, std::string("has no \"") + key + "\"");
  return *it;
}

const json& Array(const json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "is not a list");
  return j;
}

const json& Tuple(const json& j, std::size_t size, const std::string& where) {
  if (!j.is_array() || j.size() != size)
    Fail(where, "is not a list of " + std::to_string(size) + " entries");
  return j;
}

const json& Object(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "is not an object");
  return j;
}

std::string Bytes(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "is not a text");
  std::optional<std::string> bytes = Base64Decode(j.get_ref<const std::string&>());
  if (!bytes) Fail(where, "is not valid base64");
  return std::move(*bytes);
}

std::string Text(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "is not a text");
  return j.get<std::string>();
}

bool Flag(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "is not true or false");
  return j.get<bool>();
}

std::int64_t Whole(const json& j, std::int64_t low, std::int64_t high, const std::string& where) {
  if (!j.is_number_integer()) Fail(where, "is not a whole number");
  std::int64_t n;
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      Fail(where, "is out of range");
    n = static_cast<std::int64_t>(u);
  } else {
    n = j.get<std::int64_t>();
  }
  if (n < low || n > high)
    Fail(where, "is " + std::to_string(n) + ", outside " + std::to_string(low) + ".." +
                    std::to_string(high));
  return n;
}

std::int32_t Int32(const json& j, std::int64_t low, std::int64_t high, const std::string& where) {
  return static_cast<std::int32_t>(Whole(j, low, high, where));
}

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

std::string At(const std::string& where, std::size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

Value DecodeValue(const json& j, const std::string& where) {
  const json& t = Tuple(j, 2, where);
  const std::string kind = Text(t[0], where + " kind");
  if (kind == "i") return Value::Integer(Whole(t[1], kInt64Min, kInt64Max, where));
  if (kind == "s") return Value::String(Bytes(t[1], where));
  if (kind == "r") {
    const std::string hex = Text(t[1], where);
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
      Fail(where, "is not 16 hex digits");
    const std::uint64_t bits = std::stoull(hex, nullptr, 16);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return Value::Real(d);
  }
  Fail(where, "has an unknown kind \"" + kind + "\"");
}

PaneRange DecodeRange(const json& j, std::int64_t text_size, bool nonempty,
                      const std::string& where) {
  const json& t = Tuple(j, 2, where);
  const std::int32_t start = Int32(t[0], 0, text_size, where + " start");
  const std::int32_t length = Int32(t[1], nonempty ? 1 : 0, text_size - start, where + " length");
  return {start, length};
}

Snapshot DecodeState(const json& j, const std::vector<std::shared_ptr<const ScriptLines>>& scripts,
                     const std::string& where) {
  Object(j, where);
  Snapshot s;
  s.quest_name = Bytes(Field(j, "quest_name", where), where + ".quest_name");
  const auto script = static_cast<std::size_t>(Whole(Field(j, "script", where), 0,
                                                     static_cast<std::int64_t>(scripts.size()) - 1,
                                                     where + ".script"));
  s.script_lines = scripts[script];
  const auto lines = static_cast<std::int64_t>(s.script_lines->size());

  const std::string labels_at = where + ".labels";
  for (const json& row : Array(Field(j, "labels", where), labels_at)) {
    const std::string at = At(labels_at, s.room_table.size());
    const json& t = Tuple(row, 2, at);
    s.room_table.push_back({Bytes(t[0], at + " name"), Int32(t[1], 0, lines - 1, at + " line")});
  }

  const std::string vars_at = where + ".variables";
  std::unordered_set<std::string> names;
  for (const json& row : Array(Field(j, "variables", where), vars_at)) {
    const std::string at = At(vars_at, s.variable_table.size());
    const json& t = Tuple(row, 3, at);
    variable v{Bytes(t[0], at + " name"), Flag(t[1], at + " string flag"),
               DecodeValue(t[2], at + " value")};
    if (!names.insert(v.name).second) Fail(at, "repeats the name of an earlier variable");
    s.variable_table.push_back(std::move(v));
  }

  const std::string items_at = where + ".items";
  std::unordered_set<std::string> items;
  for (const json& row : Array(Field(j, "items", where), items_at)) {
    const std::string at = At(items_at, s.inventory_table.size());
    const json& t = Tuple(row, 2, at);
    inventory item{Bytes(t[0], at + " name"), Flag(t[1], at + " held flag")};
    if (!items.insert(LowerCaseCyr(item.name)).second)
      Fail(at, "repeats the name of an earlier item");
    s.inventory_table.push_back(std::move(item));
  }

  HostState& h = s.host;
  h.story = Bytes(Field(j, "story", where), where + ".story");
  if (h.story.size() > static_cast<std::size_t>(kInt32Max)) Fail(where + ".story", "is too long");
  const auto story_size = static_cast<std::int64_t>(h.story.size());
  const std::string bold_at = where + ".bold";
  std::vector<PaneRange> bold;
  for (const json& row : Array(Field(j, "bold", where), bold_at))
    bold.push_back(DecodeRange(row, story_size, true, At(bold_at, bold.size())));
  h.bold = MergeRanges(std::move(bold));
  h.selection = DecodeRange(Field(j, "selection", where), story_size, false, where + ".selection");

  const std::string links_at = where + ".links";
  for (const json& row : Array(Field(j, "links", where), links_at)) {
    const std::string at = At(links_at, h.links.size());
    const json& t = Tuple(row, 4, at);
    TLink link;
    // A link may lie beyond the story (the story was replaced after it was
    // made); only its numbers are checked.
    link.LinkStart = Int32(t[0], 0, kInt32Max, at + " start");
    link.LinkLength = Int32(t[1], 0, kInt32Max, at + " length");
    link.LinkTarget = Bytes(t[2], at + " target");
    link.IsHot = Flag(t[3], at + " hot flag");
    h.links.push_back(std::move(link));
  }
  h.log = Bytes(Field(j, "log", where), where + ".log");
  const std::string list_at = where + ".inventory";
  for (const json& row : Array(Field(j, "inventory", where), list_at))
    h.inventory.push_back(Bytes(row, At(list_at, h.inventory.size())));
  return s;
}

std::vector<Snapshot> DecodeStates(const json& j,
                                   const std::vector<std::shared_ptr<const ScriptLines>>& scripts,
                                   const std::string& where) {
  std::vector<Snapshot> states;
  for (const json& row : Array(j, where))
    states.push_back(DecodeState(row, scripts, At(where, states.size())));
  return states;
}

// The deepest nesting of lists and objects, strings skipped; stops early
// once past the limit.
int JsonDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > kMaxJsonDepth) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string SavedLog(const std::string& log) {
  if (log.size() <= kSavedLogBytes) return log;
  std::size_t cut = log.size() - kSavedLogBytes;
  // From the start of the first whole line, when there is one.
  const std::size_t next = log.find('\n', cut == 0 ? 0 : cut - 1);
  if (next != std::string::npos && next + 1 < log.size()) cut = next + 1;
  return log.substr(cut);
}

void DescribeState(const Snapshot& state, std::string& location, std::string& last_lines) {
  location.clear();
  for (const variable& v : state.variable_table)
    if (v.name == "current_loc") location = Cp1251ToUtf8(v.value.Text().substr(0, kDescribedBytes));
  // The last few non-empty lines of the story.
  const std::string& story = state.host.story;
  std::vector<std::string> lines;
  std::size_t end = story.size();
  while (end > 0 && lines.size() < kDescribedLines) {
    const std::size_t start = story.find_last_of("\r\n", end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    if (from < end) lines.push_back(story.substr(from, end - from));
    if (start == std::string::npos) break;
    end = start;
  }
  std::string tail;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!tail.empty()) tail += "\n";
    tail += *it;
  }
  if (tail.size() > kDescribedBytes) tail = tail.substr(tail.size() - kDescribedBytes);
  last_lines = Cp1251ToUtf8(tail);
}

std::string EncodeSave(const SaveFile& save) {
  // Scripts are written once each and named by index: the states of one
  // game nearly always share theirs.
  std::vector<const ScriptLines*> scripts;
  std::map<const ScriptLines*, std::size_t> index;
  auto script_of = [&](const Snapshot& s) {
    static const ScriptLines kNone;
    const ScriptLines* lines = s.script_lines ? s.script_lines.get() : &kNone;
    if (const auto it = index.find(lines); it != index.end()) return it->second;
    std::size_t i = 0;
    while (i < scripts.size() && *scripts[i] != *lines) ++i;
    if (i == scripts.size()) scripts.push_back(lines);
    index.emplace(lines, i);
    return i;
  };
  ordered doc = ordered::object();
  doc["format"] = kSaveFormatName;
  doc["version"] = kSaveFormatVersion;
  doc["quest"] = {{"path", Base64Encode(save.quest_path)}, {"sha256", save.quest_sha256}};
  doc["time"] = save.time;
  doc["description"] = {{"location", save.location}, {"last_lines", save.last_lines}};
  doc["state"] = EncodeState(save.state, script_of(save.state), true);
  ordered undo = ordered::array();
  for (const Snapshot& s : save.undo) undo.push_back(EncodeState(s, script_of(s), true));
  doc["undo"] = std::move(undo);
  ordered redo = ordered::array();
  for (const Snapshot& s : save.redo) redo.push_back(EncodeState(s, script_of(s), true));
  doc["redo"] = std::move(redo);
  ordered all = ordered::array();
  for (const ScriptLines* lines : scripts) {
    ordered list = ordered::array();
    for (const std::string& line : *lines) list.push_back(Base64Encode(line));
    all.push_back(std::move(list));
  }
  doc["scripts"] = std::move(all);
  // Every text inside is valid UTF-8 (base64, or converted for people), so
  // strict checking could only catch a fault of ours.
  return doc.dump(-1, ' ', false, ordered::error_handler_t::strict) + "\n";
}

bool DecodeSave(std::string_view text, const std::string& name, SaveFile& save,
                std::string& error) {
  const std::string not_ours = name + " is not a save of this player";
  // A text that names the format in its first bytes was meant to be a save.
  const bool looks_ours = text.substr(0, 64).find(std::string("\"format\":\"") + kSaveFormatName +
                                                  "\"") != std::string_view::npos;
  if (JsonDepth(text) > kMaxJsonDepth) {
    error = looks_ours ? name + " is damaged: it nests deeper than a save does" : not_ours;
    return false;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = looks_ours ? name + " is damaged: it is not complete JSON (at byte " +
                             std::to_string(e.byte) + ")"
                       : not_ours;
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kSaveFormatName) {
    error = not_ours;
    return false;
  }
  try {
    const std::int64_t version = Whole(Field(doc, "version", "the file"), 1, kInt64Max, "version");
    if (version > kSaveFormatVersion) {
      error = not_ours + ": it is of format version " + std::to_string(version) +
              ", written by a newer player; this one reads version " +
              std::to_string(kSaveFormatVersion);
      return false;
    }
    SaveFile read;
    const json& quest = Object(Field(doc, "quest", "the file"), "quest");
    read.quest_path = Bytes(Field(quest, "path", "quest"), "quest.path");
    read.quest_sha256 = Text(Field(quest, "sha256", "quest"), "quest.sha256");
    read.time = Text(Field(doc, "time", "the file"), "time");
    const json& description = Object(Field(doc, "description", "the file"), "description");
    read.location = Text(Field(description, "location", "description"), "description.location");
    read.last_lines =
        Text(Field(description, "last_lines", "description"), "description.last_lines");
    std::vector<std::shared_ptr<const ScriptLines>> scripts;
    for (const json& list : Array(Field(doc, "scripts", "the file"), "scripts")) {
      const std::string at = At("scripts", scripts.size());
      ScriptLines lines;
      for (const json& line : Array(list, at)) lines.push_back(Bytes(line, At(at, lines.size())));
      if (lines.size() > static_cast<std::size_t>(kInt32Max)) Fail(at, "has too many lines");
      scripts.push_back(std::make_shared<const ScriptLines>(std::move(lines)));
    }
    read.state = DecodeState(Field(doc, "state", "the file"), scripts, "state");
    read.undo = DecodeStates(Field(doc, "undo", "the file"), scripts, "undo");
    read.redo = DecodeStates(Field(doc, "redo", "the file"), scripts, "redo");
    save = std::move(read);
    return true;
  } catch (const Damaged& d) {
    error = name + " is damaged: " + d.what;
  } catch (const json::exception& e) {
    error = name + " is damaged: " + e.what();
  }
  return false;
}

}  // namespace beresta
