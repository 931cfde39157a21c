// Pane text as plain UTF-8 for people: CR LF becomes a line feed, and every
// control character other than a line feed or a tab becomes a visible caret
// escape ("^[" for ESC, "^?" for DEL), so that the text cannot steer a
// terminal it is shown on.
#pragma once

#include <string>
#include <string_view>

namespace beresta {

// Appends the plain text of the bytes to `out`. A CR at the very end of the
// bytes stands for itself: callers that cut a text in pieces cut it between
// the CR and the LF of a break only if they accept a "^M" there.
void AppendPlainText(std::string& out, std::string_view bytes);

inline std::string PlainText(std::string_view bytes) {
  std::string out;
  AppendPlainText(out, bytes);
  return out;
}

}  // namespace beresta
