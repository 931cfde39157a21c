#include "runtime/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/quest_error.h"

namespace beresta {
namespace {

tokens Cut(const std::string& text) {
  tokens result;
  TokenizeText(text, result);
  return result;
}

struct TokenCase {
  std::string text;
  tokens expected;
};
void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.text);
}

class TokenizeTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, CutsTextIntoTokens) {
  EXPECT_EQ(Cut(GetParam().text), GetParam().expected);
}

// Blanks and empty quoted texts are dropped only before the first kept token; later ones stay, as
// in "a \"\"". Tabs and line ends separate tokens without becoming one. A plus or minus inside a
// number belongs to it, so 3+2 is one token, and x-1 gives "x" and "-1". A suffix letter closes a
// number, which makes 12d5 into "12d" and "5".
INSTANTIATE_TEST_SUITE_P(
    Classes, TokenizeTest,
    testing::Values(
        TokenCase{"pln  Hello, world", {"pln", " ", " ", "Hello", ",", " ", "world"}},
        TokenCase{"  goto hall  ", {"goto", " ", "hall", " ", " "}},
        TokenCase{"x=x-1", {"x", "=", "x", "-1"}},
        TokenCase{"gold=3+2*4", {"gold", "=", "3+2", "*", "4"}},
        TokenCase{"p \"Tom & Jerry\"", {"p", " ", "Tom & Jerry"}},
        TokenCase{"#gold$ coins", {"#", "gold", "$", " ", "coins"}},
        TokenCase{"inv+ 3, apple", {"inv", "+", " ", "3", ",", " ", "apple"}}, TokenCase{"", {}},
        TokenCase{"   ", {}}, TokenCase{"\t \t", {}}, TokenCase{"\t:start", {":", "start"}},
        TokenCase{"pln\tHi", {"pln", "Hi"}},
        // Ё and ё are no letters.
        TokenCase{"\xB8\xEB\xEA\xE0", {"\xB8", "\xEB\xEA\xE0"}},
        TokenCase{"\xCF\xF0\xE8\xE2\xE5\xF2_1?", {"\xCF\xF0\xE8\xE2\xE5\xF2_1?"}},
        TokenCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}}, TokenCase{"\"abc", {"abc"}},
        TokenCase{"\"\" x", {"x"}}, TokenCase{"a \"\"", {"a", " ", ""}},
        TokenCase{"12d5", {"12d", "5"}}, TokenCase{"-abc", {"-", "abc"}},
        TokenCase{"-5 3+2 1.5e-3 10- 2.5s --1",
                  {"-5", " ", "3+2", " ", "1.5e-3", " ", "10-", " ", "2.5s", " ", "--1"}},
        TokenCase{"12abc", {"12", "abc"}}, TokenCase{"a\r\nb", {"a", "b"}},
        // A NUL byte ends the text.
        TokenCase{std::string("ab\0cd", 5), {"ab"}},
        TokenCase{"!@[\\]^`{|}~\x7F\xBF",
                  {"!", "@", "[", "\\", "]", "^", "`", "{", "|", "}", "~", "\x7F", "\xBF"}}));

// The error counts lines from 1. The ten million blanks would leave no token at all, yet the
// length still has to be refused.
TEST(TokenizeLimit, LineOf4095BytesIsCutAnd4096Fails) {
  EXPECT_EQ(Cut(std::string(4095, 'a')).size(), 1u);
  try {
    Cut(std::string(4096, 'a'));
    FAIL() << "no error";
  } catch (const QuestError& e) {
    EXPECT_STREQ(e.what(), "Line too long on line 1");
  }
  EXPECT_THROW(Cut(std::string(10'000'000, ' ')), QuestError);
}

// The bound holds for a line, not for the text: these 9000 bytes pass because each line has two
// letters.
TEST(TokenizeLimit, LongTextWithLineFeedsIsReadPieceByPiece) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "ab\n";
  EXPECT_EQ(Cut(text).size(), 3000u);
}

TEST(TokenKinds, AdvanceTokenReportsKinds) {
  MemoryStream stream("w \"q\" 12 1.5 #");
  TSarvelParser parser(stream);
  // The parser already stands on the first token once it is built, so its kind is taken before the
  // first advance. A sign such as # reports its own character code as its kind.
  std::vector<int> kinds{parser.TokenKind()};
  while (parser.AdvanceToken() != kTokenEnd) kinds.push_back(parser.TokenKind());
  EXPECT_EQ(kinds, (std::vector<int>{kTokenWord, ' ', kTokenQuoted, ' ', kTokenInteger, ' ',
                                     kTokenNumber, ' ', '#'}));
  // Advancing at the end is allowed and stays at the end, with an empty token text.
  EXPECT_EQ(parser.AdvanceToken(), kTokenEnd);
  EXPECT_EQ(parser.TokenText(), "");
}

// What the reader alone makes of a text, as TokenizeText keeps its tokens.
tokens ReaderTokens(const std::string& text) {
  MemoryStream stream(text);
  TSarvelParser parser(stream);
  tokens out;
  do {
    std::string token = parser.TokenText();
    // In a do-while loop, continue jumps to the condition, so the parser still advances past the
    // dropped token. Once one token is kept, blanks and empty texts are kept too.
    if (out.empty() && (token.empty() || token == " ")) continue;
    out.push_back(std::move(token));
  } while (parser.AdvanceToken() != kTokenEnd);
  return out;
}

TEST(TokenizeShortcut, OneWordOrNumberIsCutAsTheReaderCutsIt) {
  // Real single words and numbers stand beside near misses such as "1a", "a b" and "a\"b", which a
  // shortcut must not take for one token.
  const std::vector<std::string> texts = {"a",
                                          "abc",
                                          "a1",
                                          "_x?",
                                          "\xCF\xF0\xE8\xE2\xE5\xF2_1?",
                                          "7",
                                          "1000000",
                                          "1a",
                                          "12d",
                                          "-5",
                                          "1.5",
                                          "a b",
                                          "a\tb",
                                          "\xB8\xEB\xEA\xE0",
                                          "x\xA8",
                                          "a\"b",
                                          std::string(4095, 'x'),
                                          std::string(4095, '9')};
  for (const std::string& text : texts) EXPECT_EQ(Cut(text), ReaderTokens(text)) << text;
  EXPECT_THROW(Cut(std::string(4096, '9')), QuestError);
}

// Texts without quotes and control bytes are cut without the reader: every
// text of up to four bytes from signs that border on the reader's rules
// (word, number, tail and suffix bytes, blanks) is cut as the reader cuts it.
TEST(TokenizeShortcut, PlainTextIsCutAsTheReaderCutsIt) {
  // These 22 signs give 22 + 484 + 10648 + 234256 = 245410 texts of one to four bytes.
  const std::string alphabet = "a_?\xC0\xB8Z9-+.eEdSx \x7F#$&=,";
  std::vector<std::string> texts = {"i=i+1",
                                    "if i=1000000 then goto done else goto loop",
                                    "  goto   loop ",
                                    "5=20000",
                                    "1.5e-3+2",
                                    "--1-a",
                                    "a  ",
                                    std::string(4095, '-'),
                                    std::string(4094, ' ') + "a"};
  // Each round appends every sign to the texts of the round before, so the empty text has to be
  // the seed.
  std::vector<std::string> shorter = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& t : shorter)
      for (char c : alphabet) longer.push_back(t + c);
    texts.insert(texts.end(), longer.begin(), longer.end());
    shorter = std::move(longer);
  }
  // ASSERT stops at the first difference; with this many texts EXPECT could flood the output.
  for (const std::string& text : texts) ASSERT_EQ(Cut(text), ReaderTokens(text)) << text;
}

// The check without tokens throws what cutting throws, the line named
// included, for texts around the reading buffer's size: line feeds at its
// edges, a line that fills it, NULs, quotes left open at a line's end, CR LF
// pairs, and many lines of which one is too long.
TEST(CheckTokenizesTest, ThrowsWhatCuttingThrows) {
  constexpr std::size_t b = TSarvelParser::kBufferSize;
  // Turns the outcome into a text, "none" when nothing is thrown, so that two calls can be
  // compared by message and line number.
  auto error = [](auto&& cut) -> std::string {
    try {
      cut();
    } catch (const QuestError& e) {
      return e.what();
    }
    return "none";
  };
  std::vector<std::string> texts = {"", "a b", std::string(b - 1, 'a'), std::string(b, 'a'),
                                    std::string(b + 7, '"')};
  const std::vector<std::string> fills = {"x", "\"q", "a\r\n", " #v$", std::string("1\0", 2)};
  for (const std::size_t size : {b - 2, b - 1, b, b + 1, 2 * b, 3 * b + 5}) {
    for (const std::size_t lf : {std::size_t{0}, std::size_t{1}, b - 3, b - 2, b - 1, b}) {
      for (const std::string& fill : fills) {
        std::string text;
        while (text.size() < size) text += fill;
        // The last fill usually overshoots; cutting to the exact size keeps the text's end at the
        // intended distance from the buffer's edge.
        text.resize(size);
        // Positions beyond the end of the shorter texts are skipped. With the line feed at b - 1
        // the first line has b - 1 bytes.
        if (lf < size) text[lf] = '\n';
        texts.push_back(text);
      }
    }
  }
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += std::string(100 + i * 40, 'w') + "\r\n";
  texts.push_back(lines + std::string(b + 10, 'z') + "\nend");
  texts.push_back(lines + std::string(1, '\0') + std::string(b + 10, 'z'));
  for (const std::string& text : texts) {
    tokens cut;
    const std::string expected = error([&] { TokenizeText(text, cut); });
    EXPECT_EQ(error([&] { CheckTokenizes(text); }), expected) << text.size();
  }
  // Fixed messages as well, since the loop above would also pass if both functions were wrong in
  // the same way.
  EXPECT_EQ(error([&] { CheckTokenizes(std::string(b, 'a')); }), "Line too long on line 1");
  EXPECT_EQ(error([&] { CheckTokenizes(lines + std::string(b + 10, 'z') + "\nend"); }),
            "Line too long on line 31");
}

}  // namespace
}  // namespace beresta
