// Ctrl-C (SIGINT) and SIGTERM as a request to stop: the recorder finishes
// the record in flight and closes the file rather than dying with it half
// written. Further signals change nothing; kill -9 still ends it at once.
#pragma once

namespace recorder {

// Installs the handlers (once, from the main thread).
void catchStopSignals();
// Whether a stop was asked for since then.
bool stopRequested();
// Which signal asked ("interrupted", "terminated"), for the summary.
const char *stopReason();

} // namespace recorder
