// The terminal player prints a large story without copying it: the largest
// single allocation while it prints stays far below the story's size. Its own
// program, because it replaces the global allocation functions to watch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>

#include "allocation_watch.h"
#include "cli/story_printer.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

// Counts what it is given and keeps nothing.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;
  std::size_t line_feeds = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    for (std::streamsize i = 0; i < n; ++i) line_feeds += s[i] == '\n';
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) xsputn(reinterpret_cast<const char*>(&c), 1);
    return c;
  }
};

TEST(StoryMemory, PrintingALargeStoryMakesNoCopyOfIt) {
  constexpr std::size_t kLine = 1000, kLines = 48 * 1024;  // about 48 MB
  beresta::HeadlessHost host;
  const std::string line(kLine, 'x');
  for (std::size_t i = 0; i < kLines; ++i) host.StoryAppendLine(line);
  host.StoryAppendLine("btn");
  host.LinkList().push_back({static_cast<std::int32_t>(host.Story().size() - 3), 4, "t", false});

  CountingBuffer buffer;
  std::ostream out(&buffer);
  beresta::StoryPrinter printer;
  watching = true;
  printer.PrintNew(host, out);
  watching = false;

  EXPECT_LT(largest.load(), 1u << 20) << "bytes in one allocation";
  // "Memo2", every line and the numbered caption, CR LF as one line feed.
  EXPECT_EQ(buffer.line_feeds, kLines + 1);
  EXPECT_EQ(buffer.count, 5 + kLines * (kLine + 1) + 1 + 4 + 3);
}

}  // namespace

void WatchAllocation(std::size_t size) {
  if (watching.load() && size > largest.load()) largest.store(size);
}
