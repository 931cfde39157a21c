// The whole observable state as the JSON document of --json.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace beresta {

// Story and log texts (CR LF breaks), bold ranges, selection, links,
// inventory list and table, variables, labels and error messages, as UTF-8.
nlohmann::json StateJson(Engine& engine, HeadlessHost& host);

}  // namespace beresta
