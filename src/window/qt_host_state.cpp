// The window's panes taken and put back whole, for saved games and undo.
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <string>

#include "base/limits.h"
#include "window/pane_text.h"
#include "window/qt_host.h"

namespace beresta {

HostState QtHost::CaptureState() {
  story_->Flush();
  HostState state;
  state.story = story_->Text();
  state.bold = story_->BoldRanges();
  state.selection = {story_->SelectionStart(), story_->SelectionLength()};
  state.links = story_->LinkList;
  state.log = LogText();
  for (int i = 0; i < InventoryCount(); ++i) state.inventory.push_back(InventoryLine(i));
  return state;
}

std::string QtHost::CannotShow(const HostState& state) const {
  const std::string& story = state.story;
  std::size_t lines = 1, longest = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = story.find("\r\n", from);
    longest = std::max(longest, (at == std::string::npos ? story.size() : at) - from);
    if (at == std::string::npos) break;
    ++lines;
    from = at + 2;
  }
  if (story.size() > limits::kWindowStoryBytes || lines > limits::kWindowStoryLines)
    return "its story (" + std::to_string(story.size()) + " bytes, " + std::to_string(lines) +
           " lines) is longer than the window can show";
  if (longest > limits::kWindowParagraphBytes)
    return "its story has a line of " + std::to_string(longest) +
           " bytes, longer than the window can show";
  return {};
}

void QtHost::RestoreState(const HostState& state) {
  // clear() drops the first block's formats too, so no bold survives.
  story_->DropBatch();
  story_->document()->clear();
  story_->ForgetBold();
  story_->Append(state.story);
  story_->Flush();
  for (const PaneRange& range : state.bold) story_->MakeBold(range);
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
