// Opening a file, tried again whenever a signal interrupts the call (EINTR):
// the one way every library opens a file by name, so that a signal the
// program handles (SIGCHLD, SIGWINCH, a profiler's timer) never fails an
// open.  A signal that arrives while open() waits (on a FIFO with no writer,
// a slow network file system) would otherwise end it with EINTR, which is
// no reason to give up on the file.
#ifndef PLAITWORK_REPLACE_OPEN_RETRYING_H
#define PLAITWORK_REPLACE_OPEN_RETRYING_H

#include <sys/types.h>

// open(path, flags, mode), again after EINTR.  Returns the descriptor, or
// -1 with errno set by the failure that was not an interruption.  `flags`
// is passed as it stands: the caller adds O_CLOEXEC.
int OpenRetryingOnInterrupt(const char* path, int flags, mode_t mode = 0);

// openat(folder, name, flags, mode), again after EINTR, through
// SystemCalls().openat, the call that tests make fail.  Returns as
// OpenRetryingOnInterrupt does.
int OpenAtRetryingOnInterrupt(int folder, const char* name, int flags, mode_t mode = 0);

#endif
