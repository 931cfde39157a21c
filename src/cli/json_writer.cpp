#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/cp1251.h"

namespace beresta {
namespace {

// The bytes written as they are: ASCII but control bytes, quote and backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> table{};
  for (int b = 0x20; b < 0x80; ++b) table[static_cast<std::size_t>(b)] = b != '"' && b != '\\';
  return table;
}();

// Gathers the document in a buffer handed to the stream a block at a time.
class JsonOut {
 public:
  explicit JsonOut(std::ostream& out) : out_(out) { buffer_.reserve(kBlock + 4096); }
  ~JsonOut() { Flush(); }
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  void Raw(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kBlock) Flush();
  }
  void Number(std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  void Bool(bool b) { Raw(b ? "true" : "false"); }
  // A Windows-1251 text as a JSON string of UTF-8: quote and backslash
  // escaped, the named control escapes, every other byte below 32 as \u00xx.
  void Text(std::string_view bytes) {
    Raw("\"");
    std::size_t plain = 0;  // start of the run not written yet
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (kPlain[b]) continue;
      buffer_.append(bytes, plain, i - plain);
      plain = i + 1;
      if (b >= 0x80) {
        AppendCp1251AsUtf8(buffer_, bytes.substr(i, 1));
      } else {
        Escape(b);
      }
      if (buffer_.size() >= kBlock) Flush();
    }
    buffer_.append(bytes, plain, bytes.size() - plain);
    Raw("\"");
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  void Escape(unsigned char b) {
    switch (b) {
      case '"':
        buffer_ += "\\\"";
        return;
      case '\\':
        buffer_ += "\\\\";
        return;
      case '\b':
        buffer_ += "\\b";
        return;
      case '\f':
        buffer_ += "\\f";
        return;
      case '\n':
        buffer_ += "\\n";
        return;
      case '\r':
        buffer_ += "\\r";
        return;
      case '\t':
        buffer_ += "\\t";
        return;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char code[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
        buffer_.append(code, sizeof code);
      }
    }
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  std::ostream& out_;
  std::string buffer_;
};

// Writes "[" item, item, ... "]" with the function given for an item.
template <typename List, typename Item>
void Array(JsonOut& json, const List& list, Item item) {
  json.Raw("[");
  bool first = true;
  for (const auto& entry : list) {
    if (!first) json.Raw(",");
    first = false;
    item(entry);
  }
  json.Raw("]");
}

void Pair(JsonOut& json, std::int64_t a, std::int64_t b) {
  json.Raw("[");
  json.Number(a);
  json.Raw(",");
  json.Number(b);
  json.Raw("]");
}

}  // namespace

void WriteStateJson(std::ostream& out, Engine& engine, HeadlessHost& host) {
  JsonOut json(out);
  json.Raw("{\"bold\":");
  Array(json, host.BoldRanges(), [&](const PaneRange& r) { Pair(json, r.start, r.length); });
  json.Raw(",\"errors\":");
  Array(json, host.Errors(), [&](const std::string& e) { json.Text(e); });
  json.Raw(",\"inventory\":");
  Array(json, host.InventoryLines(), [&](const std::string& line) { json.Text(line); });
  json.Raw(",\"items\":");
  Array(json, engine.inventory_table(), [&](const inventory& item) {
    json.Raw("{\"held\":");
    json.Bool(item.held);
    json.Raw(",\"name\":");
    json.Text(item.name);
    json.Raw("}");
  });
  json.Raw(",\"labels\":");
  Array(json, engine.room_table(), [&](const room& r) {
    json.Raw("{\"line\":");
    json.Number(r.line);
    json.Raw(",\"name\":");
    json.Text(r.name);
    json.Raw("}");
  });
  json.Raw(",\"links\":");
  Array(json, host.LinkList(), [&](const TLink& l) {
    json.Raw("{\"length\":");
    json.Number(l.LinkLength);
    json.Raw(",\"start\":");
    json.Number(l.LinkStart);
    json.Raw(",\"target\":");
    json.Text(l.LinkTarget);
    json.Raw("}");
  });
  json.Raw(",\"log\":");
  json.Text(host.Log());
  json.Raw(",\"selection\":");
  Pair(json, host.Selection().start, host.Selection().length);
  json.Raw(",\"story\":");
  json.Text(host.Story());
  json.Raw(",\"variables\":");
  Array(json, engine.variable_table(), [&](const variable& v) {
    json.Raw("{\"name\":");
    json.Text(v.name);
    json.Raw(",\"string\":");
    json.Bool(v.is_string);
    json.Raw(",\"value\":");
    json.Text(v.value.Text());
    json.Raw("}");
  });
  json.Raw("}");
}

}  // namespace beresta
