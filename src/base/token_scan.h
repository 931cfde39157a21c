// The lexical rules of the quest language, stated once: which bytes make
// words, how a number reads, where a token ends, and which texts are cut by
// these rules alone. The tokenizer cuts by them; substitution and conditions
// ask them where they work on a text without cutting it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace beresta::scan {

namespace detail {
enum : std::uint8_t {
  kWordStart = 1,    // "A".."Z", "a".."z", "_", "?", 0xC0..0xFF (А..я)
  kDigit = 2,        // "0".."9": inside words, and numbers start with them
  kNumberTail = 4,   // digits, "+", "-", ".", "E", "e": a number's run after its digits
  kSuffix = 8,       // "C", "D", "S" in either case: the letter that may end a number
  kUncut = 16,       // NUL, control bytes and the quote: the reader treats them apart
  kNumberStart = 32  // "-" and the digits
};
inline constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] |= kWordStart;
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] |= kWordStart;
  for (int c = 0xC0; c <= 0xFF; ++c) t[static_cast<std::size_t>(c)] |= kWordStart;
  t['_'] |= kWordStart;
  t['?'] |= kWordStart;
  for (int c = '0'; c <= '9'; ++c)
    t[static_cast<std::size_t>(c)] |= kDigit | kNumberTail | kNumberStart;
  for (char c : std::string_view("+-.Ee")) t[static_cast<unsigned char>(c)] |= kNumberTail;
  t['-'] |= kNumberStart;
  for (char c : std::string_view("CDScds")) t[static_cast<unsigned char>(c)] |= kSuffix;
  for (int c = 0; c < 32; ++c) t[static_cast<std::size_t>(c)] |= kUncut;
  t['"'] |= kUncut;
  return t;
}();
inline bool Has(unsigned char c, std::uint8_t what) {
  return (kClass[c] & what) != 0;
}
}  // namespace detail

// A word begins with a letter, "_" or "?" (Ё, ё and the other bytes 0x80 to
// 0xBF are no letters here) and runs on over them and the digits.
inline bool IsWordStart(unsigned char c) {
  return detail::Has(c, detail::kWordStart);
}
inline bool IsWordByte(unsigned char c) {
  return detail::Has(c, detail::kWordStart | detail::kDigit);
}
// A number begins with "-" or a digit, takes the digits after it, then every
// "+", "-", ".", digit, "E" and "e", then one suffix letter.
inline bool IsNumberStart(unsigned char c) {
  return detail::Has(c, detail::kNumberStart);
}
inline bool IsDigitByte(unsigned char c) {
  return detail::Has(c, detail::kDigit);
}
inline bool IsNumberTail(unsigned char c) {
  return detail::Has(c, detail::kNumberTail);
}
inline bool IsNumberSuffix(unsigned char c) {
  return detail::Has(c, detail::kSuffix);
}
// NUL, the control bytes 1 to 31 (which never form tokens) and the quote
// (which opens quoted text): the bytes that the rules below do not cover.
inline bool IsUncut(unsigned char c) {
  return detail::Has(c, detail::kUncut);
}
// A byte that is a token of its own wherever it stands: no word or number
// ever takes it in ("<", "=", ">", "#", "$", "&", the blank, ...).
inline bool StandsAlone(unsigned char c) {
  return (detail::kClass[c] & (detail::kWordStart | detail::kNumberTail)) == 0 && !IsUncut(c);
}

// Where the token that begins at `start` ends: a word, a number, or the byte
// alone. The first byte must be no uncut byte; the token never runs past the
// text's end (a NUL there ends it as any other byte that is neither a word's
// nor a number's).
inline std::size_t TokenEnd(std::string_view text, std::size_t start) {
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) -> unsigned char {
    return i < n ? static_cast<unsigned char>(text[i]) : 0;
  };
  const unsigned char c = at(start);
  std::size_t i = start + 1;
  if (IsWordStart(c)) {
    while (IsWordByte(at(i))) ++i;
  } else if (IsNumberStart(c)) {
    while (IsDigitByte(at(i))) ++i;
    while (IsNumberTail(at(i))) ++i;
    if (IsNumberSuffix(at(i))) ++i;
  }
  return i;
}

// Whether the token that begins at `start` and ends at `end` is a number with
// a fraction, an exponent, a sign inside it or a suffix letter (kind 4)
// rather than a plain integer (kind 3). Its first byte begins a number.
inline bool IsFractionalNumber(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t i = start + 1;
  while (i < end && IsDigitByte(static_cast<unsigned char>(text[i]))) ++i;
  return i != end;
}

// Whether the text is cut by the rules of words, numbers and single bytes
// alone: it holds no uncut byte (no NUL, no control byte, no quote).
inline bool CutsPlainly(std::string_view text) {
  for (char c : text)
    if (IsUncut(static_cast<unsigned char>(c))) return false;
  return true;
}

// Whether the text is one token as it stands: one word, or one run of
// digits.
inline bool IsOneToken(std::string_view text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text.front());
  if (IsDigitByte(first)) {
    for (char c : text)
      if (!IsDigitByte(static_cast<unsigned char>(c))) return false;
    return true;
  }
  if (!IsWordStart(first)) return false;
  for (char c : text)
    if (!IsWordByte(static_cast<unsigned char>(c))) return false;
  return true;
}

// Calls each(token) for the tokens of a text that cuts plainly, as the
// tokenizer gives them: the blanks in front make none, every other byte
// belongs to one.
template <typename Each>
void ForEachToken(std::string_view text, Each&& each) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size()) {
    const std::size_t end = TokenEnd(text, i);
    each(text.substr(i, end - i));
    i = end;
  }
}

}  // namespace beresta::scan
