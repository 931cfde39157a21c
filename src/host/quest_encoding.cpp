#include "host/quest_encoding.h"

#include <cstdint>

#include "host/cp1251.h"

namespace beresta {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What the auto rule looks for in a text without a byte order mark. A
// Windows-1251 file is often valid UTF-8 by accident, when its non-ASCII
// bytes happen to pair up ("Я…" is DF 85, "В»" is C2 BB); such pairs
// almost never decode to Cyrillic letters that all have Windows-1251 bytes,
// while a Russian quest saved as UTF-8 does nothing else.
struct Utf8Evidence {
  bool valid = true;        // every byte is part of a valid sequence
  bool cyrillic = false;    // at least one Cyrillic letter
  std::size_t lacking = 0;  // characters without a Windows-1251 byte

  void Scan(std::string_view text) {
    while (valid && !text.empty()) {
      char32_t c;
      const std::size_t length = DecodeUtf8(text, c);
      valid = length > 0;
      if (length > 1) {
        cyrillic = cyrillic || (c >= 0x0400 && c <= 0x04FF);
        if (Cp1251Byte(c) < 0) ++lacking;
      }
      text.remove_prefix(length);
    }
  }
  bool IsUtf8() const { return valid && cyrillic && lacking == 0; }
};

bool StartsWithBom(std::string_view text) {
  return text.substr(0, kBom.size()) == kBom;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view text, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The first byte is read unchecked, so text must not be empty.
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return 0;
    // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes 0x416.
    c = (c << 6) | (byte(i) & 0x3Fu);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool ParseQuestEncoding(std::string_view name, QuestEncoding& encoding) {
  if (name == "auto")
    encoding = QuestEncoding::kAuto;
  else if (name == "utf-8")
    encoding = QuestEncoding::kUtf8;
  else if (name == "cp1251")
    encoding = QuestEncoding::kCp1251;
  else
    return false;
  return true;
}

std::string Utf8ToCp1251Lossy(std::string_view utf8, std::size_t& replaced) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c;
    std::size_t length = DecodeUtf8(utf8, c);
    // c is read only after a successful decode, as a bad lead byte leaves it unset.
    const int byte = length == 0 ? -1 : Cp1251Byte(c);
    if (byte < 0) ++replaced;
    out += byte < 0 ? '?' : static_cast<char>(byte);
    // A bad byte is skipped alone, so decoding resumes right behind it and the loop always
    // advances.
    utf8.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

bool LooksLikeUtf8(std::string_view text) {
  if (StartsWithBom(text)) return true;
  Utf8Evidence evidence;
  evidence.Scan(text);
  return evidence.IsUtf8();
}

std::size_t LackingInUtf8Quest(std::string_view text) {
  if (StartsWithBom(text)) return 0;
  Utf8Evidence evidence;
  evidence.Scan(text);
  return evidence.valid && evidence.cyrillic ? evidence.lacking : 0;
}

QuestConversion ConvertQuestLines(std::vector<std::string>& lines, QuestEncoding encoding) {
  QuestConversion conversion;
  if (encoding == QuestEncoding::kCp1251 || lines.empty()) return conversion;
  const bool bom = StartsWithBom(lines.front());
  if (encoding == QuestEncoding::kAuto && !bom) {
    Utf8Evidence evidence;
    for (const std::string& line : lines) evidence.Scan(line);
    if (!evidence.IsUtf8()) return conversion;
  }
  conversion.from_utf8 = true;
  if (bom) lines.front().erase(0, kBom.size());
  for (std::string& line : lines) line = Utf8ToCp1251Lossy(line, conversion.replaced);
  return conversion;
}

std::string ConversionNote(const QuestConversion& conversion) {
  std::size_t ignored = 0;
  return Utf8ToCp1251Lossy("Квест в UTF-8 переведён в Windows-1251; символов, заменённых на «?»: ",
                           ignored) +
         std::to_string(conversion.replaced);
}

}  // namespace beresta
