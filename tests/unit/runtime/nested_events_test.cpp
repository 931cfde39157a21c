// A click, a load or a restore handled at a message place replaces, under the
// run that was cut there, what that run may still read: its link record, its
// script line, the label table, the forms it holds, the variables' slots (a
// perkill in the clicked location). Each case runs a few
// lines, handles the event at one place of one run of a script line, and
// checks what the run did after it, on the fast and on the plain engine.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/run_observer.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::Lines;

enum class Event { kClick, kLoad, kRestore };

struct NestedCase {
  const char* name;
  std::vector<std::string> quest;
  // Where: the place-th place (from 1) of the run-th run (from 1) of a line.
  std::size_t line;
  int run;
  int place;
  Event event;
  // The click's target, or the quest that is loaded or whose state is
  // restored.
  std::vector<std::string> other;
  std::string expected;
  bool with_variables = false;  // the variables after the story
};

std::ostream& operator<<(std::ostream& out, const NestedCase& c) {
  return out << c.name;
}

// Counts the runs of one script line and the places made in them.
class PlaceCounter : public RunObserver {
 public:
  explicit PlaceCounter(std::size_t line) : line_(line) {}
  void LineRun(std::size_t line_index) override {
    in_line_ = line_index == line_;
    if (in_line_) {
      ++runs_;
      places_ = 0;
    }
  }
  void IfRun(std::size_t, const std::vector<std::string>&, bool) override {}
  // At a place: whether it is the one wanted.
  bool Arrived(int run, int place) { return in_line_ && runs_ == run && ++places_ == place; }

 private:
  std::size_t line_;
  bool in_line_ = false;
  int runs_ = 0;
  int places_ = 0;
};

std::string Play(const NestedCase& c, bool fast) {
  // The restored state: the other quest as loaded on an engine of its own.
  HeadlessHost saved_host;
  Engine saved(saved_host, EngineOptions{.fast_paths = fast});
  saved.LoadQuestText(Lines(c.other), "saved.qst");
  const HostState saved_window = saved_host.CaptureState();
  const EngineState saved_tables{saved.quest_name(), saved.script_lines(), saved.room_table(),
                                 saved.variable_table(), saved.inventory_table()};

  HeadlessHost host;
  Engine engine(host, EngineOptions{.fast_paths = fast});
  PlaceCounter counter(c.line);
  engine.SetObserver(&counter);
  bool handled = false;
  host.SetMessageHook([&] {
    if (handled || !counter.Arrived(c.run, c.place)) return;
    handled = true;
    switch (c.event) {
      case Event::kClick:
        engine.ClickLink(c.other.front());
        break;
      case Event::kLoad:
        engine.LoadQuestText(Lines(c.other), "other.qst");
        break;
      case Event::kRestore:
        engine.ReplaceState(saved_tables);
        host.RestoreState(saved_window);
        break;
    }
  });
  engine.LoadQuestText(Lines(c.quest), "test.qst");
  engine.SetObserver(nullptr);
  host.SetMessageHook(nullptr);

  std::ostringstream out;
  if (!handled) out << "[not handled] ";
  // The story without its first line (the pane's own) and its breaks.
  std::string story = host.StoryText();
  story = story.substr(std::min(story.size(), std::string("Memo2\r\n").size()));
  for (char& ch : story)
    if (ch == '\r' || ch == '\n') ch = '|';
  out << story;
  for (const TLink& link : host.LinkList())
    out << " ["
        << host.StoryText().substr(static_cast<std::size_t>(link.LinkStart),
                                   static_cast<std::size_t>(link.LinkLength - 1))
        << "->" << link.LinkTarget << "]";
  if (c.with_variables)
    for (const variable& v : engine.variable_table()) out << " " << v.name << "=" << v.value.Text();
  for (std::size_t i = 0; i < host.Errors().size(); ++i) {
    const ErrorPlace& place = host.ErrorPlaces()[i];
    out << " {" << host.Errors()[i] << " @" << place.file << ":"
        << (place.line ? std::to_string(*place.line) : "-") << " " << place.location << " '"
        << place.statement << "'}";
  }
  return out.str();
}

class NestedEventTest : public ::testing::TestWithParam<NestedCase> {};

TEST_P(NestedEventTest, TheRunGoesOnFromWhatStandsAfterIt) {
  const NestedCase& c = GetParam();
  EXPECT_EQ(Play(c, true), c.expected) << "fast paths";
  EXPECT_EQ(Play(c, false), c.expected) << "plain";
}

// clang-format off
const NestedCase kCases[] = {
    // The button's record was appended to the list that the click emptied or
    // the restore replaced: the links that stand now stay as they were made.
    {"ClickWhileAButtonSubstitutesItsCaption",
     {"btn a, go #%x$", "pln after", "end", ":b", "pln in b", "btn c, go c", "end"},
     0, 1, 3, Event::kClick, {"b"},
     "in b||go c||go ||after [go c->c]"},
    {"ClickWhileAButtonSubstitutesItsTarget",
     {"btn #%x$a, go", "pln after", "end", ":b", "pln in b", "btn c, go c", "end"},
     0, 1, 3, Event::kClick, {"b"},
     "in b||go c||go||after [go c->c]"},
    {"RestoreWhileAButtonSubstitutesItsCaption",
     {"btn a, go #%x$", "pln after", "end"},
     0, 1, 3, Event::kRestore, {"pln saved", "btn z, go z", "end"},
     "saved||go z||go ||go z [go z->z] [go z->z]"},
    // An error names its statement from the line's text, which a replaced
    // script no longer holds (the second run never comes: no event).
    {"LoadBeforeAStatementRaisesItsError",
     {"pln first", "inv+ 99999999999, thing", "pln after"},
     1, 1, 3, Event::kLoad, {"pln other"},
     "first||other {'99999999999' is not a valid integer value. @other.qst:2  ''}"},
    {"RestoreBeforeAStatementRaisesItsError",
     {"pln first", "inv+ 99999999999, thing", "pln after"},
     1, 1, 3, Event::kRestore, {"pln saved"},
     "saved {'99999999999' is not a valid integer value. @saved.qst:2  ''}"},
    {"NoEventBeforeAStatementRaisesItsError",
     {"pln first", "inv+ 99999999999, thing", "pln after"},
     1, 2, 1, Event::kLoad, {"pln other"},
     "[not handled] first {'99999999999' is not a valid integer value. @test.qst:2  "
     "'inv+ 99999999999, thing'}"},
    // A goto's search through labels with groups goes on through the table
    // that replaced the one it began in.
    {"LoadWhileAGotoSubstitutesALabel",
     {"instr x=1", "goto t", ":g#x$", "pln old g", ":h#x$", ":t", "pln old t"},
     1, 1, 6, Event::kLoad,
     {"pln other", "end", ":a", ":b", ":c", "pln new c", "end", ":t", "pln new t"},
     "other||new t"},
    {"RestoreWhileAGotoSubstitutesALabel",
     {"instr x=1", "goto t", ":g#x$", "pln old g", ":h#x$", ":t", "pln old t"},
     1, 1, 6, Event::kRestore,
     {"pln saved", "end", ":a", ":b", ":c", "pln new c", "end", ":t", "pln new t"},
     "saved||new t"},
    // The kept forms of a line, of its if's branch and condition and of its
    // substituted texts are read on after their caches were emptied.
    {"LoadInTheMiddleOfAKeptLine",
     {"i=0", ":l", "i=i+1", "pln a#%x$&pln b#i$", "if i<3 then goto l", "end"},
     3, 3, 2, Event::kLoad, {"pln other"},
     "a||b1||a||b2||other||a||b3"},
    {"LoadInTheMiddleOfAKeptBranch",
     {"i=0", ":l", "i=i+1", "if i<4 then pln a#%x$&pln b#i$&goto l", "end"},
     3, 3, 3, Event::kLoad, {"pln other"},
     "a||b1||a||b2||other||a||b3"},
    {"LoadInTheMiddleOfAKeptCondition",
     {"i=0", ":l", "i=i+1", "if #%x$i<4 and i>0 then goto l", "pln done #i$", "end"},
     3, 3, 2, Event::kLoad, {"pln other"},
     "other"},
    {"LoadInTheMiddleOfAKeptSubstitution",
     {"i=0", ":l", "i=i+1", "pln #%x$#i$ and #i$", "if i<3 then goto l", "end"},
     3, 3, 2, Event::kLoad, {"pln other"},
     "1 and 1||2 and 2||other||3 and 3"},
    // The slot an assignment found its variable at belongs to the table that
    // perkill emptied in the clicked location.
    {"PerkillWhileAnAssignmentSubstitutesItsName",
     {"i=0", "b=7", ":l", "v#%x$=i+10", "i=i+1", "if i<3 then goto l", "end",
      ":k", "perkill", "w=5", "end"},
     3, 3, 2, Event::kClick, {"k"},
     " w=5 i=3 v=12 previous_loc=l current_loc=l count_l=2", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, NestedEventTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NestedCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace beresta
