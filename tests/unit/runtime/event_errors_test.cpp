// Whatever fails inside an event's work ends that event with a message, and
// the next event runs as usual.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestTest;

TEST_F(QuestTest, OutOfMemoryEndsTheEventNotTheProgram) {
  const std::vector<std::function<void()>> failures = {
      [] { throw std::bad_alloc(); },
      [] { throw std::length_error("basic_string::_M_create"); },
  };
  for (const auto& fail : failures) {
    // Fails at the first message processing after a line was printed.
    const std::size_t before = host.StoryText().size();
    host.SetMessageHook([&] {
      if (host.StoryText().size() > before) fail();
    });
    Load({"pln one", "pln two", "pln three"});
    host.SetMessageHook(nullptr);
    EXPECT_EQ(host.Errors().back(), "Out of memory.");
  }
  EXPECT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(Story(), "one\r\none");
  Load({"pln fine"});
  EXPECT_EQ(host.Errors().size(), 2u);
  EXPECT_EQ(Story(), "one\r\none\r\nfine");
}

}  // namespace
}  // namespace beresta
