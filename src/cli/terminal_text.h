// Pane text for a terminal: UTF-8 with plain line feeds.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "host/headless_host.h"

namespace beresta {

std::string ForTerminal(const std::string& bytes);

// Writes the error messages after the first `reported` ones, a line each, and
// counts them as reported.
void ReportNewErrors(const HeadlessHost& host, std::size_t& reported, std::ostream& err);

}  // namespace beresta
