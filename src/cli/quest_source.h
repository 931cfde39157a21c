// A quest read for the author tools: its bytes, its lines and labels as the
// loader finds them, and a walk over every statement, those inside if
// branches included, without running anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/limits.h"
#include "host/quest_encoding.h"
#include "runtime/engine.h"
#include "runtime/splitter.h"
#include "runtime/tokenizer.h"

namespace beresta {

struct QuestSource {
  std::string path;
  std::string bytes;               // the whole file
  std::vector<std::string> lines;  // as the loader cuts and converts them
  QuestConversion conversion;      // what the loader's encoding rule did
  bool bom = false;                // the file began with the UTF-8 byte order mark
  r_rooms labels;                  // as the loader finds them, in file order
  // For each line, the index in `labels` of the location it belongs to;
  // nothing for the lines before the first label.
  std::vector<std::optional<std::size_t>> location_of_line;
  // The index of the first label of each fixed key (JumpKey), so that a
  // tool finds a jump's label at once, whatever the quest's size.
  std::unordered_map<std::string, std::size_t> first_label_of_key;
};

// The longest line the tokenizer takes.
inline constexpr std::size_t kLongestLine = limits::kLineLength - 1;

// Reads the file; throws QuestError when it cannot be read. Lines too long
// to tokenize are no label and are left to the caller to report. The lines
// are in Windows-1251, converted from UTF-8 by the rule the engine loads
// quests with (the tools play with its default, the automatic rule).
QuestSource ReadQuestSource(const std::string& path);
// The same for bytes already at hand.
QuestSource QuestSourceFromBytes(std::string path, std::string bytes);

// The key jumps find a name by: lower-cased, with its tokens joined and
// trimmed; nothing for a name with a group, whose key is only known when it
// runs.
std::optional<std::string> JumpKey(const std::string& name);
// The index of the label a fixed target jumps to: the first of that key.
std::optional<std::size_t> FindLabel(const QuestSource& source, const std::string& key);
// The same by walking the labels: the rule the index keeps.
std::optional<std::size_t> FindLabelByWalk(const QuestSource& source, const std::string& key);

struct StatementSite {
  std::size_t line = 0;  // 0-based
  int branch_depth = 0;  // 0 on the line itself, 1 inside an if branch, ...
  const tokens* toks;    // the statement's tokens, as the splitter built it from
  const Statement* statement;
  // "end" or "goto" when one came before it on the same line (or branch),
  // so that it never runs; else null.
  const char* after_stop = nullptr;
};

// Calls the visitor for every statement of every line that can be
// tokenized, in order, and for the statements of if branches after their if.
void ForEachStatement(const QuestSource& source,
                      const std::function<void(const StatementSite&)>& visit);

}  // namespace beresta
