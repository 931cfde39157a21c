// The story may not grow past the last position a link's 32-bit start can
// name: the append that would pass it stops the run with an error naming the
// bound, instead of links pointing at wrapped-around offsets.
#include <gtest/gtest.h>

#include "base/limits.h"
#include "base/quest_error.h"
#include "host/pane_lines.h"

namespace beresta {
namespace {

TEST(StoryBound, TheLastPositionIsReachableAndNoFurther) {
  constexpr auto kBound = static_cast<std::int64_t>(limits::kStoryBytes);
  static_assert(kBound == INT32_MAX);
  const struct {
    std::int64_t length;
    std::size_t adding;
    bool refused;
  } cases[] = {
      {0, 0, false},
      {kBound - 7, 7, false},  // up to the bound exactly
      {kBound - 7, 8, true},
      {kBound, 0, false},
      {kBound, 1, true},
      {0, limits::kStoryBytes + 1, true},
      {0, SIZE_MAX, true},  // no wrap in the sum
      {kBound - 1, LineGrowth(""), true},
  };
  for (const auto& c : cases) {
    if (c.refused) {
      try {
        CheckStoryGrowth(c.length, c.adding);
        ADD_FAILURE() << c.length << " + " << c.adding << " was let through";
      } catch (const QuestError& e) {
        EXPECT_STREQ(e.what(),
                     "Story too long: more than 2147483647 bytes, the last position a link can "
                     "have");
      }
    } else {
      EXPECT_NO_THROW(CheckStoryGrowth(c.length, c.adding)) << c.length << " + " << c.adding;
    }
  }
}

}  // namespace
}  // namespace beresta
