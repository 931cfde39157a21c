// A condition whose sides are short is evaluated without allocating, once
// its form is kept: the form, the slots of its names and the variables its
// words create are made at the first run, nothing at the ones after. Its own
// program, because it replaces the global allocation functions to count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "allocation_watch.h"
#include "expressions/conditions.h"
#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};

struct ShortCase {
  const char* condition;
  bool holds;
};
void PrintTo(const ShortCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.condition));
}

class ConditionMemory : public testing::TestWithParam<ShortCase> {};

TEST_P(ConditionMemory, ShortSidesAllocateNothingOnceKept) {
  using beresta::EngineTestAccess;
  beresta::HeadlessHost host;
  beresta::Engine engine(host);
  beresta::VariableStore& variables = EngineTestAccess::variables(engine);
  variables.SetVariable("a", beresta::Value::Integer(7), false);
  variables.SetVariable("b", beresta::Value::Integer(12), false);
  variables.SetVariable("i", beresta::Value::Integer(100000), false);
  variables.SetVariable("s", beresta::Value::String("abc"), true);
  variables.SetVariable("\xE8\xEC\xFF", beresta::Value::String("\xC8\xE2\xE0\xED"), true);
  beresta::Conditions& conditions = EngineTestAccess::conditions(engine);
  const std::string text = GetParam().condition;
  std::shared_ptr<const beresta::ConditionForm> kept;
  ASSERT_EQ(conditions.EvalCondition(text, kept), GetParam().holds);  // makes what it keeps

  allocations = 0;
  counting = true;
  bool all = true;
  for (int n = 0; n < 100; ++n)
    all = conditions.EvalCondition(text, kept) == GetParam().holds && all;
  counting = false;
  EXPECT_TRUE(all);
  EXPECT_EQ(allocations.load(), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConditionMemory,
    testing::Values(ShortCase{"a = 7 and b>a or not s = abd and i>0", true}, ShortCase{"a=7", true},
                    ShortCase{"b >= 100", true}, ShortCase{"s<>abc", false},
                    ShortCase{"not lamp and a = 7", true},
                    // Cyrillic names in either case; a word on the right is a
                    // name too (Иван is a new 0).
                    ShortCase{"\xC8\xCC\xDF = \xC8\xE2\xE0\xED", false},
                    ShortCase{"%\xE8\xEC\xFF = \xE8\xE2\xE0\xED", false},
                    // Empty sides, blanks only, trailing connectives.
                    ShortCase{"a =", false}, ShortCase{" = ", true}, ShortCase{"a = 7 or", true},
                    ShortCase{"a = 8 and", false}, ShortCase{"", true},
                    // A side of several words (its blank is a name too, made
                    // 0), a number with a fraction.
                    ShortCase{"a b = 7 12", true}, ShortCase{"1.5 < 2", true}));

}  // namespace

void WatchAllocation(std::size_t) {
  if (counting.load()) ++allocations;
}
