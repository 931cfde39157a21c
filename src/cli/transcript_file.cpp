/*
 * Writes a run's transcript from a copy of the recorded one; without a requested path nothing is
 * written and the call succeeds.
 */
#include "cli/transcript_file.h"

#include <ostream>

namespace beresta {

bool WriteTranscriptFile(const CliOptions& options, const Transcript& transcript,
                         HeadlessHost& host, std::ostream& err) {
  if (options.transcript.empty()) return true;
  Transcript full = transcript;
  // An index one past the last link marks none as chosen.
  full.NoteClick(host.LinkList(), host.LinkList().size());
  std::string error;
  if (full.Write(options.transcript, host.Story(), error)) return true;
  err << "beresta-cli: cannot write the transcript " << options.transcript << ": " << error << "\n";
  return false;
}

}  // namespace beresta
