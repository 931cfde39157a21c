/*
 * Text rules of the error box and of a pane kept as CR LF bytes.
 */
#include "host/host.h"

namespace beresta {

std::string ErrorBoxText(const std::string& message) {
  // The cast lets Cyrillic bytes, 0x80 and up, count as above "."; as signed chars they would be
  // negative. "Done" gains a period, "Done!" does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::int32_t AppendPaneLine(std::string& pane, const std::string& text) {
  const bool at_line_start = pane.empty() || pane.back() == '\n' || pane.back() == '\r';
  std::int32_t start;
  if (at_line_start) {
    start = static_cast<std::int32_t>(pane.size());
    pane += text;
    pane += "\r\n";
  } else {
    pane += "\r\n";
    start = static_cast<std::int32_t>(pane.size());
    pane += text;
  }
  return start;
}

}  // namespace beresta
