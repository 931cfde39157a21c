#include "cli/coverage.h"

#include <filesystem>
#include <ostream>
#include <sstream>

#include "base/quest_error.h"
#include "base/text.h"
#include "host/atomic_file.h"

namespace beresta {

QuestCoverage::QuestCoverage(const QuestSource& source)
    : shown_path_(source.path),
      counted_(source.lines.size(), false),
      runs_(source.lines.size(), 0) {
  std::error_code ec;
  path_ = std::filesystem::absolute(source.path, ec).lexically_normal().string();
  if (ec) path_ = source.path;
  for (std::size_t n = 0; n < source.lines.size(); ++n) {
    if (source.lines[n].size() > kLongestLine) {
      counted_[n] = true;  // it runs (to its error) like any other
      continue;
    }
    tokens toks;
    TokenizeText(source.lines[n], toks);
    counted_[n] = !toks.empty() && !IsLabelLine(toks) && !Trim(source.lines[n]).empty();
  }
  ForEachStatement(source, [this](const StatementSite& site) {
    if (site.statement->word != "if" || site.statement->args.size() != 3) return;
    ifs_of_line_.emplace(site.line, ifs_.size());
    ifs_.push_back({site.line, site.statement->args});
  });
}

void QuestCoverage::LineRun(std::size_t line_index) {
  if (line_index < runs_.size()) ++runs_[line_index];
}

void QuestCoverage::IfRun(std::size_t line_index, const std::vector<std::string>& args,
                          bool holds) {
  // The if of the line with these parts (the same text twice on a line
  // counts as the first).
  const auto [first, last] = ifs_of_line_.equal_range(line_index);
  for (auto it = first; it != last; ++it) {
    If& i = ifs_[it->second];
    if (i.args != args) continue;
    i.ran = true;
    ++i.taken[holds ? 0 : 1];
    return;
  }
}

void QuestCoverage::Add(const QuestCoverage& other) {
  if (other.runs_.size() != runs_.size() || other.ifs_.size() != ifs_.size()) return;
  for (std::size_t n = 0; n < runs_.size(); ++n) runs_[n] += other.runs_[n];
  for (std::size_t k = 0; k < ifs_.size(); ++k) {
    ifs_[k].ran |= other.ifs_[k].ran;
    ifs_[k].taken[0] += other.ifs_[k].taken[0];
    ifs_[k].taken[1] += other.ifs_[k].taken[1];
  }
}

void QuestCoverage::WriteLcov(std::ostream& out) const {
  out << "TN:\nSF:" << path_ << "\n";
  std::size_t found = 0, hit = 0, branches = 0, branches_hit = 0;
  std::size_t block = 0, block_line = SIZE_MAX;
  for (const If& i : ifs_) {
    block = i.line == block_line ? block + 1 : 0;
    block_line = i.line;
    for (int b = 0; b < 2; ++b) {
      out << "BRDA:" << i.line + 1 << "," << block << "," << b << ",";
      if (i.ran)
        out << i.taken[b];
      else
        out << "-";
      out << "\n";
      ++branches;
      if (i.taken[b] > 0) ++branches_hit;
    }
  }
  out << "BRF:" << branches << "\nBRH:" << branches_hit << "\n";
  for (std::size_t n = 0; n < runs_.size(); ++n) {
    if (!counted_[n]) continue;
    out << "DA:" << n + 1 << "," << runs_[n] << "\n";
    ++found;
    if (runs_[n] > 0) ++hit;
  }
  out << "LF:" << found << "\nLH:" << hit << "\nend_of_record\n";
}

void QuestCoverage::WriteNeverRun(std::ostream& out, Language language) const {
  const std::string_view never_run = MessageText(Message::kNeverRun, language);
  for (std::size_t n = 0; n < runs_.size(); ++n)
    if (counted_[n] && runs_[n] == 0)
      out << shown_path_ << ":" << n + 1 << ": " << never_run << "\n";
}

std::string WriteCoverage(const std::vector<const QuestCoverage*>& quests, const std::string& file,
                          std::ostream& out, Language language) {
  if (file == "-") {
    for (const QuestCoverage* q : quests) q->WriteNeverRun(out, language);
    return {};
  }
  std::ostringstream text;
  for (const QuestCoverage* q : quests) q->WriteLcov(text);
  return WriteFileAtomically(file, text.str(), language);
}

QuestCoverage* CoverageSet::For(const std::string& quest_path) {
  auto it = quests_.find(quest_path);
  if (it != quests_.end()) return &it->second;
  try {
    return &quests_.emplace(quest_path, QuestCoverage(ReadQuestSource(quest_path))).first->second;
  } catch (const QuestError&) {
    return nullptr;
  }
}

std::string CoverageSet::Write(const std::string& file, std::ostream& out,
                               Language language) const {
  std::vector<const QuestCoverage*> list;
  for (const auto& [path, q] : quests_) list.push_back(&q);
  return WriteCoverage(list, file, out, language);
}

}  // namespace beresta
