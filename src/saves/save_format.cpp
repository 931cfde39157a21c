#include "saves/save_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "base/limits.h"
#include "host/cp1251.h"
#include "saves/base64.h"

namespace beresta {
namespace {

using nlohmann::json;

// Deeper nesting than any save has is refused before parsing, which would
// otherwise recurse once per level.
constexpr int kMaxJsonDepth = 32;
constexpr std::size_t kDescribedLines = 3;
// Counted in Windows-1251 bytes before the conversion, so the UTF-8 text may come out longer.
constexpr std::size_t kDescribedBytes = 300;

// ---- Writing ----

// The document is written straight into one string: nearly all of it is
// base64, which needs no escaping, and a tree of JSON values for a big game
// would cost more than the game.
class Writer {
 public:
  std::string out;

  Writer& Raw(std::string_view text) {
    out += text;
    return *this;
  }
  // The last character written decides about the comma: after '{' or '[' none is due. So Key("b")
  // after {"a":1 adds ,"b": to it. The key is not escaped and must need no escaping.
  Writer& Key(std::string_view key) {
    if (!out.empty() && out.back() != '{' && out.back() != '[') out += ',';
    out += '"';
    out += key;
    out += "\":";
    return *this;
  }
  // Starts a list entry by the same comma rule as Key. Inside the small fixed-size lists the
  // commas are written with Raw instead; using both would double them.
  Writer& Next() {
    if (!out.empty() && out.back() != '{' && out.back() != '[') out += ',';
    return *this;
  }
  Writer& Bytes(std::string_view bytes) {
    out += '"';
    Base64Append(out, bytes);
    out += '"';
    return *this;
  }
  // A UTF-8 text, escaped as JSON needs.
  Writer& Text(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        out += "\\u00";
        out += kHex[u >> 4];
        out += kHex[u & 15];
      } else {
        out += c;
      }
    }
    out += '"';
    return *this;
  }
  template <typename Number>
  Writer& Whole(Number n) {
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so the conversion cannot
    // run out of room and its error code needs no look.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, n);
    out.append(text, result.ptr);
    return *this;
  }
  Writer& Flag(bool b) { return Raw(b ? "true" : "false"); }
};

// Writes the bit pattern, not a decimal, so that each double comes back exactly, negative zero,
// infinities and NaN included. The digits are filled from the right and leading zeros stay, which
// makes the text 16 digits long for any value: 1.0 gives 3ff0000000000000.
std::string RealBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4) hex[static_cast<std::size_t>(i)] = kHex[bits & 15];
  return hex;
}

// A value is a pair of kind and content, so that the integer 5, the real 5.0 and the string "5"
// stay apart. DecodeValue has to know each kind written here.
void WriteValue(Writer& w, const Value& v) {
  if (v.IsInteger())
    w.Raw("[\"i\",").Whole(v.AsInteger());
  else if (v.IsReal())
    w.Raw("[\"r\",\"").Raw(RealBits(v.AsReal())).Raw("\"");
  else
    w.Raw("[\"s\",").Bytes(v.Text());
  w.Raw("]");
}

void WriteState(Writer& w, const Snapshot& s, std::size_t script) {
  w.Raw("{");
  w.Key("quest_name").Bytes(s.quest_name);
  w.Key("quest_file").Bytes(s.quest_file);
  w.Key("quest_sha256").Text(s.quest_sha256);
  if (s.move) {
    // The move made from this state: what replaying the game on a new
    // script makes again. A reader without it keeps the state alone.
    static constexpr const char* kKinds[] = {"load", "click", "restart", "edit"};
    w.Key("move").Raw("{").Key("kind").Text(kKinds[static_cast<int>(s.move->kind)]);
    w.Key("text").Bytes(s.move->text).Key("answers").Raw("[");
    for (const std::string& answer : s.move->answers) w.Next().Bytes(answer);
    w.Raw("]}");
  }
  w.Key("script").Whole(script);
  w.Key("labels").Raw("[");
  for (const room& r : s.room_table)
    w.Next().Raw("[").Bytes(r.name).Raw(",").Whole(r.line).Raw("]");
  w.Raw("]").Key("variables").Raw("[");
  for (const variable& v : s.variable_table) {
    w.Next().Raw("[").Bytes(v.name).Raw(",").Flag(v.is_string).Raw(",");
    WriteValue(w, v.value);
    w.Raw("]");
  }
  w.Raw("]").Key("items").Raw("[");
  for (const inventory& i : s.inventory_table)
    w.Next().Raw("[").Bytes(i.name).Raw(",").Flag(i.held).Raw("]");
  const HostState& h = s.host;
  w.Raw("]").Key("story").Bytes(h.story);
  w.Key("bold").Raw("[");
  for (const PaneRange& r : h.bold)
    w.Next().Raw("[").Whole(r.start).Raw(",").Whole(r.length).Raw("]");
  w.Raw("]").Key("selection").Raw("[").Whole(h.selection.start).Raw(",");
  w.Whole(h.selection.length).Raw("]");
  w.Key("links").Raw("[");
  for (const TLink& l : h.links) {
    w.Next().Raw("[").Whole(l.LinkStart).Raw(",").Whole(l.LinkLength).Raw(",");
    w.Bytes(l.LinkTarget).Raw(",").Flag(l.IsHot).Raw("]");
  }
  w.Raw("]").Key("log").Bytes(SavedLog(h.log));
  w.Key("inventory").Raw("[");
  for (const std::string& line : h.inventory) w.Next().Bytes(line);
  w.Raw("]}");
}

// ---- Reading ----

// Where in the document a value stands, as a message names it
// ("state.variables[3] name"); the text is made only for a message.
class Where {
 public:
  explicit Where(const char* name) : name_(name) {}
  // Keeps a pointer to the parent, not a copy, so the parent has to outlive this object. The chain
  // lives on the stack of the nested decoding calls and costs no allocation while the input is
  // good.
  Where(const Where& parent, const char* name) : parent_(&parent), name_(name) {}
  Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index) {}
  std::string Text() const {
    // Builds the path from the outermost part inwards. Names bring their own leading dot or blank:
    // "state", ".variables", index 3 and " name" join to "state.variables[3] name".
    std::string text = parent_ ? parent_->Text() : std::string();
    if (name_) return text + name_;
    return text + "[" + std::to_string(index_) + "]";
  }

 private:
  const Where* parent_ = nullptr;
  const char* name_ = nullptr;
  std::size_t index_ = 0;
};

// Carries a finished message from a decoding helper up to DecodeSave, which catches it. It does
// not derive from std::exception, so a helper called from elsewhere needs a handler of its own.
struct Damaged {
  std::string what;
};

[[noreturn]] void Fail(const Where& where, const std::string& what) {
  throw Damaged{where.Text() + " " + what};
}

// Returns a reference into the parsed document, good for as long as the document lives. On a value
// that is not an object find() gives end(), so the message would be about the missing key; callers
// check with Object first.
const json& Field(const json& object, const char* key, const Where& where) {
  const auto it = object.find(key);
  if (it == object.end()) Fail(where, std::string("has no \"") + key + "\"");
  return *it;
}

const json& Array(const json& j, const Where& where) {
  if (!j.is_array()) Fail(where, "is not a list");
  return j;
}

// The exact size is checked here because callers then index the entries directly, and the
// library's const operator[] does not check the range.
const json& Tuple(const json& j, std::size_t size, const Where& where) {
  if (!j.is_array() || j.size() != size)
    Fail(where, "is not a list of " + std::to_string(size) + " entries");
  return j;
}

const json& Object(const json& j, const Where& where) {
  if (!j.is_object()) Fail(where, "is not an object");
  return j;
}

std::string Bytes(const json& j, const Where& where) {
  if (!j.is_string()) Fail(where, "is not a text");
  // Base64Decode accepts one spelling for each byte string, so a text read here would be written
  // again just the same.
  std::optional<std::string> bytes = Base64Decode(j.get_ref<const std::string&>());
  if (!bytes) Fail(where, "is not valid base64");
  return std::move(*bytes);
}

std::string Text(const json& j, const Where& where) {
  if (!j.is_string()) Fail(where, "is not a text");
  return j.get<std::string>();
}

bool Flag(const json& j, const Where& where) {
  if (!j.is_boolean()) Fail(where, "is not true or false");
  return j.get<bool>();
}

// Both bounds are inclusive. A number with a fraction or exponent, such as 5.0, is held as
// floating point by the parser and refused, and so is a whole number too large for 64 bits.
std::int64_t Whole(const json& j, std::int64_t low, std::int64_t high, const Where& where) {
  if (!j.is_number_integer()) Fail(where, "is not a whole number");
  std::int64_t n;
  // The parser stores numbers without a minus sign as unsigned. Those above the signed maximum,
  // from 9223372036854775808 on, have to be refused before the cast, which would make them
  // negative and let them pass a low bound.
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

// The cast keeps the value only if low and high lie within 32 bits, so callers limit the story's
// size and the script's line count before using them as bounds.
std::int32_t Int32(const json& j, std::int64_t low, std::int64_t high, const Where& where) {
  return static_cast<std::int32_t>(Whole(j, low, high, where));
}

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

Value DecodeValue(const json& j, const Where& where) {
  const json& t = Tuple(j, 2, where);
  // The two arms differ in type, so the result is a temporary string whose life the reference
  // extends. A kind that is not a text becomes empty, matches none of the cases and reaches the
  // last Fail.
  const std::string& kind = t[0].is_string() ? t[0].get_ref<const std::string&>() : "";
  if (kind == "i") return Value::Integer(Whole(t[1], kInt64Min, kInt64Max, where));
  if (kind == "s") return Value::String(Bytes(t[1], where));
  if (kind == "r") {
    const std::string hex = Text(t[1], where);
    // With exactly 16 lower-case hex digits, stoull has no sign, blank or prefix to accept and no
    // overflow to throw.
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
      Fail(where, "is not 16 hex digits");
    const std::uint64_t bits = std::stoull(hex, nullptr, 16);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return Value::Real(d);
  }
  Fail(where, t[0].is_string() ? "has an unknown kind \"" + kind + "\"" : "has no kind");
}

// The length is limited by what is left after the start: in a text of 10 bytes a range from 4 may
// have at most 6, so its end never passes the text. With nonempty set, a range starting at 10 is
// refused, as no length fits.
PaneRange DecodeRange(const json& j, std::int64_t text_size, bool nonempty, const Where& where) {
  const json& t = Tuple(j, 2, where);
  const std::int32_t start = Int32(t[0], 0, text_size, Where(where, " start"));
  const std::int32_t length =
      Int32(t[1], nonempty ? 1 : 0, text_size - start, Where(where, " length"));
  return {start, length};
}

using Scripts = std::vector<std::shared_ptr<const ScriptLines>>;

// Needs s.script_lines to be set already, since a label's line is checked against the script. An
// empty script leaves the range 0..-1, so any label is refused.
void DecodeTables(const json& j, const Where& where, Snapshot& s) {
  const auto lines = static_cast<std::int64_t>(s.script_lines->size());
  const Where labels(where, ".labels");
  for (const json& row : Array(Field(j, "labels", where), labels)) {
    // The number of rows kept so far is the index of the row being read, so messages count from 0.
    const Where at(labels, s.room_table.size());
    const json& t = Tuple(row, 2, at);
    s.room_table.push_back(
        {Bytes(t[0], Where(at, " name")), Int32(t[1], 0, lines - 1, Where(at, " line"))});
  }

  const Where variables(where, ".variables");
  const json& variable_rows = Array(Field(j, "variables", where), variables);
  // Variable names are compared byte by byte; item names further down go through LowerCaseCyr
  // first, so two that differ only in the case it folds count as a repeat.
  std::unordered_set<std::string> names;
  names.reserve(variable_rows.size());
  s.variable_table.reserve(variable_rows.size());
  for (const json& row : variable_rows) {
    const Where at(variables, s.variable_table.size());
    const json& t = Tuple(row, 3, at);
    variable v{Bytes(t[0], Where(at, " name")), Flag(t[1], Where(at, " string flag")),
               DecodeValue(t[2], Where(at, " value"))};
    if (!names.insert(v.name).second) Fail(at, "repeats the name of an earlier variable");
    s.variable_table.push_back(std::move(v));
  }

  const Where items(where, ".items");
  std::unordered_set<std::string> item_names;
  for (const json& row : Array(Field(j, "items", where), items)) {
    const Where at(items, s.inventory_table.size());
    const json& t = Tuple(row, 2, at);
    inventory item{Bytes(t[0], Where(at, " name")), Flag(t[1], Where(at, " held flag"))};
    if (!item_names.insert(LowerCaseCyr(item.name)).second)
      Fail(at, "repeats the name of an earlier item");
    s.inventory_table.push_back(std::move(item));
  }
}

// The story is read first, because the bold ranges and the selection are checked against its size.
void DecodePanes(const json& j, const Where& where, HostState& h) {
  const Where story(where, ".story");
  h.story = Bytes(Field(j, "story", where), story);
  // Ranges are kept in 32-bit numbers, so a longer story could not be addressed by them.
  if (h.story.size() > static_cast<std::size_t>(kInt32Max)) Fail(story, "is too long");
  const auto story_size = static_cast<std::int64_t>(h.story.size());
  const Where bold_at(where, ".bold");
  std::vector<PaneRange> bold;
  for (const json& row : Array(Field(j, "bold", where), bold_at))
    bold.push_back(DecodeRange(row, story_size, true, Where(bold_at, bold.size())));
  // Each range has been checked by itself only; how they lie to one another is left to
  // MergeRanges.
  h.bold = MergeRanges(std::move(bold));
  h.selection =
      DecodeRange(Field(j, "selection", where), story_size, false, Where(where, ".selection"));

  const Where links(where, ".links");
  for (const json& row : Array(Field(j, "links", where), links)) {
    const Where at(links, h.links.size());
    const json& t = Tuple(row, 4, at);
    TLink link;
    // A link may lie beyond the story (the story was replaced after it was
    // made); only its numbers are checked.
    link.LinkStart = Int32(t[0], 0, kInt32Max, Where(at, " start"));
    link.LinkLength = Int32(t[1], 0, kInt32Max, Where(at, " length"));
    link.LinkTarget = Bytes(t[2], Where(at, " target"));
    link.IsHot = Flag(t[3], Where(at, " hot flag"));
    h.links.push_back(std::move(link));
  }
  h.log = Bytes(Field(j, "log", where), Where(where, ".log"));
  const Where list(where, ".inventory");
  for (const json& row : Array(Field(j, "inventory", where), list))
    h.inventory.push_back(Bytes(row, Where(list, h.inventory.size())));
}

Snapshot DecodeState(const json& j, const Scripts& scripts, const Where& where) {
  Object(j, where);
  Snapshot s;
  s.quest_name = Bytes(Field(j, "quest_name", where), Where(where, ".quest_name"));
  s.quest_file = Bytes(Field(j, "quest_file", where), Where(where, ".quest_file"));
  s.quest_sha256 = Text(Field(j, "quest_sha256", where), Where(where, ".quest_sha256"));
  const auto script = static_cast<std::size_t>(Whole(Field(j, "script", where), 0,
                                                     static_cast<std::int64_t>(scripts.size()) - 1,
                                                     Where(where, ".script")));
  s.script_lines = scripts[script];
  if (const auto it = j.find("move"); it != j.end()) {
    const Where at(where, ".move");
    Object(*it, at);
    Move move;
    const std::string kind = Text(Field(*it, "kind", at), Where(at, ".kind"));
    if (kind == "load")
      move.kind = Move::Kind::kLoad;
    else if (kind == "click")
      move.kind = Move::Kind::kClick;
    else if (kind == "restart")
      move.kind = Move::Kind::kRestart;
    else if (kind == "edit")
      move.kind = Move::Kind::kEdit;
    else
      Fail(Where(at, ".kind"), "is no kind of move");
    move.text = Bytes(Field(*it, "text", at), Where(at, ".text"));
    const Where answers(at, ".answers");
    for (const json& row : Array(Field(*it, "answers", at), answers))
      move.answers.push_back(Bytes(row, Where(answers, move.answers.size())));
    s.move = std::move(move);
  }
  DecodeTables(j, where, s);
  DecodePanes(j, where, s.host);
  return s;
}

std::vector<Snapshot> DecodeStates(const json& j, const Scripts& scripts, const Where& where) {
  std::vector<Snapshot> states;
  for (const json& row : Array(j, where))
    states.push_back(DecodeState(row, scripts, Where(where, states.size())));
  return states;
}

Scripts DecodeScripts(const json& j, const Where& where) {
  Scripts scripts;
  for (const json& list : Array(j, where)) {
    const Where at(where, scripts.size());
    ScriptLines lines;
    // Array checks the type here, before the loop below walks the same list.
    lines.reserve(Array(list, at).size());
    for (const json& line : list) lines.push_back(Bytes(line, Where(at, lines.size())));
    // Keeps every line index within 32 bits, as DecodeTables needs for labels.
    if (lines.size() > static_cast<std::size_t>(kInt32Max)) Fail(at, "has too many lines");
    scripts.push_back(std::make_shared<const ScriptLines>(std::move(lines)));
  }
  return scripts;
}

// The deepest nesting of lists and objects, strings skipped; stops early
// once past the limit.
int JsonDepth(std::string_view text) {
  // Counts brackets without checking that they match. A stray closing one may take depth below
  // zero and hide later nesting, but the parser stops with an error at that bracket, before it
  // gets to the rest.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      // Brackets inside strings are not counted.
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
  if (log.size() <= limits::kSavedLogBytes) return log;
  // Above zero, as the log is longer than the limit. With a limit of 10 and a log of 15 bytes it
  // is 5, and the search starts at byte 4: a line feed there means that a line begins right at the
  // cut, and all 10 bytes are kept.
  std::size_t cut = log.size() - limits::kSavedLogBytes;
  // From the start of the first whole line, when there is one.
  const std::size_t next = log.find('\n', cut == 0 ? 0 : cut - 1);
  // A line feed at the very end would leave nothing, so then the cut stays where it is, inside a
  // line.
  if (next != std::string::npos && next + 1 < log.size()) cut = next + 1;
  return log.substr(cut);
}

// Fills the two texts that tell what a save holds without restoring it. Both are cut as
// Windows-1251, one byte to a character, before the conversion, so no character is split. The
// location stays empty when there is no variable "current_loc".
void DescribeState(const Snapshot& state, std::string& location, std::string& last_lines) {
  location.clear();
  for (const variable& v : state.variable_table)
    if (v.name == "current_loc") location = Cp1251ToUtf8(v.value.Text().substr(0, kDescribedBytes));
  // The last few non-empty lines of the story.
  const std::string& story = state.host.story;
  std::vector<std::string> lines;
  std::size_t end = story.size();
  // Walks back from the end, one line break character at a time. In "a\r\nb\r\n" the empty
  // stretches around each \r and \n are passed over, and "b" and then "a" are collected. The loop
  // condition also keeps end - 1 from wrapping below zero.
  while (end > 0 && lines.size() < kDescribedLines) {
    const std::size_t start = story.find_last_of("\r\n", end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    if (from < end) lines.push_back(story.substr(from, end - from));
    if (start == std::string::npos) break;
    end = start;
  }
  std::string tail;
  // The lines were collected newest first, so they are joined in reverse.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!tail.empty()) tail += "\n";
    tail += *it;
  }
  // The end is what counts, so the front is dropped, even in the middle of a line.
  if (tail.size() > kDescribedBytes) tail = tail.substr(tail.size() - kDescribedBytes);
  last_lines = Cp1251ToUtf8(tail);
}

// The format's name comes first, so a file cut short still says what it
// was meant to be.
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
  Writer w;
  w.Raw("{").Key("format").Text(kSaveFormatName);
  w.Key("version").Whole(kSaveFormatVersion);
  w.Key("player").Text(save.player);
  w.Key("quest").Raw("{").Key("path").Bytes(save.quest_path);
  w.Key("sha256").Text(save.quest_sha256).Raw("}");
  w.Key("time").Text(save.time);
  w.Key("description").Raw("{").Key("location").Text(save.location);
  w.Key("last_lines").Text(save.last_lines).Raw("}");
  w.Key("state");
  WriteState(w, save.state, script_of(save.state));
  w.Key("undo").Raw("[");
  for (const Snapshot& s : save.undo) WriteState(w.Next(), s, script_of(s));
  w.Raw("]").Key("redo").Raw("[");
  for (const Snapshot& s : save.redo) WriteState(w.Next(), s, script_of(s));
  w.Raw("]").Key("scripts").Raw("[");
  for (const ScriptLines* lines : scripts) {
    w.Next().Raw("[");
    for (const std::string& line : *lines) w.Next().Bytes(line);
    w.Raw("]");
  }
  w.Raw("]}\n");
  return std::move(w.out);
}

bool LooksLikeSave(std::string_view head) {
  // An object whose first member is the format's name, blanks allowed
  // between the tokens as JSON allows them.
  head = head.substr(0, kSaveHeadBytes);
  std::size_t at = 0;
  const auto token = [&](std::string_view expected) {
    while (at < head.size() && std::strchr(" \t\r\n", head[at]) && head[at] != '\0') ++at;
    if (head.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  return token("{") && token("\"format\"") && token(":") &&
         token(std::string("\"") + kSaveFormatName + "\"");
}

bool DecodeSave(std::string_view text, const std::string& name, SaveFile& save, std::string& error,
                Language l) {
  const std::string not_ours =
      name + Pick(l, " is not a save of this player", " — не сохранение этого проигрывателя");
  // Which field is damaged and how stays in the save's own terms.
  const std::string damaged = name + Pick(l, " is damaged: ", " повреждено: ");
  // A text that names the format in its first bytes was meant to be a save.
  const bool looks_ours = LooksLikeSave(text);
  if (JsonDepth(text) > kMaxJsonDepth) {
    error = looks_ours ? damaged + Pick(l, "it nests deeper than a save does",
                                        "вложенность глубже, чем бывает у сохранения")
                       : not_ours;
    return false;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = looks_ours ? damaged +
                             Pick(l, "it is not complete JSON (at byte ",
                                  "это не законченный JSON (на байте ") +
                             std::to_string(e.byte) + ")"
                       : not_ours;
    return false;
  } catch (const json::exception& e) {
    // A number too large for any type, and the like.
    error = looks_ours ? damaged + e.what() : not_ours;
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kSaveFormatName) {
    error = not_ours;
    return false;
  }
  try {
    const Where file("the file");
    const std::int64_t version = Whole(Field(doc, "version", file), 1, kInt64Max, Where("version"));
    if (version > kSaveFormatVersion) {
      error = not_ours + Pick(l, ": it is of format version ", ": у него версия формата ") +
              std::to_string(version) +
              Pick(l, ", written by a newer player; this one reads version ",
                   ", его записал более новый проигрыватель; этот читает версию ") +
              std::to_string(kSaveFormatVersion);
      return false;
    }
    SaveFile read;
    read.player.clear();
    if (const auto player = doc.find("player"); player != doc.end())
      read.player = Text(*player, Where("player"));
    const Where quest_at("quest");
    const json& quest = Object(Field(doc, "quest", file), quest_at);
    read.quest_path = Bytes(Field(quest, "path", quest_at), Where(quest_at, ".path"));
    read.quest_sha256 = Text(Field(quest, "sha256", quest_at), Where(quest_at, ".sha256"));
    read.time = Text(Field(doc, "time", file), Where("time"));
    const Where about("description");
    const json& description = Object(Field(doc, "description", file), about);
    read.location = Text(Field(description, "location", about), Where(about, ".location"));
    read.last_lines = Text(Field(description, "last_lines", about), Where(about, ".last_lines"));
    const Scripts scripts = DecodeScripts(Field(doc, "scripts", file), Where("scripts"));
    read.state = DecodeState(Field(doc, "state", file), scripts, Where("state"));
    read.undo = DecodeStates(Field(doc, "undo", file), scripts, Where("undo"));
    read.redo = DecodeStates(Field(doc, "redo", file), scripts, Where("redo"));
    save = std::move(read);
    return true;
  } catch (const Damaged& d) {
    error = damaged + d.what;
  } catch (const json::exception& e) {
    error = damaged + e.what();
  }
  return false;
}

}  // namespace beresta
