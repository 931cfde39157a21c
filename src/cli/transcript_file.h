// --transcript: the game written out at the end of a run.
#pragma once

#include <iosfwd>

#include "cli/options.h"
#include "host/headless_host.h"
#include "host/transcript.h"

namespace beresta {

// Writes the transcript when the options ask for one, with the choices still
// on offer marked too; false (with a message
// on err) when it could not be written.
bool WriteTranscriptFile(const CliOptions& options, const Transcript& transcript,
                         HeadlessHost& host, std::ostream& err);

}  // namespace beresta
