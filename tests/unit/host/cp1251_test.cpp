/*
 * Checks the Windows-1251 conversions in both directions. A table pins the exact UTF-8 for chosen
 * bytes, and a loop then sends each defined nonzero byte to UTF-8 and back, and through its code
 * point as well.
 */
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

}  // namespace
}  // namespace beresta
