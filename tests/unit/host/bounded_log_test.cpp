// The log pane keeps its first line and its most recent lines, whatever was
// logged before them.
#include "host/bounded_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_host.h"

namespace beresta {
namespace {

struct LogCase {
  std::size_t max_lines;
  std::vector<std::string> appended;
  std::string expected;
};
void PrintTo(const LogCase& c, std::ostream* os) {
  *os << c.appended.size() << " lines into " << c.max_lines;
}

class BoundedLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(BoundedLogTest, KeepsFirstLineAndTheMostRecent) {
  BoundedLog log("Memo1", GetParam().max_lines);
  for (const std::string& line : GetParam().appended) log.AppendLine(line);
  EXPECT_EQ(log.Text(), GetParam().expected);
}

std::vector<std::string> Numbers(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(std::to_string(i));
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedLogTest,
    ::testing::Values(LogCase{3, {}, "Memo1"}, LogCase{3, {"a", "b", "c"}, "Memo1\r\na\r\nb\r\nc"},
                      LogCase{3, Numbers(10), "Memo1\r\n7\r\n8\r\n9"},
                      // Far past the bound, in batches of drops.
                      LogCase{4, Numbers(1001), "Memo1\r\n997\r\n998\r\n999\r\n1000"},
                      // After an empty line the pane ends in a break: the
                      // empty line after it counts as the newest.
                      LogCase{2, {"a", "", "b", "c"}, "Memo1\r\nc\r\n"},
                      // A logged text with a break inside is two lines.
                      LogCase{2, {"a", "x\r\ny"}, "Memo1\r\nx\r\ny"},
                      // A CR at the end pairs with the LF of the next text.
                      LogCase{2, {"a", "b\r", "\nc"}, "Memo1\r\nc\r\n"}));

// Every sequence of three texts from pieces that end or begin lines in all
// the ways a pane meets, after a start of every kind, keeps what the whole
// text cut at its breaks keeps, with chunks ending at every place.
TEST(BoundedLogTest, KeepsWhatTheWholeTextCutAtItsBreaksKeeps) {
  const std::vector<std::string> pieces = {"", "a", "\r", "\n", "a\r", "\nb", "a\r\nb", "\r\n"};
  auto expected = [](const std::string& whole, std::size_t keep) {
    std::vector<std::size_t> starts;
    for (std::size_t i = whole.find("\r\n"); i != std::string::npos; i = whole.find("\r\n", i + 2))
      starts.push_back(i + 2);
    if (starts.size() <= keep) return whole;
    const std::size_t first = starts.front(), from = starts[starts.size() - keep];
    return whole.substr(0, first) + whole.substr(from);
  };
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, BoundedLog::kChunkBytes}) {
    for (const std::string& start : {std::string("Memo1"), std::string("M\r"), std::string()}) {
      for (const std::string& a : pieces) {
        for (const std::string& b : pieces) {
          for (const std::string& c : pieces) {
            BoundedLog log(start, 2, chunk);
            std::string whole = start;
            for (const std::string* line : {&a, &b, &c, &a}) {
              log.AppendLine(*line);
              AppendPaneLine(whole, *line);
            }
            ASSERT_EQ(log.Text(), expected(whole, 2)) << chunk << ":" << a << "|" << b << "|" << c;
          }
        }
      }
    }
  }
}

// A reader that takes, after every line, what was logged since it last
// read (the web page's log) gets the whole text while nothing is dropped,
// and afterwards every line logged since, even once old chunks are freed.
TEST(BoundedLogTest, WhatWasLoggedSinceAReadIsReadOnItsOwn) {
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, BoundedLog::kChunkBytes}) {
    BoundedLog log("Memo1", 3, chunk);
    std::string whole = "Memo1", read;
    std::uint64_t since = 0;
    auto take = [&] {
      log.ForEachPiece([&](std::string_view piece) { read += piece; }, since);
      since = log.Written();
    };
    take();
    for (const std::string line : {"a", "", "b\r", "\nc", "d\r\ne", "f", "g", "h", "i", "j"}) {
      log.AppendLine(line);
      AppendPaneLine(whole, line);
      take();
      ASSERT_EQ(read, whole) << chunk << " after " << line;
      ASSERT_EQ(log.Written(), whole.size()) << chunk;
    }
    // Once nothing new came, nothing is read.
    const std::string before = read;
    take();
    EXPECT_EQ(read, before);
  }
}

TEST(BoundedLogTest, HeadlessLogKeepsTwoHundredThousandLines) {
  HeadlessHost host;
  for (int i = 0; i < 200005; ++i) host.LogAppendLine(std::to_string(i));
  const std::string& log = host.Log();
  EXPECT_EQ(log.substr(0, 10), "Memo1\r\n5\r\n");
  EXPECT_EQ(log.substr(log.size() - 8), "\r\n200004");
  std::size_t breaks = 0;
  for (std::size_t i = log.find("\r\n"); i != std::string::npos; i = log.find("\r\n", i + 2))
    ++breaks;
  EXPECT_EQ(breaks, limits::kLogPaneLines);
}

}  // namespace
}  // namespace beresta
