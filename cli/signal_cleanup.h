// Ending plaitwork-cli on a signal without leaving the half-written new
// output file behind.
#ifndef PLAITWORK_CLI_SIGNAL_CLEANUP_H
#define PLAITWORK_CLI_SIGNAL_CLEANUP_H

// On each signal that ends the program and can be caught (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU), unless it
// is ignored (as SIGHUP is under nohup, and stays): remove the unfinished
// output, then end by the same signal, so the parent sees the usual status.
// An existing output is left as it was.  SIGXFSZ is ignored, so that a
// file-size limit (ulimit -f) is an ordinary write failure, reported.
void RemoveUnfinishedOutputOnSignals();

#endif
