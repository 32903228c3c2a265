// Ending plaitwork-cli on SIGINT, SIGTERM or SIGHUP without leaving the
// half-written new output file behind.
#ifndef PLAITWORK_CLI_SIGNAL_CLEANUP_H
#define PLAITWORK_CLI_SIGNAL_CLEANUP_H

// On each of these signals (unless it is ignored, as under nohup): remove
// the unfinished output, then end by the same signal, so the parent sees
// the usual status.  An existing output is left as it was.
void RemoveUnfinishedOutputOnSignals();

#endif
