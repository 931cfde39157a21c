// beresta-cli map: the moves of a quest as a graph.
#include "cli/quest_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/quest_bytes.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;

// Checks the graph text that QuestMapDot builds from quest bytes, then the RunMap command that
// turns a quest file into SVG through Graphviz. Locations become nodes L0, L1 and so on in quest
// order. A link is a labelled edge, a goto a dashed one and a proc a dotted one; a computed target
// leads to "unknown" and an absent one to a "missing" node.
TEST(QuestMap, EachKindOfMoveHasItsEdge) {
  const std::string dot = QuestMapDot(QuestSourceFromBytes(
      "q.qst",
      QuestBytes({"goto start", ":start", "btn hall, В зал\\вниз", "btn hall, В зал\\вниз",
                  "goto Hall", "proc sub", "btn room#n$, Куда-то", "goto nowhere",
                  "if a=1 then proc sub else goto nowhere", ":hall", "end", ":sub", "end"})));
  // "goto Hall" has to reach ":hall", so names match whatever their case. The single backslash of
  // the caption is doubled in the graph text, where a backslash starts an escape.
  for (const char* part : {
           "prologue [label=\"(prologue)\"",
           "L0 [label=\"start\"]",
           "L1 [label=\"hall\"]",
           "prologue -> L0 [style=dashed]",
           "L0 -> L1 [label=\"В зал\\\\вниз\"]",
           "L0 -> L1 [style=dashed]",
           "L0 -> L2 [style=dotted]",
           "L0 -> unknown [label=\"Куда-то\"]",
           "unknown [label=\"?\"",
           "missing0 [label=\"nowhere\", color=red",
           "L0 -> missing0 [style=dashed]",
       })
    EXPECT_NE(dot.find(part), std::string::npos) << part << "\n" << dot;
  // A move written twice is one edge.
  const std::string edge = "L0 -> L1 [label=";
  // First and last match at one position mean exactly one match. The label in the pattern keeps
  // the dashed goto edge out of the count.
  EXPECT_EQ(dot.find(edge), dot.rfind(edge)) << dot;
  EXPECT_TRUE(dot.starts_with("digraph quest {\n"));
}

TEST(QuestMap, SvgIsRenderedByDot) {
  // The shell returns a non-zero status when it finds no dot program, and the test is then skipped
  // rather than failed.
  if (std::system("command -v dot >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Graphviz is not installed";
  const std::string dir = testing::TempDir() + "/map-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string quest = dir + "/q.qst", svg = dir + "/q.svg";
  std::ofstream(quest, std::ios::binary) << QuestBytes({":a", "btn b, Дальше", ":b", "goto a"});
  std::ostringstream out, err;
  ASSERT_EQ(RunMap({quest, "--svg", svg}, out, err), 0) << err.str();
  std::ifstream in(svg);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<svg"), std::string::npos);
  EXPECT_NE(text.str().find("Дальше"), std::string::npos);
  // A missing quest gives 1, a command without arguments 2.
  EXPECT_EQ(RunMap({dir + "/missing.qst"}, out, err), 1);
  EXPECT_EQ(RunMap({}, out, err), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace beresta
