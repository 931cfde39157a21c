#include "cli/terminal_text.h"

#include <ostream>

#include "host/cp1251.h"

namespace beresta {

std::string ForTerminal(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return Cp1251ToUtf8(text);
}

void ReportNewErrors(const HeadlessHost& host, std::size_t& reported, std::ostream& err) {
  for (; reported < host.Errors().size(); ++reported)
    err << Cp1251ToUtf8(host.Errors()[reported]) << "\n";
}

}  // namespace beresta
