// The test a run makes where messages are processed: a host is only skipped
// when it has said that there is nothing to do there.
#include <gtest/gtest.h>

#include "host/headless_host.h"

namespace beresta {
namespace {

class CountingHost : public HeadlessHost {
 public:
  void ProcessMessages() override { ++calls; }
  int calls = 0;
};

TEST(MessagePumpTest, SkipsOnlyAnIdleModelWithoutAHook) {
  // A model that handles messages itself is always called.
  CountingHost counting;
  counting.PumpMessages();
  EXPECT_EQ(counting.calls, 1);

  HeadlessHost plain;
  int calls = 0;
  plain.SetMessageHook([&] { ++calls; });
  plain.PumpMessages();
  EXPECT_EQ(calls, 1);
  plain.SetIdleWithoutHook();
  plain.PumpMessages();  // a hook is set: still called
  EXPECT_EQ(calls, 2);
  plain.SetMessageHook(nullptr);
  plain.PumpMessages();
  plain.SetMessageHook([&] { calls += 10; });
  plain.PumpMessages();
  EXPECT_EQ(calls, 12);
}

}  // namespace
}  // namespace beresta
