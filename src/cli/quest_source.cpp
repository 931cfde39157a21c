#include "cli/quest_source.h"

#include "base/quest_error.h"
#include "base/text.h"
#include "runtime/compiled_line.h"
#include "runtime/quest_file.h"

namespace beresta {
namespace {

// Deeper if nesting is no quest anyone writes; the walk stops there rather
// than recurse without bound on a crafted line.
constexpr int kDeepestBranch = 200;

// The statements of an if branch, cut as the executor cuts them.
tokens BranchStatements(const std::string& branch) {
  tokens toks;
  TokenizeText(branch, toks);
  return CutBranch(toks);
}

class Walker {
 public:
  Walker(const std::function<void(const StatementSite&)>& visit) : visit_(visit) {}

  void Line(std::size_t index, const std::string& text) {
    tokens line_tokens;
    TokenizeText(text, line_tokens);
    if (line_tokens.empty()) return;
    line_tokens[0] = Trim(line_tokens[0]);
    const char* stop = nullptr;
    for (const std::string& statement : CutStatements(line_tokens))
      Statement(index, statement, 0, stop);
  }

 private:
  // Visits the statement; `stop` becomes "end" or "goto" after one of them
  // (each ends the line's statements), unless an earlier one set it.
  void Statement(std::size_t line, const std::string& text, int depth, const char*& stop) {
    tokens toks;
    TokenizeText(text, toks);
    if (toks.empty()) return;
    const tokens as_cut = toks;
    tokens building = toks;
    const beresta::Statement st = BuildStatement(building);
    visit_({line, depth, &as_cut, &st, stop});
    if (st.word == "if" && st.args.size() == 3 && depth < kDeepestBranch) {
      for (const std::string* branch : {&st.args[1], &st.args[2]}) {
        const char* branch_stop = nullptr;
        for (const std::string& s : BranchStatements(*branch))
          Statement(line, s, depth + 1, branch_stop);
      }
    }
    if (!stop && st.is_end) stop = "end";
    if (!stop && st.word == "goto") stop = "goto";
  }

  const std::function<void(const StatementSite&)>& visit_;
};

}  // namespace

QuestSource QuestSourceFromBytes(std::string path, std::string bytes) {
  QuestSource source;
  source.path = std::move(path);
  source.bytes = std::move(bytes);
  source.lines = SplitQuestLines(source.bytes);
  source.bom = source.bytes.starts_with("\xEF\xBB\xBF");
  source.conversion = ConvertQuestLines(source.lines, QuestEncoding::kAuto);
  std::optional<std::size_t> location;
  for (std::size_t n = 0; n < source.lines.size(); ++n) {
    if (source.lines[n].size() <= kLongestLine) {
      tokens toks;
      TokenizeText(source.lines[n], toks);
      if (IsLabelLine(toks)) {
        source.labels.push_back({LabelName(toks), static_cast<std::int32_t>(n)});
        location = source.labels.size() - 1;
        if (const std::optional<std::string> key = JumpKey(source.labels.back().name))
          source.first_label_of_key.emplace(*key, *location);  // the first one stays
      }
    }
    source.location_of_line.push_back(location);
  }
  return source;
}

QuestSource ReadQuestSource(const std::string& path) {
  // The loader's own reading, with its bound and its refusal of what is no
  // regular file (a FIFO or a device it would wait on or read without end).
  return QuestSourceFromBytes(path, ReadQuestFile(path));
}

std::optional<std::string> JumpKey(const std::string& name) {
  std::optional<std::string> key = FixedLabelKey(name);
  if (key) *key = Trim(*key);
  return key;
}

std::optional<std::size_t> FindLabel(const QuestSource& source, const std::string& key) {
  const auto it = source.first_label_of_key.find(key);
  if (it == source.first_label_of_key.end()) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> FindLabelByWalk(const QuestSource& source, const std::string& key) {
  for (std::size_t i = 0; i < source.labels.size(); ++i)
    if (JumpKey(source.labels[i].name) == key) return i;
  return std::nullopt;
}

void ForEachStatement(const QuestSource& source,
                      const std::function<void(const StatementSite&)>& visit) {
  Walker walker(visit);
  for (std::size_t n = 0; n < source.lines.size(); ++n)
    if (source.lines[n].size() <= kLongestLine) walker.Line(n, source.lines[n]);
}

}  // namespace beresta
