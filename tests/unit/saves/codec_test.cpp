/*
 * Checks the two codecs under saves, SHA-256 digests and Base64 text, against fixed values and
 * against themselves. Hashing in pieces must equal hashing at once, and decoding must undo
 * encoding while refusing any spelling the encoder would not produce.
 */
#include <gtest/gtest.h>

#include <string>

#include "saves/base64.h"
#include "saves/sha256.h"

namespace beresta {
namespace {

TEST(Sha256, KnownDigests) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Bytes above 127 (Windows-1251 text) count as themselves.
      {"\xCF\xF0\xE8\xE2\xE5\xF2",
       "103beab85aff4f8b5fbd13298ad26f48d02301d684cce645785f30f07197b310"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.substr(0, 20);
}

// SHA-256 works on blocks of 64 bytes, so pieces of 63, 64 and 65 end just before, on and just
// after a block's edge. The 300 bytes span several blocks, and the last piece may be shorter.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7);
  for (std::size_t piece : {1, 3, 63, 64, 65, 200}) {
    Sha256 hash;
    for (std::size_t at = 0; at < text.size(); at += piece) hash.Update(text.substr(at, piece));
    Sha256 whole;
    whole.Update(text);
    EXPECT_EQ(hash.Finish(), whole.Finish()) << piece;
  }
}

TEST(Base64, KnownTexts) {
  // The inputs run through both padding lengths and none. The last one reaches the two signs that
  // are no letters or digits: 00 FF FE splits into the six-bit values 0, 15, 63, 62, which are A,
  // P, / and +.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes) << text;
  }
}

TEST(Base64, EveryByteComesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 37 leaves 1 when divided by 3, so successive lengths go through all three padding shapes.
  for (std::size_t n = 0; n <= all.size(); n += 37)
    EXPECT_EQ(Base64Decode(Base64Encode(all.substr(0, n))), all.substr(0, n)) << n;
}

TEST(Base64, RefusesWhatItDoesNotWrite) {
  // In "Zh==" the h stands for 33, binary 100001, whose low four bits belong to no byte; they must
  // be zero, as in "Zg==". In "Zm9=" the 9 is 61, and its low two bits are 01.
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9", "Zm=v", "Zm9v ", " Zm9v", "Zm\n9v", "Zm9*",
                          "Zh==",  // padding hides set bits
                          "Zm9=",  // likewise for one byte of padding
                          "====", "Zg==Zg=="})
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace beresta
