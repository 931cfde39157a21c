#include "base/text_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace beresta {
namespace {

TEST(TextCacheTest, KeepsByTextUntilABoundEmptiesIt) {
  TextCache<int> cache(3, 10);
  const auto one = cache.Insert("one", 1);
  cache.Insert("two", 2);
  ASSERT_TRUE(cache.Find("one"));
  EXPECT_EQ(*cache.Find("two"), 2);
  EXPECT_FALSE(cache.Find("on"));
  // Three entries, nine bytes: the next text passes the byte bound.
  cache.Insert("six", 6);
  EXPECT_EQ(cache.Size(), 3u);
  cache.Insert("ab", 7);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_FALSE(cache.Find("one"));
  // An entry taken out lives on after the cache let it go.
  EXPECT_EQ(*one, 1);
  // The entry bound.
  cache.Insert("c", 8);
  cache.Insert("d", 9);
  cache.Insert("e", 10);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(*cache.Find("e"), 10);
}

}  // namespace
}  // namespace beresta
