// Coverage of a quest's lines by the games the author tools play: how often
// each script line ran and each if took either branch, written as an LCOV
// tracefile (genhtml draws it) or as a list of the lines never run.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "cli/quest_source.h"
#include "runtime/run_observer.h"

namespace beresta {

class QuestCoverage : public RunObserver {
 public:
  explicit QuestCoverage(const QuestSource& source);

  void LineRun(std::size_t line_index) override;
  void IfRun(std::size_t line_index, const std::vector<std::string>& args, bool holds) override;
  // Adds what another collection of the same quest counted.
  void Add(const QuestCoverage& other);

  // The lines that count: those with statements (no blank line, no label).
  bool Counted(std::size_t line_index) const { return counted_[line_index]; }
  std::uint64_t Runs(std::size_t line_index) const { return runs_[line_index]; }

  // One LCOV record of the quest: its counted lines and every if's branches.
  void WriteLcov(std::ostream& out) const;
  // "FILE:LINE: never run", a line each.
  void WriteNeverRun(std::ostream& out, Language language = Language::kEnglish) const;

 private:
  struct If {
    std::size_t line;
    std::vector<std::string> args;
    std::uint64_t taken[2] = {0, 0};  // then, else
    bool ran = false;
  };

  std::string path_;  // absolute, as genhtml finds the source
  std::string shown_path_;
  std::vector<bool> counted_;
  std::vector<std::uint64_t> runs_;
  std::vector<If> ifs_;  // in the order of the lines, and on a line in order
  std::multimap<std::size_t, std::size_t> ifs_of_line_;
};

// Coverage of the quests of several walkthroughs, by quest path.
class CoverageSet {
 public:
  // The collection of the quest at the path, made on first use; null when
  // the quest cannot be read.
  QuestCoverage* For(const std::string& quest_path);
  // Writes every quest's record: LCOV to the file, or with "-" the lines
  // never run to out. Empty on success, else the message.
  std::string Write(const std::string& file, std::ostream& out,
                    Language language = Language::kEnglish) const;

 private:
  std::map<std::string, QuestCoverage> quests_;
};

// Writes the records to the file atomically, or with "-" the lines never run
// to out; empty on success, else the message.
std::string WriteCoverage(const std::vector<const QuestCoverage*>& quests, const std::string& file,
                          std::ostream& out, Language language = Language::kEnglish);

}  // namespace beresta
