// Byte-text helpers every layer uses. Quest texts are Windows-1251 bytes, so
// none of these depend on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace beresta {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes 0 to 32: blanks and control characters.
inline bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// Trims leading and trailing bytes 0 to 32.
std::string Trim(std::string_view text);
// Inline: called several times for every statement run.
// Equality of two texts, without a call for the short ones that a loop
// compares again and again (names, labels, jump targets).
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
  if (n >= 8) {
    std::uint64_t x, y, u, v;
    std::memcpy(&x, a.data(), 8);
    std::memcpy(&y, b.data(), 8);
    std::memcpy(&u, a.data() + n - 8, 8);
    std::memcpy(&v, b.data() + n - 8, 8);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  if (n >= 4) {
    std::uint32_t x, y, u, v;
    std::memcpy(&x, a.data(), 4);
    std::memcpy(&y, b.data(), 4);
    std::memcpy(&u, a.data() + n - 4, 4);
    std::memcpy(&v, b.data() + n - 4, 4);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline std::string_view TrimView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}
void TrimAll(std::vector<std::string>& list);

// Lower-cases "A".."Z" and the Windows-1251 capitals (192..223) only; "Ё"
// stays as it is.
std::string LowerCaseCyr(std::string_view text);
// The same for one byte.
inline char LowerCyrByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  const bool capital = static_cast<unsigned>(u - 'A') < 26u || static_cast<unsigned>(u - 192) < 32u;
  return capital ? static_cast<char>(u + 32) : c;
}
// The same for eight bytes at once: a capital (0x41..0x5A or 0xC0..0xDF)
// gets its 0x20 bit. Each byte test is exact within its byte: no carry or
// borrow crosses into the next one.
inline std::uint64_t LowerCyrWord(std::uint64_t w) {
  constexpr std::uint64_t k01 = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x80 * k01, kLow7 = 0x7F * k01;
  auto zero_bytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; };
  const std::uint64_t top = w & (0xE0 * k01);
  const std::uint64_t low = w & (0x1F * k01);
  const std::uint64_t cyrillic = zero_bytes(top ^ (0xC0 * k01));
  // 0x41..0x5A: top bits 010, the low five bits 1 to 26.
  const std::uint64_t latin =
      zero_bytes(top ^ (0x40 * k01)) & ((low + kLow7) & kHigh) & ~((low + 0x65 * k01) & kHigh);
  return w | ((cyrillic | latin) >> 2);
}
// Lower-cases the ASCII letters only.
std::string LowerAscii(std::string_view text);

// The texts of list[from, to) joined without separators.
std::string JoinTokens(const std::vector<std::string>& list, std::size_t from = 0,
                       std::size_t to = std::numeric_limits<std::size_t>::max());

// Replaces all occurrences from left to right; the inserted text is not
// searched again. Returns whether anything was replaced. With a bound, raises
// the "Text too long" error instead of growing the text past it.
// A size as people read it: "16 MiB" for whole mebibytes, else "<n> bytes".
std::string SizeText(std::size_t bytes);

[[noreturn]] void RaiseTextTooLong(std::size_t bound);
// Appends, or raises "Text too long: more than <bound>" (SizeText) when the
// result would pass the bound. Inline: called for every piece of every text.
inline void AppendBounded(std::string& out, std::string_view piece, std::size_t bound) {
  if (out.size() > bound || piece.size() > bound - out.size()) RaiseTextTooLong(bound);
  out += piece;
}

bool ReplaceAll(std::string& text, std::string_view find, std::string_view replacement,
                std::size_t bound = std::numeric_limits<std::size_t>::max());

}  // namespace beresta
