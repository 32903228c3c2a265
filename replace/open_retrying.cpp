/*
 * Retries each open without limit or pause, leaving the last call's errno for the caller.
 */
#include "replace/open_retrying.h"

#include <cerrno>

#include <fcntl.h>

#include "replace/system_calls.h"

int OpenRetryingOnInterrupt(const char* path, int flags, mode_t mode)
{
    int fd;
    // The sign of fd is tested first because a successful call may leave an old EINTR in errno.
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenAtRetryingOnInterrupt(int folder, const char* name, int flags, mode_t mode)
{
    int fd;
    do {
        fd = SystemCalls().openat(folder, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
