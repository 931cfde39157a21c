/*
 * Draws a quest's locations and moves as a Graphviz graph and can have dot render it. MapBuilder
 * walks the statements once, turning each goto, proc and btn into an edge and noting which special
 * nodes the edges need, and then writes the nodes and the edges. RunMap prints that text or hands
 * it to RenderSvg, which works on temporary files so that a failed run leaves an earlier SVG as it
 * was.
 */
#include "cli/quest_map.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "base/quest_error.h"
#include "cli/terminal_text.h"

// POSIX leaves this declaration to the program; it passes the caller's environment on to dot.
extern char** environ;

namespace beresta {
namespace {

// A DOT string literal of quest text.
std::string DotText(const std::string& bytes) {
  std::string text = "\"";
  for (char c : TerminalText(bytes)) {
    // Unescaped, a quote would end the literal and a backslash would start a DOT escape: a"b
    // becomes "a\"b".
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

class MapBuilder {
 public:
  explicit MapBuilder(const QuestSource& source) : source_(source) {}

  // The edges are gathered first, because only they tell whether the prologue, unknown and missing
  // nodes are needed.
  std::string Build() {
    ForEachStatement(source_, [this](const StatementSite& site) {
      const Statement& st = *site.statement;
      if (st.word == "goto" || st.word == "proc" || st.word == "btn")
        Edge(site.line, st.word, st.args[0], st.word == "btn" ? st.args[1] : std::string());
    });
    std::ostringstream dot;
    dot << "digraph quest {\n  node [shape=box, style=rounded];\n";
    if (uses_prologue_) dot << "  prologue [label=\"(prologue)\", shape=plaintext];\n";
    // Nodes are named by index, so two labels with the same or odd names cannot clash.
    for (std::size_t i = 0; i < source_.labels.size(); ++i)
      dot << "  L" << i << " [label=" << DotText(source_.labels[i].name) << "];\n";
    if (uses_unknown_) dot << "  unknown [label=\"?\", shape=circle];\n";
    for (const auto& [key, id] : missing_)
      dot << "  " << id << " [label=" << DotText(missing_names_[id])
          << ", color=red, fontcolor=red, style=dashed];\n";
    for (const std::string& edge : edges_) dot << "  " << edge << ";\n";
    dot << "}\n";
    return dot.str();
  }

 private:
  // A line outside any location starts from the prologue node. Links are solid and captioned, goto
  // is dashed and proc dotted.
  void Edge(std::size_t line, const std::string& kind, const std::string& target,
            const std::string& caption) {
    std::string from;
    if (const auto loc = source_.location_of_line[line]) {
      from = "L" + std::to_string(*loc);
    } else {
      from = "prologue";
      uses_prologue_ = true;
    }
    std::string edge = from + " -> " + Target(target);
    if (kind == "btn")
      edge += " [label=" + DotText(caption) + "]";
    else
      edge += kind == "goto" ? " [style=dashed]" : " [style=dotted]";
    // Compares the whole edge text: a repeated goto between two locations is drawn once, while a
    // btn beside it stays. The vector keeps the order of first appearance, which the set would
    // lose.
    if (seen_.insert(edge).second) edges_.push_back(edge);
  }

  std::string Target(const std::string& target) {
    const std::optional<std::string> key = JumpKey(target);
    // Targets without a jump key share one "?" node.
    if (!key) {
      uses_unknown_ = true;
      return "unknown";
    }
    if (const auto label = FindLabel(source_, *key)) return "L" + std::to_string(*label);
    // The size is read before the insertion, so the first missing target becomes missing0. A key
    // met again keeps its old id, and its label stays the spelling of the first use.
    auto [it, added] = missing_.emplace(*key, "missing" + std::to_string(missing_.size()));
    if (added) missing_names_[it->second] = target;
    return it->second;
  }

  const QuestSource& source_;
  bool uses_prologue_ = false;
  bool uses_unknown_ = false;
  std::map<std::string, std::string> missing_;        // key, node id
  std::map<std::string, std::string> missing_names_;  // node id, target as written
  std::set<std::string> seen_;
  std::vector<std::string> edges_;
};

// Runs dot on the DOT text into a temporary file beside the target, which
// takes the target's name only when dot succeeded.
bool RenderSvg(const std::string& dot_text, const std::string& svg_file, std::ostream& err) {
  const std::string dot_file = svg_file + ".dot.tmp", svg_tmp = svg_file + ".tmp";
  {
    std::ofstream f(dot_file, std::ios::binary);
    f << dot_text;
    if (!f.flush()) {
      err << "beresta-cli map: cannot write " << dot_file << "\n";
      return false;
    }
  }
  // The arguments go to dot without a shell, so spaces or quotes in file names need no escaping.
  const char* argv[] = {"dot", "-Tsvg", "-o", svg_tmp.c_str(), dot_file.c_str(), nullptr};
  pid_t pid;
  int status = -1;
  const int rc = posix_spawnp(&pid, "dot", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc == 0) waitpid(pid, &status, 0);
  std::error_code ec;
  // Only after the wait, since dot reads this file while it runs.
  std::filesystem::remove(dot_file, ec);
  // A program that cannot be started may show up as an error of posix_spawnp or as a child's exit
  // status 127, so both are tested.
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    err << "beresta-cli map: Graphviz's dot is not installed (tools/setup.sh installs it)\n";
    std::filesystem::remove(svg_tmp, ec);
    return false;
  }
  if (WEXITSTATUS(status) != 0) {
    err << "beresta-cli map: dot failed\n";
    std::filesystem::remove(svg_tmp, ec);
    return false;
  }
  std::filesystem::rename(svg_tmp, svg_file, ec);
  if (ec) err << "beresta-cli map: cannot write " << svg_file << ": " << ec.message() << "\n";
  return !ec;
}

}  // namespace

std::string QuestMapDot(const QuestSource& source) {
  return MapBuilder(source).Build();
}

// Returns 2 for bad arguments, such as --svg without a file or a second quest, and 1 when reading
// or rendering fails.
int RunMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string quest, svg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--svg" && i + 1 < args.size())
      svg = args[++i];
    else if (quest.empty() && !args[i].starts_with("--"))
      quest = args[i];
    else {
      err << "beresta-cli map: usage: beresta-cli map QUEST [--svg FILE]\n";
      return 2;
    }
  }
  if (quest.empty()) {
    err << "beresta-cli map: usage: beresta-cli map QUEST [--svg FILE]\n";
    return 2;
  }
  std::string dot;
  try {
    dot = QuestMapDot(ReadQuestSource(quest));
  } catch (const QuestError& e) {
    err << "beresta-cli map: " << TerminalText(e.what()) << "\n";
    return 1;
  }
  if (svg.empty()) {
    out << dot;
    return 0;
  }
  return RenderSvg(dot, svg, err) ? 0 : 1;
}

}  // namespace beresta
