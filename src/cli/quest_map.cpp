#include "cli/quest_map.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "base/limits.h"
#include "base/platform.h"
#include "base/quest_error.h"
#include "cli/terminal_text.h"
#include "host/atomic_file.h"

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
  MapBuilder(const QuestSource& source, Language language) : source_(source), language_(language) {}

  std::string Build() {
    ForEachStatement(source_, [this](const StatementSite& site) {
      const Statement& st = *site.statement;
      if (st.word == "goto" || st.word == "proc" || st.word == "btn")
        Edge(site.line, st.word, st.args[0], st.word == "btn" ? st.args[1] : std::string());
    });
    std::ostringstream dot;
    dot << "digraph quest {\n  node [shape=box, style=rounded];\n";
    if (uses_prologue_)
      dot << "  prologue [label=\"" << MessageText(Message::kMapPrologue, language_)
          << "\", shape=plaintext];\n";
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
  const Language language_;
  bool uses_prologue_ = false;
  bool uses_unknown_ = false;
  std::map<std::string, std::string> missing_;        // key, node id
  std::map<std::string, std::string> missing_names_;  // node id, target as written
  std::set<std::string> seen_;
  std::vector<std::string> edges_;
};

// Runs dot on the DOT text in a temporary file beside the target; the SVG
// it makes replaces the target only when dot succeeded, and no temporary
// file stays whatever fails.
bool RenderSvg(const std::string& dot_text, const std::string& svg_file, std::ostream& err,
               Language language) {
  const std::string dot_file = NewTemporaryName(svg_file), svg_tmp = NewTemporaryName(svg_file);
  std::string error = WriteFileAtomically(dot_file, dot_text, language);
  if (!error.empty()) {
    err << "beresta-cli map: " << error << "\n";
    return false;
  }
  int status = -1;
  const bool started = platform::RunProgram({"dot", "-Tsvg", "-o", svg_tmp, dot_file}, status);
  std::error_code ec;
  std::filesystem::remove(platform::FsPath(dot_file), ec);
  std::string svg;
  if (started && status == 0) error = ReadWholeFile(svg_tmp, limits::kSvgFileBytes, svg, language);
  std::filesystem::remove(platform::FsPath(svg_tmp), ec);
  if (!started) {
    err << "beresta-cli map: " << Say(Message::kMapNoDot, language) << "\n";
    return false;
  }
  if (status != 0) {
    err << "beresta-cli map: " << Say(Message::kMapDotFailed, language) << "\n";
    return false;
  }
  if (error.empty()) error = WriteFileAtomically(svg_file, svg, language);
  if (!error.empty())
    err << "beresta-cli map: " << Say(Message::kCannotWrite, language, {svg_file, error}) << "\n";
  return error.empty();
}

}  // namespace

std::string QuestMapDot(const QuestSource& source, Language language) {
  return MapBuilder(source, language).Build();
}

int RunMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           Language language) {
  std::string quest, svg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--svg" && i + 1 < args.size())
      svg = args[++i];
    else if (quest.empty() && !args[i].starts_with("--"))
      quest = args[i];
    else {
      err << "beresta-cli map: " << Say(Message::kMapUsage, language) << "\n";
      return 2;
    }
  }
  if (quest.empty()) {
    err << "beresta-cli map: " << Say(Message::kMapUsage, language) << "\n";
    return 2;
  }
  std::string dot;
  try {
    dot = QuestMapDot(ReadQuestSource(quest), language);
  } catch (const QuestError& e) {
    err << "beresta-cli map: " << TerminalText(e.what()) << "\n";
    return 1;
  }
  if (svg.empty()) {
    out << dot;
    return 0;
  }
  return RenderSvg(dot, svg, err, language) ? 0 : 1;
}

}  // namespace beresta
