// Quests written in the tests as UTF-8 lines, turned into the Windows-1251
// bytes of a quest file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cp1251.h"
#include "support/quest_fixture.h"

namespace beresta::testing_support {

inline std::string QuestBytes(const std::vector<std::string>& utf8_lines) {
  std::string bytes;
  EXPECT_TRUE(Utf8ToCp1251(Lines(utf8_lines), bytes));
  return bytes;
}

}  // namespace beresta::testing_support
