// The window's panes taken and put back whole, for saved games and undo.
#include <QTextBlock>
#include <QTextCursor>

#include "window/pane_text.h"
#include "window/qt_host.h"

namespace beresta {
namespace {

std::vector<PaneRange> BoldRanges(const QTextDocument& doc) {
  std::vector<PaneRange> ranges;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || fragment.charFormat().fontWeight() < QFont::Bold) continue;
      const std::int32_t start = ToPaneOffset(doc, fragment.position());
      const std::int32_t end = ToPaneOffset(doc, fragment.position() + fragment.length());
      if (end > start) ranges.push_back({start, end - start});
    }
  }
  return MergeRanges(std::move(ranges));
}

void MakeBold(QTextDocument& doc, const PaneRange& range) {
  QTextCursor cursor(&doc);
  cursor.setPosition(ToQtPosition(doc, range.start));
  cursor.setPosition(ToQtPosition(doc, std::int64_t{range.start} + range.length),
                     QTextCursor::KeepAnchor);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(bold);
}

}  // namespace

HostState QtHost::CaptureState() {
  story_->Flush();
  HostState state;
  state.story = story_->Text();
  state.bold = BoldRanges(*story_->document());
  state.selection = {story_->SelectionStart(), story_->SelectionLength()};
  state.links = story_->LinkList;
  state.log = LogText();
  for (int i = 0; i < InventoryCount(); ++i) state.inventory.push_back(InventoryLine(i));
  return state;
}

void QtHost::RestoreState(const HostState& state) {
  // clear() drops the first block's formats too, so no bold survives.
  story_->DropBatch();
  story_->document()->clear();
  story_->Append(state.story);
  story_->Flush();
  for (const PaneRange& range : state.bold) MakeBold(*story_->document(), range);
  story_->Select(state.selection.start, state.selection.length);
  story_->LinkList = state.links;
  ++link_epoch_;

  log_->Lines().Assign(state.log);
  log_changed_ = true;
  FlushLog();

  InventoryClear();
  for (const std::string& line : state.inventory) InventoryAddLine(line);
}

}  // namespace beresta
