/*
 * Turns bytes into padded base64 text and back. The encoder grows the caller's string once and
 * fills it in place; the decoder looks characters up in a table built from the encoder's own
 * alphabet, and returns nothing for a text the encoder could not have made.
 */
#include "saves/base64.h"

#include <array>
#include <cstdint>

namespace beresta {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet map to -1, '=' among them, so padding gets through only where
// Base64Decode expects it.
constexpr std::array<std::int8_t, 256> DecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = DecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  Base64Append(out, bytes);
  return out;
}

void Base64Append(std::string& out, std::string_view bytes) {
  const std::size_t at = out.size();
  // Three bytes, or a rest of one or two, take four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
  out.resize(at + (bytes.size() + 2) / 3 * 4);
  char* o = out.data() + at;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    *o++ = kAlphabet[n >> 18];
    *o++ = kAlphabet[(n >> 12) & 63];
    *o++ = kAlphabet[(n >> 6) & 63];
    *o++ = kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = std::uint32_t{in[i]} << 16;
    if (rest == 2) n |= std::uint32_t{in[i + 1]} << 8;
    *o++ = kAlphabet[n >> 18];
    *o++ = kAlphabet[(n >> 12) & 63];
    *o++ = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    *o++ = '=';
  }
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // A text that is not empty has at least four characters here, so size() - 2 is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out(text.size() / 4 * 3 - padding, '\0');
  char* o = out.data();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t data = last ? 4 - padding : 4;
    std::uint32_t n = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      if (j >= data) {
        if (in[i + j] != '=') return std::nullopt;
        n <<= 6;
        continue;
      }
      const std::int8_t v = kDecode[in[i + j]];
      if (v < 0) return std::nullopt;
      n = n << 6 | static_cast<std::uint32_t>(v);
    }
    // Four data characters hold three bytes, three hold two, two hold one. "TQ==" gives the byte
    // 0x4D; "TR==" leaves 0x1000 in the dropped bits and is refused.
    const std::size_t keep = data - 1;
    // Bits that padding drops must be zero, so that one text means one string.
    if (keep < 3 && (n & (keep == 2 ? 0xffu : 0xffffu)) != 0) return std::nullopt;
    for (std::size_t k = 0; k < keep; ++k) *o++ = static_cast<char>((n >> (16 - 8 * k)) & 0xff);
  }
  return out;
}

}  // namespace beresta
