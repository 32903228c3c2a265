// Ending plaitwork-cli on a signal without leaving the half-written new
// output file behind.
#ifndef PLAITWORK_CLI_SIGNAL_CLEANUP_H
#define PLAITWORK_CLI_SIGNAL_CLEANUP_H

// On every signal whose default action ends the program and that can be
// caught (SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
// SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS and the real-time signals),
// unless it is ignored (as SIGHUP is under nohup, and stays): remove the
// unfinished output, then end by the same signal, so the parent sees the
// usual status.  An existing output is left as it was.  SIGXFSZ is ignored,
// so that a file-size limit (ulimit -f) is an ordinary write failure,
// reported.
void RemoveUnfinishedOutputOnSignals();

#endif
