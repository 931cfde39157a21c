// One quest open in an editor: the text the editor holds (UTF-8), the lines
// the loader would read from it, what check finds there and the outline, with
// the editor's UTF-16 positions turned into the lines' byte columns and back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "cli/check.h"
#include "cli/quest_outline.h"
#include "cli/quest_source.h"

namespace beresta {

// What the file on disk says about how the editor's text is to be read.
struct DiskForm {
  bool known = false;   // the file could be read
  bool cp1251 = false;  // it is Windows-1251 text, not UTF-8
  bool bom = false;     // it begins with the UTF-8 byte order mark
};
// The form of the file at a path; unknown when it cannot be read.
DiskForm ReadDiskForm(const std::string& path);

struct EditorPosition {
  std::size_t line = 0, character = 0;  // UTF-16 units
};

class LspDocument {
 public:
  // `max_bytes` is the loader's bound on a quest file; the findings are
  // worded in the language.
  LspDocument(std::string path, std::string text, DiskForm disk,
              std::size_t max_bytes = limits::kQuestFileBytes,
              Language language = Language::kEnglish);

  const std::string& text() const { return text_; }
  // The file on disk changed (the editor saved it).
  void SetDiskForm(DiskForm disk) {
    disk_ = disk;
    analysis_.reset();
  }
  void Replace(std::string text);
  // Applies an edit of the range [from, to) in the editor's positions.
  void Edit(EditorPosition from, EditorPosition to, const std::string& text);

  // What the loader would read: converted as from the file on disk (one not
  // there yet as Windows-1251 when it can be). Nothing
  // when the text is past the loader's bound (`refusal` says so).
  const QuestSource* source();
  const std::string& refusal() { return Analysed().refusal; }
  const std::vector<Finding>& findings() { return Analysed().findings; }
  const QuestOutline& outline() { return Analysed().outline; }

  // A byte column of a loader's line and the editor's position of it.
  EditorPosition PositionOf(std::size_t line, std::size_t column);
  // The byte column an editor's position stands at (clamped to the line).
  std::size_t ColumnOf(EditorPosition position);
  std::size_t line_count() const { return lines_.size(); }
  // A loader's line as UTF-8 text.
  std::string LineText(std::size_t line) const;

 private:
  struct Analysis {
    std::optional<QuestSource> source;
    std::string refusal;
    std::vector<Finding> findings;
    QuestOutline outline;
  };
  const Analysis& Analysed();
  // The offset in text_ of an editor's position.
  std::size_t OffsetOf(EditorPosition position) const;
  // The characters of the editor's line before the loader's first byte (a
  // byte order mark the loader drops).
  std::size_t Skipped(std::size_t line) const;

  std::string path_;
  std::string text_;
  DiskForm disk_;
  std::size_t max_bytes_;
  Language language_;
  std::vector<std::string> lines_;  // text_ cut into lines (UTF-8)
  std::optional<Analysis> analysis_;
  // The loader's lines hold the text's UTF-8 bytes as they are, not one
  // byte per character.
  bool columns_are_bytes_ = false;
};

}  // namespace beresta
