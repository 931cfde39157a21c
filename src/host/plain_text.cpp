/*
 * Turns Windows-1251 pane bytes into printable UTF-8 by one table lookup per byte, the table being
 * built on first use.
 */
#include "host/plain_text.h"

#include <array>

#include "host/cp1251.h"

namespace beresta {
namespace {

// UTF-8 of each Windows-1251 byte, control bytes already escaped.
const std::array<std::string, 256>& ByteTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (std::size_t b = 0; b < t.size(); ++b) {
      // Adding 0x40 gives the caret letter: 0x0D becomes "^M".
      if (b < 0x20 && b != '\t' && b != '\n')
        t[b] = {'^', static_cast<char>(b + 0x40)};
      else if (b == 0x7F)
        t[b] = "^?";
      else
        t[b] = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
    }
    return t;
  }();
  return table;
}

}  // namespace

void AppendPlainText(std::string& out, std::string_view bytes) {
  const auto& table = ByteTable();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the CR is skipped; its LF comes through the table on the next pass.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += table[static_cast<unsigned char>(bytes[i])];
  }
}

}  // namespace beresta
