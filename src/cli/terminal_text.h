// Text for a terminal. Quest text and typed answers may hold control
// characters (ESC sequences set the title or clear the screen), so nothing
// reaches the terminal raw: every control character other than a line feed
// or a tab is written as a visible caret escape ("^[" for ESC, "^?" for DEL).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "host/headless_host.h"

namespace beresta {

// Writes Windows-1251 pane text as UTF-8, CR LF as a line feed, piece by
// piece: a text of any size needs no copy of itself.
void WriteTerminalText(std::ostream& out, std::string_view bytes);
// The same for a short text.
std::string TerminalText(std::string_view bytes);

// A typed UTF-8 text fit to be echoed in a message: escaped like the story
// and cut to `max_characters` characters ("…" marks the cut).
std::string EchoText(std::string_view utf8, std::size_t max_characters = 40);

// A typed UTF-8 answer in Windows-1251; a character that the code page lacks
// (or a broken UTF-8 byte) becomes "?". `replaced` tells whether any did.
std::string AnswerToCp1251(std::string_view utf8, bool& replaced);

// Writes the error messages after the first `reported` ones, a line each and
// escaped, after "FILE:LINE: error: " where the error has its line, else after
// the prefix, and counts them as reported.
void ReportNewErrors(const HeadlessHost& host, std::size_t& reported, std::ostream& err,
                     std::string_view prefix = {});

}  // namespace beresta
