// The whole observable state as the JSON document of --json.
#pragma once

#include <iosfwd>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {

// Story and log texts (CR LF breaks), bold ranges, selection, links,
// inventory list and table, variables, labels and error messages, as UTF-8:
// one line, keys in sorted order, written straight to the stream (the log
// can hold hundreds of thousands of lines, so no document is built first).
void WriteStateJson(std::ostream& out, Engine& engine, HeadlessHost& host);

}  // namespace beresta
