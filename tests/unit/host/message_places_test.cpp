// Message places: each is counted; the host is called at one only while its
// flag says a round is due, and the flag is read again at every place.
#include "host/message_places.h"

#include <gtest/gtest.h>

#include <atomic>

#include "host/headless_host.h"

namespace beresta {
namespace {

// A host whose rounds come due when the test says, as the window's clock.
class ClockedHost : public HeadlessHost {
 public:
  void ProcessMessages() override {
    ++calls;
    due.store(due_again);
  }
  const std::atomic<bool>& MessagesDue() const override { return due; }
  std::atomic<bool> due{false};
  bool due_again = false;
  int calls = 0;
};

TEST(MessagePlacesTest, ModelThatHandlesMessagesItselfIsCalledAtEveryPlace) {
  class CountingHost : public HeadlessHost {
   public:
    void ProcessMessages() override { ++calls; }
    int calls = 0;
  } counting;
  MessagePlaces places(counting);
  places.Make();
  places.Make(3);
  places.Make(0);
  EXPECT_EQ(counting.calls, 4);
  EXPECT_EQ(places.Made(), 4u);
  EXPECT_FALSE(places.Skip(2));  // a round is due: the caller makes them
  EXPECT_TRUE(places.Skip(0));   // none to stand for
  EXPECT_EQ(places.Made(), 4u);
}

TEST(MessagePlacesTest, IdleModelIsCalledOnlyWhileAHookIsSet) {
  HeadlessHost plain;
  plain.SetIdleWithoutHook();
  MessagePlaces places(plain);
  EXPECT_TRUE(places.Skip(5));
  places.Make(2);
  EXPECT_EQ(places.Made(), 7u);
  int calls = 0;
  plain.SetMessageHook([&] { ++calls; });
  EXPECT_FALSE(places.Skip(1));
  places.Make(2);
  EXPECT_EQ(calls, 2);
  // A hook that goes at the first of three places: the others see it gone.
  plain.SetMessageHook([&] {
    calls += 10;
    plain.SetMessageHook(nullptr);
  });
  places.Make(3);
  EXPECT_EQ(calls, 12);
  EXPECT_EQ(places.Made(), 12u);
}

TEST(MessagePlacesTest, FlagIsReadAtEachPlace) {
  ClockedHost host;
  MessagePlaces places(host);
  places.Make(4);  // no round due
  EXPECT_EQ(host.calls, 0);
  host.due = true;  // one round due: taken at the first place only
  places.Make(4);
  EXPECT_EQ(host.calls, 1);
  host.due = true;
  host.due_again = true;  // every round leaves the next due
  places.Make(3);
  EXPECT_EQ(host.calls, 4);
  EXPECT_EQ(places.Made(), 11u);
}

}  // namespace
}  // namespace beresta
