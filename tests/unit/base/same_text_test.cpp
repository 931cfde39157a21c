#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace beresta {
namespace {

// The inline comparison reads words of the shorter texts: for every length
// around its word sizes, texts equal and differing at each place (Cyrillic
// bytes included) must compare as the standard comparison does.
TEST(SameTextTest, AnswersAsEqualityForEveryLengthAndPlaceOfADifference) {
  for (std::size_t n = 0; n <= 20; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a += static_cast<char>(i % 2 ? 'a' + i : 0xC0 + i);
    EXPECT_TRUE(SameText(a, a)) << n;
    EXPECT_FALSE(SameText(a, a + "x")) << n;
    EXPECT_FALSE(SameText(a + "x", a)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string b = a;
      b[at] = static_cast<char>(b[at] ^ 0x20);
      EXPECT_FALSE(SameText(a, b)) << n << " at " << at;
      // Parts of longer texts, as names and targets are compared.
      const std::string longer = "<" + a + ">";
      EXPECT_TRUE(SameText(std::string_view(longer).substr(1, n), a)) << n;
    }
  }
}

}  // namespace
}  // namespace beresta
