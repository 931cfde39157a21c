#include "cli/terminal_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>

#include "host/cp1251.h"
#include "host/plain_text.h"

namespace beresta {
namespace {

// Output is gathered in pieces of about this size before it is written.
constexpr std::size_t kPiece = 1 << 16;

// Length of the UTF-8 sequence a lead byte opens, 0 for a byte that opens none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a well-formed sequence at the start of the text, with its
// length; nothing for a broken one.
bool DecodeUtf8(std::string_view text, char32_t& code, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  length = SequenceLength(lead);
  if (length == 0 || length > text.size()) return false;
  static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  code = lead & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return false;
    code = (code << 6) | (c & 0x3F);
  }
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Windows-1251 byte of each code point above ASCII that the code page has.
bool CodePointToCp1251(char32_t code, char& byte) {
  if (code < 0x80) {
    byte = static_cast<char>(code);
    return true;
  }
  static const std::array<char32_t, 128> upper = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
      char32_t c;
      std::size_t n;
      if (DecodeUtf8(utf8, c, n) && c != 0xFFFD) t[b - 0x80] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == code) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

void WriteTerminalText(std::ostream& out, std::string_view bytes) {
  std::string piece;
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), kPiece);
    // A piece does not end between the CR and the LF of a break.
    if (bytes[n - 1] == '\r' && n < bytes.size()) ++n;
    piece.clear();
    AppendPlainText(piece, bytes.substr(0, n));
    out << piece;
    bytes.remove_prefix(n);
  }
}

std::string TerminalText(std::string_view bytes) {
  return PlainText(bytes);
}

std::string EchoText(std::string_view utf8, std::size_t max_characters) {
  std::string echo;
  std::size_t characters = 0;
  while (!utf8.empty()) {
    if (characters == max_characters) return echo + "\xE2\x80\xA6";  // "…"
    char32_t code;
    std::size_t length;
    if (!DecodeUtf8(utf8, code, length)) {
      echo += "\xEF\xBF\xBD";  // U+FFFD for a broken byte
      length = 1;
    } else if (code < 0x20 || code == 0x7F) {
      echo += PlainText(std::string(1, static_cast<char>(code)));
    } else if (code >= 0x80 && code < 0xA0) {
      // The C1 controls: some terminals take U+009B as the start of a sequence.
      static const char kHex[] = "0123456789abcdef";
      echo += {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
    } else {
      echo += utf8.substr(0, length);
    }
    utf8.remove_prefix(length);
    ++characters;
  }
  return echo;
}

std::string AnswerToCp1251(std::string_view utf8, bool& replaced) {
  std::string bytes;
  replaced = false;
  while (!utf8.empty()) {
    char32_t code;
    std::size_t length;
    char byte;
    if (!DecodeUtf8(utf8, code, length)) {
      length = 1;
      bytes += '?';
      replaced = true;
    } else if (CodePointToCp1251(code, byte)) {
      bytes += byte;
    } else {
      bytes += '?';
      replaced = true;
    }
    utf8.remove_prefix(length);
  }
  return bytes;
}

void ReportNewErrors(const HeadlessHost& host, std::size_t& reported, std::ostream& err,
                     std::string_view prefix) {
  for (; reported < host.Errors().size(); ++reported) {
    const ErrorPlace& place = host.ErrorPlaces()[reported];
    // An error with its line reads as compilers write theirs, for editors.
    if (place.line)
      err << place.file << ":" << *place.line << ": error: ";
    else
      err << prefix;
    err << TerminalText(host.Errors()[reported]) << "\n";
  }
}

}  // namespace beresta
