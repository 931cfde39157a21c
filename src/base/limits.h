// Every fixed limit of the player, each with the reason it exists. A limit
// that stops a run raises a message naming its number.
#pragma once

#include <cstddef>

namespace beresta::limits {

// The tokenizer reads through a buffer of this many bytes and cuts only whole
// lines, so a text of this length or more without a line feed cannot be cut
// into tokens: "Line too long on line N" (wording kept as quests know it).
inline constexpr std::size_t kLineLength = 4096;

// Runs nested inside one another (proc, goto, if branches) each take stack;
// past this depth the run stops with "Locations nest too deeply: more than
// 1000 runs inside one another" instead of exhausting the stack.
inline constexpr int kNestingDepth = 1000;
// The same in the web player. Each nested run there takes some kilobytes of
// the browser's own stack, which a page cannot enlarge (about 1 MB in
// Chromium and node): 200 plain proc levels fit and 300 did not; through
// nested if branches 100 fit and 150 did not (in Chromium that took the tab
// down). The limit keeps a margin below both.
inline constexpr int kBrowserNestingDepth = 64;

// A text that keeps changing under substitution is expanded at most this many
// times; a cycle longer than the seen-text check catches ends here quietly.
inline constexpr int kSubstitutionPasses = 64;

// No text that substitution or conditions build may grow past this many
// bytes: a text holding copies of itself can double at every step, and this
// turns it into a clear error long before memory runs out.
inline constexpr std::size_t kBuiltTextBytes = std::size_t{1} << 20;

// The math evaluator keeps at most this many bytes of one token; the rest is
// dropped, as the evaluator always has.
inline constexpr std::size_t kMathTokenLength = 255;

// What is worked out once from a text (a compiled line, a substitution plan,
// the parts of a condition) is kept by the text in caches of at most this
// many entries and this many bytes of text each; a quest that makes endless
// distinct texts empties a full cache and starts it again.
inline constexpr std::size_t kTextCacheEntries = 4096;
inline constexpr std::size_t kTextCacheBytes = std::size_t{4} << 20;

}  // namespace beresta::limits
