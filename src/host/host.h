// What the script runtime needs of the player window. The Qt window and the
// headless model used by the batch runner both implement it, so the core never
// sees a widget. Texts are Windows-1251 bytes; pane offsets count a line break
// as the two characters CR LF.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beresta {

// One clickable range of the story pane.
struct TLink {
  std::int32_t LinkStart = 0;
  std::int32_t LinkLength = 0;
  std::string LinkTarget;
  bool IsHot = false;
  bool operator==(const TLink&) const = default;
};

struct HostState;

// Where an error of a run happened, for the author: the quest it was loaded
// as, the script line (counted from 1), the location whose lines were running
// (empty in the lines before the first label) and the statement's text. Each
// is empty where the error came from no such place (a file that could not be
// opened has no line; a clicked link's own line is in no location).
struct ErrorPlace {
  std::string file;
  std::optional<std::size_t> line;
  std::string location;
  std::string statement;
  bool operator==(const ErrorPlace&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // Story pane. AppendLine puts the text on a line of its own (a break before
  // it unless the text is empty or already ends with one) and returns the
  // offset of the text's first character.
  virtual std::int32_t StoryAppendLine(const std::string& text) = 0;
  // Adds the text at the very end, continuing the last line.
  virtual void StoryAppend(const std::string& text) = 0;
  virtual std::string StoryText() const = 0;
  virtual void StorySelect(std::int32_t start, std::int32_t length) = 0;
  virtual void StoryBoldSelection() = 0;
  // The whole story in the plain format: every bold range goes.
  virtual void StoryDropBold() = 0;
  virtual std::int32_t StorySelectionStart() const = 0;

  // The story pane's links. Only a click and a restored state empty the list;
  // the epoch changes each time, so that a statement that appended a record
  // can tell whether it still stands (MessagePlaces::PinReads).
  virtual std::vector<TLink>& LinkList() = 0;
  virtual void ClearLinks() = 0;
  virtual std::uint64_t LinkEpoch() const = 0;

  // Log pane.
  virtual void LogAppendLine(const std::string& text) = 0;

  // Inventory list, lines numbered from 0.
  virtual void InventoryAddLine(const std::string& text) = 0;
  virtual int InventoryCount() const = 0;
  virtual std::string InventoryLine(int index) const = 0;
  virtual void InventoryDeleteLine(int index) = 0;
  virtual void InventoryClear() = 0;
  // Deletes every line whose text, lower-cased as LowerCaseCyr does, is
  // `lowered`, from the last line up. A host that counts its lines' names
  // finds them without reading the others; the plain pass reads every line
  // through InventoryLine (inventory_names.cpp).
  virtual void InventoryDeleteNamed(std::string_view lowered) {
    InventoryDeleteNamedPlain(lowered);
  }
  void InventoryDeleteNamedPlain(std::string_view lowered);

  // The modal input box captioned "Ввод": the text after OK, "" after Cancel.
  virtual std::string AskText() = 0;

  // Lets the window handle what is waiting (painting, clicks); handlers that
  // run here may run script. The engine calls it at a message place (where
  // a text is cut) while the flag below is raised.
  virtual void ProcessMessages() = 0;
  // Raised while a message place would do something: a round of the host's
  // messages is due. A place where it is down costs the engine a test of it
  // (a loop makes twenty places a pass), so a host that has nothing to do
  // keeps it down and raises it when that changes (another thread may).
  // It lives as long as the host. This one is always raised.
  virtual const std::atomic<bool>& MessagesDue() const;
  // Called by the pause loop every few milliseconds of its steps, where no
  // message is processed; a window may end the run from here (close, Stop).
  virtual void PauseTick() {}
  // A host that plays with no one waiting (the author's tools) runs a pause
  // on a virtual clock: its steps are counted at once and handed to
  // PauseCounted instead of being taken one by one.
  virtual bool PausesOnVirtualClock() const { return false; }
  virtual void PauseCounted(std::uint64_t steps) { (void)steps; }

  // The error box. The message arrives as raised; the host applies the
  // trailing-period rule (ErrorBoxText).
  virtual void ReportError(const std::string& message) = 0;
  // The same for an error of a run, with where it happened: the box still
  // shows the message as raised; a host that can, shows the place beside it.
  virtual void ReportErrorAt(const std::string& message, const ErrorPlace& place) {
    (void)place;
    ReportError(message);
  }

  // Saved games: the panes' whole state, taken and put back between events
  // only (host_state.h).
  virtual HostState CaptureState() = 0;
  virtual void RestoreState(const HostState& state) = 0;
  // Why the host could not show a state (its story past what its widgets
  // hold), or empty; asked before a saved game replaces anything.
  virtual std::string CannotShow(const HostState&) const { return {}; }
};

// The error box's text: a "." is added when the last character's code is
// above that of ".".
std::string ErrorBoxText(const std::string& message);

}  // namespace beresta
