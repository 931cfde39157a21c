// The whole observable state as the JSON document of --json.
#pragma once

#include <iosfwd>
#include <string_view>

#include "host/bounded_log.h"
#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {

// Story and log texts (CR LF breaks), bold ranges, selection, links,
// inventory list and table, variables, labels and error messages, as UTF-8:
// one line, keys in sorted order, written straight to the stream (the log
// can hold hundreds of thousands of lines, so no document is built first).
void WriteStateJson(std::ostream& out, Engine& engine, HeadlessHost& host);

// One text as a JSON string (the escaping of every text in the document).
void WriteJsonText(std::ostream& out, std::string_view text);
// The log pane's text as a JSON string, written from its chunks.
void WriteJsonText(std::ostream& out, const BoundedLog& log);

}  // namespace beresta
