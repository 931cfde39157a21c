// beresta-cli map: the moves of a quest as a graph.
#include "cli/quest_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/quest_bytes.h"
#include "support/scratch_dir.h"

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
  if (std::system("command -v dot >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Graphviz is not installed";
  const testing_support::ScratchDir scratch("map");
  const std::string dir = scratch.string();
  const std::string quest = dir + "/q.qst", svg = dir + "/q.svg";
  std::ofstream(quest, std::ios::binary) << QuestBytes({":a", "btn b, Дальше", ":b", "goto a"});
  std::ostringstream out, err;
  ASSERT_EQ(RunMap({quest, "--svg", svg}, out, err), 0) << err.str();
  std::ifstream in(svg);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<svg"), std::string::npos);
  EXPECT_NE(text.str().find("Дальше"), std::string::npos);
  EXPECT_EQ(RunMap({dir + "/missing.qst"}, out, err), 1);
  EXPECT_EQ(RunMap({}, out, err), 2);
}

// No temporary file stays beside the target whatever fails: dot failing,
// dot missing, a target that may not be replaced.
TEST(QuestMap, AFailedSvgLeavesNoTemporaryFile) {
  namespace fs = std::filesystem;
  const testing_support::ScratchDir scratch("map-fail");
  const fs::path dir = scratch.path();
  const fs::path bin = dir / "bin", out_dir = dir / "out";
  fs::create_directories(bin);
  fs::create_directories(out_dir);
  const std::string quest = (dir / "q.qst").string();
  std::ofstream(quest, std::ios::binary) << QuestBytes({":a", "goto a"});
  std::ofstream(bin / "dot") << "#!/bin/sh\necho broken >&2\nexit 3\n";
  fs::permissions(bin / "dot", fs::perms::owner_all);
  fs::create_directories(out_dir / "folder.svg");
  fs::create_symlink("/dev/null", out_dir / "null.svg");
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const struct {
    std::string path_variable, target, message;
  } cases[] = {
      {bin.string(), "q.svg", "dot failed"},
      {(dir / "nowhere").string(), "q.svg", "Graphviz's dot is not installed"},
      {saved_path, "folder.svg", "it is a folder"},
      {saved_path, "null.svg", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    ::setenv("PATH", c.path_variable.c_str(), 1);
    std::ostringstream out, err;
    EXPECT_EQ(RunMap({quest, "--svg", (out_dir / c.target).string()}, out, err), 1);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.target << ": " << err.str();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.svg", "null.svg"})) << c.target;
  }
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_TRUE(fs::is_symlink(out_dir / "null.svg"));
}

}  // namespace
}  // namespace beresta
