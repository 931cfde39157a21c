// A load handled at a message place replaces the script, the labels and
// every form kept from them while the run that was cut stands on them. At
// whichever place of a fast path it comes, the run goes on as the plain
// rules go on: the fast and the plain engine end in the same state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/headless_host.h"
#include "runtime/engine.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

std::string PlayWithLoadAt(bool fast, int place, const std::string& quest,
                           const std::string& other) {
  HeadlessHost host;
  Engine engine(host, EngineOptions{.fast_paths = fast});
  int places = 0;
  host.SetMessageHook([&] {
    if (++places == place) engine.LoadQuestText(other, "other.qst");
  });
  engine.LoadQuestText(quest, "test.qst");
  host.SetMessageHook(nullptr);
  std::ostringstream out;
  out << host.Story() << "\n" << host.Log() << "\n";
  for (const auto& range : host.BoldRanges()) out << range.start << "+" << range.length << " ";
  for (const TLink& link : host.LinkList())
    out << link.LinkStart << "+" << link.LinkLength << ":" << link.LinkTarget << " ";
  for (const variable& v : engine.variable_table())
    out << "\n" << v.name << (v.is_string ? "$=" : "=") << v.value.Text();
  for (const std::string& error : host.Errors()) out << "\nerror " << error;
  out << "\nlines " << engine.script_lines().size() << "\nplaces " << places;
  return out.str();
}

TEST(NestedLoadTest, LoadAtEveryPlaceOfAFastPathPlaysAsThePlainRules) {
  using testing_support::Lines;
  // Jumps through labels with groups and without, a counter's step, a
  // kept branch and substituted texts: each a fast path with places.
  const std::string quest =
      Lines({"instr lab=x", "i=0", "goto start", ":g#%lab$", "pln in g", "end", ":H#%lab$", "end",
             ":start", "i=i+1", "if i<3 then goto target else pln #i$ #%lab$ done", "end",
             ":target", "pln at target #count_target$", "goto start"});
  const std::string other =
      Lines({":gx", "pln other gx", "end", ":target", "pln other target", "i=i+5", "goto gx"});
  const std::string plain_none = PlayWithLoadAt(false, 0, quest, other);
  ASSERT_EQ(PlayWithLoadAt(true, 0, quest, other), plain_none);
  // Every place the run makes, and one past them.
  const auto at = plain_none.rfind("places ");
  const int total = std::stoi(plain_none.substr(at + 7));
  ASSERT_GT(total, 40);
  for (int place = 1; place <= total + 1; ++place)
    ASSERT_EQ(PlayWithLoadAt(true, place, quest, other), PlayWithLoadAt(false, place, quest, other))
        << "load at place " << place;
}

}  // namespace
}  // namespace beresta
