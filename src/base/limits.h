// Every fixed limit of the player, each with the reason it exists. A limit
// that stops a run raises a message naming its number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace beresta::limits {

// The tokenizer reads through a buffer of this many bytes and cuts only whole
// lines, so a text of this length or more without a line feed cannot be cut
// into tokens: "Line too long on line N" (wording kept as quests know it).
inline constexpr std::size_t kLineLength = 4096;

// A quest file is read up to its first NUL byte and refused past this many
// bytes: a file that never ends (or a huge one) must not eat the memory.
inline constexpr std::size_t kQuestFileBytes = std::size_t{256} << 20;

// A walkthrough file (beresta-cli test) is a text an author writes; past this
// many bytes it is refused unread.
inline constexpr std::size_t kWalkthroughFileBytes = std::size_t{64} << 20;

// A map that Graphviz draws is read back before it replaces the target;
// past this many bytes it is refused.
inline constexpr std::size_t kSvgFileBytes = std::size_t{1} << 30;

// The window's settings file is a few lines; past this many bytes it is a
// damaged one and is not read.
inline constexpr std::size_t kSettingsFileBytes = std::size_t{1} << 20;

// The story's positions (a link's start, the selection) are 32-bit numbers,
// as quests see them; a story may not grow past the last position they can
// count. The run that would pass it stops with "Story too long: more than
// 2147483647 bytes, the last position a link can have".
inline constexpr std::size_t kStoryBytes = 2147483647;

// The language server refuses a message longer than this: a quest within the
// file bound, as UTF-8 in JSON (a Cyrillic letter takes two bytes), fits.
inline constexpr std::size_t kEditorMessageBytes = 2 * kQuestFileBytes + (std::size_t{1} << 20);

// Runs nested inside one another (proc, goto, if branches, clicks handled in
// mid-run) each take stack; past this depth the run stops with "Locations
// nest too deeply: more than 1000 runs inside one another".
inline constexpr int kNestingDepth = 1000;
// The same in the web player. Each nested run there takes some kilobytes of
// the browser's own stack, which a page cannot enlarge (about 1 MB in
// Chromium and node): 200 plain proc levels fit and 300 did not; through
// nested if branches 100 fit and 150 did not (in Chromium that took the tab
// down). The limit keeps a margin below both.
inline constexpr int kBrowserNestingDepth = 64;

// The same error comes earlier when a run would leave less than this much
// of the thread's machine stack: what a statement needs besides the runs it
// nests (substitution, a click handled in mid-run, the window's painting),
// with room to spare in a sanitizer build, whose frames are larger.
inline constexpr std::size_t kStackReserveBytes = std::size_t{512} << 10;

// A text that keeps changing under substitution is expanded at most this many
// times; a cycle longer than the seen-text check catches ends here quietly.
inline constexpr int kSubstitutionPasses = 64;

// No text that substitution or conditions build may grow past this many
// bytes: a text holding copies of itself can double at every step, and this
// turns it into a clear error long before memory runs out.
inline constexpr std::size_t kBuiltTextBytes = std::size_t{16} << 20;

// The math evaluator keeps at most this many bytes of one token; the rest is
// dropped, as the evaluator always has.
inline constexpr std::size_t kMathTokenLength = 255;

// The pause statement counts steps without processing messages; after this
// many (a few milliseconds' worth) it lets the host end the run (a window
// being closed).
inline constexpr std::size_t kPauseTickSteps = std::size_t{1} << 18;

// The log pane keeps its first line ("Memo1") and this many of its most
// recent lines; older lines drop out, so an endless run logs in flat memory.
inline constexpr std::size_t kLogPaneLines = 200000;

// What is worked out once from a text (a compiled line, a substitution plan,
// the parts of a condition) is kept by the text in caches of at most this
// many entries and this many bytes of text each; a quest that makes endless
// distinct texts empties a full cache and starts it again.
inline constexpr std::size_t kTextCacheEntries = 4096;
inline constexpr std::size_t kTextCacheBytes = std::size_t{4} << 20;

// The compiled forms kept beside the script's lines (each about 900 bytes
// for a line of 17) take at most this many bytes: past it the forms run
// least lately go and are compiled again when their lines next run, so that
// a quest of a million lines played through keeps some tens of thousands.
inline constexpr std::size_t kScriptFormBytes = std::size_t{32} << 20;

// Saved games. A save file larger than this is refused unread: a state
// anywhere near it would be far past what the other bounds let a game grow to.
inline constexpr std::size_t kSaveFileBytes = std::size_t{512} << 20;
// A save keeps about the last this many bytes of the log pane, from a line's
// start; nothing else in it is cut.
inline constexpr std::size_t kSavedLogBytes = std::size_t{1} << 20;
// The undo history keeps at most this many steps and this many bytes of
// them (the oldest go first); a save keeps this many bytes of its steps.
inline constexpr std::size_t kUndoSteps = 1000;
inline constexpr std::size_t kUndoBytes = std::size_t{64} << 20;
inline constexpr std::size_t kSavedHistoryBytes = std::size_t{16} << 20;

// The story the window's pane holds at most. It keeps the story as bytes and
// shows only its end (kStoryShownChars), so an endless run costs it the text
// it writes; these bounds end such a run with "Out of memory" before it takes
// the machine's memory, and refuse a saved game whose story passes them. The
// lines bound binds only for lines of a few bytes.
inline constexpr std::size_t kWindowStoryBytes = std::size_t{256} << 20;
inline constexpr std::size_t kWindowStoryLines = std::size_t{16} << 20;
inline constexpr std::size_t kWindowParagraphBytes = std::size_t{4} << 20;

// The web player keeps the quests opened there and their autosaves in the
// browser's storage within this many bytes: past it the records used least
// recently go first (the game being played always stays), so that the page
// does not fill the reader's disk over the years.
inline constexpr std::size_t kBrowserStorageBytes = std::size_t{256} << 20;

// A walkthrough's regular expression gives up (a failed check, not a hang or
// a crash) past this many backtracking steps, this depth of nested
// backtracking and this much memory for it, in KiB.
inline constexpr std::uint32_t kRegexMatchSteps = 10'000'000;
inline constexpr std::uint32_t kRegexDepth = 100'000;
inline constexpr std::uint32_t kRegexHeapKiB = 64 * 1024;
// A build without PCRE2 (Windows) searches with the C++ library's regular
// expressions, which recurse along the text: they get at most this many
// characters of story, which its 8 MiB stack holds with room to spare.
inline constexpr std::size_t kPlainRegexTextCharacters = 20000;

// The story pane shows the story's end: at most this many characters and
// paragraphs of it (its document costs about two hundred bytes a paragraph
// and, laid out, sixty a character), while the window keeps the whole story
// as bytes for offsets, saves and reading back. Past either bound the
// oldest half of what is shown goes; a batch of appends larger than half
// the bound shows its last half only.
inline constexpr int kStoryShownChars = 1 << 18;
inline constexpr int kStoryShownLines = 1 << 14;

// The window shows screen readers the live choices as link objects, one
// widget each; a quest that offers thousands at once gets the last ones
// (the newest turn's) only, so that the window stays quick to update.
inline constexpr std::size_t kAccessibleChoiceLinks = 100;

// The reading view draws at most this many characters of the story's end
// (a laid-out paragraph costs some sixty bytes a character); past it the
// oldest half goes, and the classic view keeps the whole story.
inline constexpr int kReadingViewChars = 1 << 18;

}  // namespace beresta::limits
