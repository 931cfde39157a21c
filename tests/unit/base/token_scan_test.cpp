#include "base/token_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/tokenizer.h"

namespace beresta {
namespace {

using Tokens = std::vector<std::string>;

Tokens Scan(std::string_view text) {
  Tokens out;
  scan::ForEachToken(text, [&](std::string_view t) { out.emplace_back(t); });
  return out;
}

struct ScanCase {
  std::string text;
  Tokens expected;
};
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.text);
}

class TokenScanTest : public testing::TestWithParam<ScanCase> {};

// The scanner's cut of a plain text is the tokenizer's, and the reader's.
TEST_P(TokenScanTest, CutsAsTheReader) {
  const ScanCase& c = GetParam();
  ASSERT_TRUE(scan::CutsPlainly(c.text));
  EXPECT_EQ(Scan(c.text), c.expected);
  tokens read;
  TokenizeByReader(c.text, read);
  EXPECT_EQ(read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    HardCases, TokenScanTest,
    testing::Values(ScanCase{"", {}}, ScanCase{"   ", {}},
                    // Cyrillic letters are word bytes; Ё, ё and 0x80..0xBF are not.
                    ScanCase{"\xB8\xEB\xEA\xE0", {"\xB8", "\xEB\xEA\xE0"}},
                    ScanCase{"\xCF\xF0\xE8\xE2\xE5\xF2_1?", {"\xCF\xF0\xE8\xE2\xE5\xF2_1?"}},
                    ScanCase{"\xC0\xFF\xA8\xBF", {"\xC0\xFF", "\xA8", "\xBF"}},
                    ScanCase{"\xE0\xE1\xE2=\xC0\xC1\xC2", {"\xE0\xE1\xE2", "=", "\xC0\xC1\xC2"}},
                    // Numbers: "-" or a digit, digits, the tail, one suffix letter.
                    ScanCase{"12d5", {"12d", "5"}}, ScanCase{"-abc", {"-", "abc"}},
                    ScanCase{"--1", {"--1"}}, ScanCase{"1.5e-3", {"1.5e-3"}},
                    ScanCase{"10-", {"10-"}}, ScanCase{"2.5s", {"2.5s"}},
                    ScanCase{"12abc", {"12", "abc"}}, ScanCase{"1e5e", {"1e5e"}},
                    ScanCase{"3+2*4", {"3+2", "*", "4"}}, ScanCase{"E5", {"E5"}},
                    ScanCase{"x=x-1", {"x", "=", "x", "-1"}},
                    // Signs and dots outside numbers stand alone.
                    ScanCase{"+5", {"+", "5"}}, ScanCase{".5", {".", "5"}}, ScanCase{"5.", {"5."}},
                    ScanCase{"a<=b", {"a", "<", "=", "b"}}, ScanCase{"#a$", {"#", "a", "$"}},
                    // Blanks: none in front, each one a token after the first.
                    ScanCase{"  a  b ", {"a", " ", " ", "b", " "}}, ScanCase{" 7 ", {"7", " "}}));

TEST(TokenScanTest, UncutBytesAreNulControlsAndTheQuote) {
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_EQ(scan::IsUncut(b), c < 32 || c == '"') << c;
  }
  EXPECT_FALSE(scan::CutsPlainly(std::string("a\0b", 3)));
  EXPECT_FALSE(scan::CutsPlainly("a\tb"));
  EXPECT_FALSE(scan::CutsPlainly("say \"hi\""));
  EXPECT_TRUE(scan::CutsPlainly("\xC0 \xFF <>= #$&"));
}

TEST(TokenScanTest, TokensEndAtNulAndAtTheTextsEnd) {
  const std::string with_nul("ab\0cd", 5);
  EXPECT_EQ(scan::TokenEnd(with_nul, 0), 2u);
  EXPECT_EQ(scan::TokenEnd("12", 0), 2u);
  EXPECT_EQ(scan::TokenEnd(std::string_view("12d5").substr(0, 2), 0), 2u);  // the view's end
  EXPECT_EQ(scan::TokenEnd("-", 0), 1u);
}

TEST(TokenScanTest, NumbersWithAFractionSignOrSuffixAreOfTheirOwnKind) {
  struct Case {
    const char* text;
    bool fractional;
  };
  for (const Case& c : {Case{"-", false}, Case{"12", false}, Case{"-12", false}, Case{"12d", true},
                        Case{"1.5", true}, Case{"10-", true}, Case{"3+2", true}}) {
    const std::string_view t = c.text;
    ASSERT_EQ(scan::TokenEnd(t, 0), t.size()) << t;
    EXPECT_EQ(scan::IsFractionalNumber(t, 0, t.size()), c.fractional) << t;
  }
}

TEST(TokenScanTest, OneTokenIsOneWordOrOneRunOfDigits) {
  struct Case {
    const char* text;
    bool one;
  };
  for (const Case& c : {Case{"", false}, Case{"abc", true}, Case{"a12", true}, Case{"123", true},
                        Case{"12a", false}, Case{"-1", false}, Case{"a b", false},
                        Case{"\xC0\xE1\xE2", true}, Case{"\xA8", false}, Case{"_?", true}})
    EXPECT_EQ(scan::IsOneToken(c.text), c.one) << c.text;
}

// A byte stands alone exactly where the reader makes it a token of its own
// after a word, after a number and before a digit.
TEST(TokenScanTest, BytesThatStandAloneAreTheirOwnTokenAnywhere) {
  for (int c = 32; c < 256; ++c) {
    const char b = static_cast<char>(c);
    if (b == '"') continue;
    bool alone = true;
    for (const std::string& text : {std::string("x") + b + "y", std::string("1") + b + "2",
                                    std::string("-") + b + "1", std::string("a") + b})
      alone = alone && Scan(text).size() == (text.size() == 2 ? 2u : 3u);
    EXPECT_EQ(scan::StandsAlone(static_cast<unsigned char>(c)), alone) << c;
  }
  for (char c : std::string_view("<=>#$& "))
    EXPECT_TRUE(scan::StandsAlone(static_cast<unsigned char>(c)));
}

// Random plain texts over the bytes that matter: the scanner's cut is the
// reader's.
TEST(TokenScanTest, RandomPlainTextsCutAsTheReaderCutsThem) {
  const std::string alphabet = "aZ_?09-+.eEdsC <=>#$*\xC0\xFF\xA8\xB8\x80";
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (int i = static_cast<int>(rng() % 12); i > 0; --i)
      text += alphabet[rng() % alphabet.size()];
    tokens read;
    TokenizeByReader(text, read);
    ASSERT_EQ(Scan(text), read) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace beresta
