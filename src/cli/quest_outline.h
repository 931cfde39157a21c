// What an editor shows of a quest: where each label, jump, variable, item
// and statement word stands on its line, found without running anything.
// Positions are byte columns of the Windows-1251 lines the loader reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/check.h"
#include "cli/quest_source.h"

namespace beresta {

struct TextRange {
  std::size_t line = 0;  // 0-based
  std::size_t begin = 0, end = 0;
  bool Contains(std::size_t at_line, std::size_t column) const {
    return line == at_line && begin <= column && column <= end;
  }
};

struct LabelSite {
  std::string name;                // as written
  std::optional<std::string> key;  // nothing for a name with a group
  TextRange name_range;
  std::size_t last_line = 0;  // the location's last line
};

struct JumpSite {
  std::string kind;  // "goto", "proc" or "btn"
  std::string target;
  std::optional<std::string> key;  // nothing for a target with a group
  TextRange range;                 // the target's words
};

struct NameSite {
  std::string name;  // as written, trimmed
  std::string key;   // as variables are found
  TextRange range;
  bool stored = false;  // else read
};

struct ItemSite {
  std::string name;
  TextRange range;
};

enum class TokenRole {
  kKeyword,   // statement words; then, else, and, or, not
  kLabel,     // a label's name or a jump's target
  kGroup,     // the "#" and "$" around a group
  kVariable,  // a name inside a group, in a condition or an assignment
  kString,    // quoted text, its quotes included
  kNumber,
  kItem,
};

struct ColouredSpan {
  TextRange range;
  TokenRole role;
  bool declaration = false;  // a label's own name, a variable stored
};

struct QuestOutline {
  std::vector<LabelSite> labels;  // in file order, as source.labels
  std::vector<JumpSite> jumps;
  std::vector<NameSite> variables;
  std::vector<ItemSite> items;
  std::vector<ColouredSpan> colours;  // by line and column, not overlapping
  // The label keys and the jumps and labels that bear each.
  std::unordered_map<std::string, std::vector<std::size_t>> jumps_by_key, labels_by_key;
};

QuestOutline OutlineQuest(const QuestSource& source);

// The label key at a place: on a label's name or on a jump's target.
std::optional<std::string> LabelKeyAt(const QuestOutline& outline, std::size_t line,
                                      std::size_t column);
const LabelSite* LabelAt(const QuestOutline& outline, std::size_t line, std::size_t column);
const JumpSite* JumpAt(const QuestOutline& outline, std::size_t line, std::size_t column);
const NameSite* VariableAt(const QuestOutline& outline, std::size_t line, std::size_t column);

// The words of the line that a finding of check is about: the first text it
// quotes when the line holds it, else the statement word it names, else the
// line's text; nothing for the file as a whole.
std::optional<TextRange> FindingRange(const QuestSource& source, const Finding& finding);

}  // namespace beresta
