#include "host/quest_encoding.h"

#include <gtest/gtest.h>

#include <cctype>

#include "host/cp1251.h"

namespace beresta {
namespace {

struct Case {
  const char* name;
  QuestEncoding encoding;
  std::vector<std::string> lines;
  std::vector<std::string> expected;
  bool from_utf8;
  std::size_t replaced;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"cp1251 stays",
     QuestEncoding::kAuto,
     {":\xCD\xE0\xF7\xE0\xEB\xEE", "pln \xDF"},
     {":\xCD\xE0\xF7\xE0\xEB\xEE", "pln \xDF"},
     false,
     0},
    {"ascii stays", QuestEncoding::kAuto, {":s", "pln hi"}, {":s", "pln hi"}, false, 0},
    {"utf-8 by its letters",
     QuestEncoding::kAuto,
     {":s", "pln Привет"},
     {":s", "pln \xCF\xF0\xE8\xE2\xE5\xF2"},
     true,
     0},
    {"byte order mark, ascii",
     QuestEncoding::kAuto,
     {"\xEF\xBB\xBF:s", "pln hi"},
     {":s", "pln hi"},
     true,
     0},
    {"letters beyond Windows-1251",
     QuestEncoding::kUtf8,
     {"pln 日本 ёЁ №", "pln €"},
     {"pln ?? \xB8\xA8 \xB9", "pln \x88"},
     true,
     2},
    {"byte order mark, letters beyond Windows-1251",
     QuestEncoding::kAuto,
     {"\xEF\xBB\xBFpln 日 Я"},
     {"pln ? \xDF"},
     true,
     1},
    // Without a mark, a text that would lose a character is no UTF-8 text:
    // it is read as Windows-1251, byte for byte.
    {"without a mark a character to replace means cp1251",
     QuestEncoding::kAuto,
     {"pln 日本 ёЁ №", "pln €"},
     {"pln 日本 ёЁ №", "pln €"},
     false,
     0},
    // Windows-1251 texts that are valid UTF-8 by accident: «Я…» is DF 85
    // (U+07C5, which Windows-1251 lacks), «В»» is C2 BB (U+00BB, which it
    // has, but no Cyrillic letter comes with it).
    {"cp1251 Ya and ellipsis", QuestEncoding::kAuto, {"pln \xDF\x85"}, {"pln \xDF\x85"}, false, 0},
    {"cp1251 Ve and guillemet",
     QuestEncoding::kAuto,
     {"pln Ok \xC2\xBB"},
     {"pln Ok \xC2\xBB"},
     false,
     0},
    {"utf-8 without Cyrillic is cp1251", QuestEncoding::kAuto, {"pln «№»"}, {"pln «№»"}, false, 0},
    {"a Cyrillic letter beyond Windows-1251 means cp1251",
     QuestEncoding::kAuto,
     {"pln Привет Ӂ"},
     {"pln Привет Ӂ"},
     false,
     0},
    {"utf-8 Cyrillic with signs Windows-1251 has",
     QuestEncoding::kAuto,
     {"pln «Ёж» — №1"},
     {"pln \xAB\xA8\xE6\xBB \x97 \xB9"
      "1"},
     true,
     0},
    {"one invalid byte means cp1251",
     QuestEncoding::kAuto,
     {"pln Привет", "pln \xFF"},
     {"pln Привет", "pln \xFF"},
     false,
     0},
    {"overlong form is not utf-8",
     QuestEncoding::kAuto,
     {"pln \xC0\xAF"},
     {"pln \xC0\xAF"},
     false,
     0},
    {"surrogate is not utf-8",
     QuestEncoding::kAuto,
     {"pln \xED\xA0\x80"},
     {"pln \xED\xA0\x80"},
     false,
     0},
    {"forced cp1251 leaves utf-8 bytes", QuestEncoding::kCp1251, {"pln Я"}, {"pln Я"}, false, 0},
    {"forced utf-8 replaces bad bytes",
     QuestEncoding::kUtf8,
     {"pln \xCF\xF0", "pln Я"},
     {"pln ??", "pln \xDF"},
     true,
     2},
    {"byte order mark only on the first line",
     QuestEncoding::kUtf8,
     {"a",
      "\xEF\xBB\xBF"
      "b"},
     {"a", "?b"},
     true,
     1},
    {"four-byte sequence", QuestEncoding::kUtf8, {"pln \xF0\x9F\x98\x80!"}, {"pln ?!"}, true, 1},
    {"truncated sequence", QuestEncoding::kUtf8, {"pln \xD0"}, {"pln ?"}, true, 1},
};

class QuestEncodingTest : public testing::TestWithParam<Case> {};

TEST_P(QuestEncodingTest, ConvertsAsTheRuleSays) {
  const Case& c = GetParam();
  std::vector<std::string> lines = c.lines;
  const QuestConversion conversion = ConvertQuestLines(lines, c.encoding);
  EXPECT_EQ(lines, c.expected);
  EXPECT_EQ(conversion.from_utf8, c.from_utf8);
  EXPECT_EQ(conversion.replaced, c.replaced);
  // The whole-file question (the language server's) answers as the loader.
  if (c.encoding == QuestEncoding::kAuto) {
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    EXPECT_EQ(LooksLikeUtf8(text), c.from_utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestEncodingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name;
                           // gtest accepts only letters, digits and underscores here and needs
                           // unique names, so rows must differ in more than punctuation.
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The table against the system's converter: every defined byte, written in
// UTF-8, converts back to itself.
TEST(QuestEncodingTest, EveryWindows1251ByteComesBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined in Windows-1251
    const std::string byte(1, static_cast<char>(b));
    // Byte 0x3F is '?' itself, so only a zero count shows that it was not substituted.
    std::size_t replaced = 0;
    EXPECT_EQ(Utf8ToCp1251Lossy(Cp1251ToUtf8(byte), replaced), byte) << "byte " << b;
    EXPECT_EQ(replaced, 0u);
  }
}

TEST(QuestEncodingTest, NamesOfTheEncodings) {
  // Starts on a value other than kAuto, so that the first parse must write it.
  QuestEncoding e = QuestEncoding::kCp1251;
  EXPECT_TRUE(ParseQuestEncoding("auto", e));
  EXPECT_EQ(e, QuestEncoding::kAuto);
  EXPECT_TRUE(ParseQuestEncoding("utf-8", e));
  EXPECT_EQ(e, QuestEncoding::kUtf8);
  EXPECT_TRUE(ParseQuestEncoding("cp1251", e));
  EXPECT_EQ(e, QuestEncoding::kCp1251);
  EXPECT_FALSE(ParseQuestEncoding("UTF8", e));
  EXPECT_FALSE(ParseQuestEncoding("", e));
}

}  // namespace
}  // namespace beresta
