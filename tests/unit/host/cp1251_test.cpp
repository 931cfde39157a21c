#include "host/cp1251.h"

#include <string>

#include <gtest/gtest.h>

namespace beresta {
namespace {

TEST(Cp1251Test, BytesBecomeTheirCharacters) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  // The NUL row builds its strings by length, since a plain "\0" literal would convert to an empty
  // string.
  const Case cases[] = {
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {std::string(1, '\0'), std::string(1, '\0')},
      {"\x80", "\xD0\x82"},                                      // Ђ
      {"\x88", "\xE2\x82\xAC"},                                  // €
      {"\x98", "\xEF\xBF\xBD"},                                  // undefined
      {"\xA8\xB8", "\xD0\x81\xD1\x91"},                          // Ё ё
      {"\xB9", "\xE2\x84\x96"},                                  // №
      {"\xC0\xDF\xE0\xFF", "\xD0\x90\xD0\xAF\xD0\xB0\xD1\x8F"},  // А Я а я
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1251ToUtf8(c.bytes), c.utf8);
}

TEST(Cp1251Test, EveryDefinedByteComesBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(Utf8ToCp1251(Cp1251ToUtf8(byte), back)) << b;
    EXPECT_EQ(back, byte) << b;
    // The result compares as an int, so byte 0xFF gives 255 and stays distinct from -1.
    EXPECT_EQ(Cp1251Byte(Cp1251CodePoint(static_cast<unsigned char>(b))), b) << b;
  }
  // The stand-in for the undefined byte, and characters it lacks, have none.
  for (char32_t code : {char32_t{0xFFFD}, char32_t{0x00E9}, char32_t{0x1F600}})
    EXPECT_EQ(Cp1251Byte(code), -1) << static_cast<unsigned>(code);
}

// The strict way from UTF-8 (paths, answers, texts from the system): any
// byte that is no part of a valid sequence, or a character without a byte,
// refuses the whole text.
TEST(Cp1251Test, StrictConversionRefusesWhatItCannotWrite) {
  const struct {
    std::string utf8;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"", true, ""},
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"Ёж №1", true,
       "\xA8\xE6 \xB9"
       "1"},
      {"caf\xC3\xA9", false, ""},       // é
      {"\xEF\xBF\xBD", false, ""},      // U+FFFD, the undefined byte's stand-in
      {"\xD0", false, ""},              // cut short
      {"\xC0\xAF", false, ""},          // overlong
      {"\xED\xA0\x80", false, ""},      // surrogate
      {"\xF4\x90\x80\x80", false, ""},  // past U+10FFFF
      {"\xCF\xF0", false, ""},          // Windows-1251 bytes, not UTF-8
  };
  for (const auto& c : cases) {
    std::string bytes = "old";
    EXPECT_EQ(Utf8ToCp1251(c.utf8, bytes), c.ok) << c.utf8;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.utf8;
    }
  }
}

}  // namespace
}  // namespace beresta
