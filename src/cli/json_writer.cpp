#include "cli/json_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/cp1251.h"
#include "host/quest_encoding.h"

namespace beresta {
namespace {

// The bytes written as they are: ASCII but control bytes, quote and backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> table{};
  for (int b = 0x20; b < 0x80; ++b) table[static_cast<std::size_t>(b)] = b != '"' && b != '\\';
  return table;
}();

#if defined(__SSE2__)
// Sixteen bytes copied whole, with the place of the first of them that
// kPlain does not write as it is (16 where there is none).
std::size_t CopyToFirstNotPlain(const char* from, char* to) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
  // Signed: below 0x20, or 0x80 and above.
  const __m128i low = _mm_cmpgt_epi8(_mm_set1_epi8(0x20), v);
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  const auto marks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quote, backslash))));
  return marks == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(marks));
}
#endif

// Gathers the document in a buffer handed to the stream a block at a time.
class JsonOut {
 public:
  // `by_blocks`: plain bytes are found sixteen at a time where the machine
  // compares them so (the fast path; off, byte by byte as kPlain reads).
  explicit JsonOut(std::ostream& out, bool by_blocks = true)
      : out_(out), buffer_(kSize), by_blocks_(by_blocks) {}
  ~JsonOut() { Flush(); }
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  void Raw(std::string_view bytes) {
    for (std::size_t from = 0; from < bytes.size(); from += kPiece) {
      const std::string_view piece = bytes.substr(from, kPiece);
      char* out = Room(piece.size());
      std::memcpy(out, piece.data(), piece.size());
      used_ += piece.size();
    }
  }
  void Number(std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  void Bool(bool b) { Raw(b ? "true" : "false"); }
  // A Windows-1251 text as a JSON string of UTF-8: quote and backslash
  // escaped, the named control escapes, every other byte below 32 as \u00xx.
  // Written a piece at a time into room for the longest outcome (six bytes
  // for one); runs of plain bytes go over whole.
  void Text(std::string_view bytes) {
    Raw("\"");
    Escaped(bytes);
    Raw("\"");
  }
  // A text that is UTF-8 already (a file name as given): what is not UTF-8
  // becomes U+FFFD, so the document stays valid.
  void Utf8Text(std::string_view utf8) {
    Raw("\"");
    while (!utf8.empty()) {
      const auto b = static_cast<unsigned char>(utf8[0]);
      if (b < 0x80) {
        char* const start = Room(6);
        used_ += static_cast<std::size_t>(
            (kPlain[b] ? Write(start, utf8.substr(0, 1)) : Escape(b, start)) - start);
        utf8.remove_prefix(1);
        continue;
      }
      char32_t c;
      const std::size_t length = DecodeUtf8(utf8, c);
      Raw(length ? utf8.substr(0, length) : std::string_view("\ufffd"));
      utf8.remove_prefix(length ? length : 1);
    }
    Raw("\"");
  }
  // A text kept in pieces, written as one JSON string: every byte is escaped
  // on its own, so a piece may end anywhere (between CR and LF too).
  void Text(const BoundedLog& log) {
    Raw("\"");
    log.ForEachPiece([this](std::string_view piece) { Escaped(piece); });
    Raw("\"");
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 12;
  static constexpr std::size_t kSize = std::size_t{1} << 16;  // well above six pieces

  // The inside of a JSON string.
  void Escaped(std::string_view bytes) {
    for (std::size_t from = 0; from < bytes.size(); from += kPiece) {
      const std::string_view piece = bytes.substr(from, kPiece);
      char* const start = Room(piece.size() * 6);
      char* const end = by_blocks_ ? EscapedByBlocks(piece, start) : EscapedByBytes(piece, start);
      used_ += static_cast<std::size_t>(end - start);
    }
  }
#if defined(__SSE2__)
  // A piece into room for six bytes each, sixteen bytes at a time: each
  // block written whole and kept up to its first byte that is not plain (the
  // room holds the rest: six bytes for each byte still to come).
  static char* EscapedByBlocks(std::string_view piece, char* out) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (end - p >= 16) {
      const std::size_t plain = CopyToFirstNotPlain(p, out);
      p += plain;
      out += plain;
      if (plain == 16) continue;
      // A log's breaks come as CR LF, and letters in runs.
      if (p[0] == '\r' && p + 1 < end && p[1] == '\n') {
        out = Write(out, "\\r\\n");
        p += 2;
      } else if (static_cast<unsigned char>(*p) >= 0x80) {
        do {
          out = WriteCp1251AsUtf8(static_cast<unsigned char>(*p++), out);
        } while (p < end && static_cast<unsigned char>(*p) >= 0x80);
      } else {
        out = Escape(static_cast<unsigned char>(*p++), out);
      }
    }
    return EscapedByBytes(std::string_view(p, static_cast<std::size_t>(end - p)), out);
  }
#endif
  // The rule as kPlain states it, a byte at a time.
  static char* EscapedByBytes(std::string_view piece, char* out) {
    for (std::size_t i = 0; i < piece.size();) {
      std::size_t end = i;
      while (end < piece.size() && kPlain[static_cast<unsigned char>(piece[end])]) ++end;
      std::memcpy(out, piece.data() + i, end - i);
      out += end - i;
      if (end == piece.size()) break;
      out = Escape(static_cast<unsigned char>(piece[end]), out);
      i = end + 1;
    }
    return out;
  }

  // Room for `bytes` more (at most six pieces' worth) after what is held.
  char* Room(std::size_t bytes) {
    if (used_ + bytes > buffer_.size()) Flush();
    return buffer_.data() + used_;
  }
  static char* Write(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static char* Escape(unsigned char b, char* out) {
    switch (b) {
      case '"':
        return Write(out, "\\\"");
      case '\\':
        return Write(out, "\\\\");
      case '\b':
        return Write(out, "\\b");
      case '\f':
        return Write(out, "\\f");
      case '\n':
        return Write(out, "\\n");
      case '\r':
        return Write(out, "\\r");
      case '\t':
        return Write(out, "\\t");
      default:
        break;
    }
    if (b >= 0x80) return WriteCp1251AsUtf8(b, out);
    static constexpr char kHex[] = "0123456789abcdef";
    const char code[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
    return Write(out, std::string_view(code, sizeof code));
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  std::ostream& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  [[maybe_unused]] const bool by_blocks_;  // read where there are blocks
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

void WriteJsonText(std::ostream& out, std::string_view text) {
  JsonOut(out).Text(text);
}

void WriteJsonText(std::ostream& out, const BoundedLog& log) {
  JsonOut(out).Text(log);
}

void WriteStateJson(std::ostream& out, Engine& engine, HeadlessHost& host) {
  JsonOut json(out, engine.fast_paths());
  json.Raw("{\"bold\":");
  Array(json, host.BoldRanges(), [&](const PaneRange& r) { Pair(json, r.start, r.length); });
  json.Raw(",\"error_places\":");
  Array(json, host.ErrorPlaces(), [&](const ErrorPlace& place) {
    json.Raw("{\"file\":");
    json.Utf8Text(place.file);
    json.Raw(",\"line\":");
    if (place.line)
      json.Number(static_cast<std::int64_t>(*place.line));
    else
      json.Raw("null");
    json.Raw(",\"location\":");
    json.Text(place.location);
    json.Raw(",\"statement\":");
    json.Text(place.statement);
    json.Raw("}");
  });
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
  json.Text(host.LogPane());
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
