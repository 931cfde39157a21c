#include <gtest/gtest.h>

#include <string>

#include "base/limits.h"
#include "base/text.h"

namespace beresta {
namespace {

// Every occurrence from the left, none overlapping the one before, each
// replaced once; the answer says whether there was one.
TEST(ReplaceAllTest, ReplacesEachOccurrenceFromTheLeft) {
  struct Case {
    std::string text, find, replacement, expected;
    bool found;
  };
  const Case cases[] = {
      {"#a$ #a$", "#a$", "7", "7 7", true},
      {"aaaa", "aa", "b", "bb", true},
      {"aaa", "aa", "b", "ba", true},
      {"#a#a$$", "#a$", "x", "#ax$", true},
      {"##a$", "#a$", "#a$", "##a$", true},
      {"#ab$ #a$", "#a$", "", "#ab$ ", true},
      {"#a", "#a$", "x", "#a", false},
      {"", "#a$", "x", "", false},
      {"\xc0\xc1#\xc0$\xc0", "#\xc0$", "\xe0", "\xc0\xc1\xe0\xc0", true},
      {"text at the end #v$", "#v$", "#v$#v$", "text at the end #v$#v$", true},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.find, c.replacement, limits::kBuiltTextBytes), c.found) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

// A text with a "#" every other byte and a group of a long name at its end,
// as a value that doubles its own groups makes them: found and replaced.
TEST(ReplaceAllTest, FindsTheGroupAmongManyMarks) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "#x";
  text += "#" + std::string(300, 'n') + "$";
  EXPECT_TRUE(ReplaceAll(text, "#" + std::string(300, 'n') + "$", "v", limits::kBuiltTextBytes));
  EXPECT_EQ(text.size(), 200001u);
  EXPECT_EQ(text.back(), 'v');
}

}  // namespace
}  // namespace beresta
