#include "web/text_encoding.h"

#include <cstdint>
#include <unordered_map>

#include "host/cp1251.h"

namespace beresta::web {
namespace {

// Length and code point of the UTF-8 sequence at the front of the text, or
// length 0 when it is not a valid sequence (overlong forms, surrogates and
// code points beyond U+10FFFF included).
struct Sequence {
  std::size_t length = 0;
  char32_t code = 0;
};

Sequence NextSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length;
  char32_t code, min;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {length, code};
}

// Code point to Windows-1251 byte, built from the core's own decoding so that
// both directions agree. The C library's converter is not used: some
// libraries write "*" for a character the code page lacks and call it done.
const std::unordered_map<char32_t, char>& Cp1251Bytes() {
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> map;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
      const Sequence s = NextSequence(utf8);
      if (s.length == utf8.size() && s.code != 0xFFFD) map.emplace(s.code, static_cast<char>(b));
    }
    return map;
  }();
  return table;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = NextSequence(text).length;
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string Utf8ToCp1251Lossy(std::string_view utf8, std::size_t* replaced) {
  const auto& table = Cp1251Bytes();
  std::string out;
  out.reserve(utf8.size());
  std::size_t lost = 0;
  while (!utf8.empty()) {
    const Sequence s = NextSequence(utf8);
    if (s.length == 0) {
      out += '?';
      ++lost;
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(s.length);
    if (s.code < 0x80) {
      out += static_cast<char>(s.code);
    } else if (auto it = table.find(s.code); it != table.end()) {
      out += it->second;
    } else {
      out += '?';
      ++lost;
    }
  }
  if (replaced) *replaced = lost;
  return out;
}

}  // namespace beresta::web
