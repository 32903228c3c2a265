// The system calls through which the engine reads its inputs, creates,
// writes, flushes and closes its output and gives the new output the old one's owner, mode, ACL
// and extended attributes.  They are reached through plain function pointers so that tests can make
// one of them fail at a chosen point, the way a failing disk does; the program itself never
// changes them.
#ifndef PLAITWORK_SYSTEM_CALLS_H
#define PLAITWORK_SYSTEM_CALLS_H

#include <cerrno>
#include <cstddef>

#include <sys/acl.h>
#include <sys/types.h>

struct EngineSystemCalls {
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*close)(int fd);
    // fsync(): the new file's data on the disk before it replaces the old one.
    int (*fsync)(int fd);
    // openat() with its mode always given; used to create the new output.
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    acl_t (*aclGetFd)(int fd);
    int (*aclSetFd)(int fd, acl_t acl);
    // Every extended attribute of `from` that libattr copies by default
    // (not those an ACL is kept in, nor those /etc/xattr.conf skips) onto
    // `to`; 0, or -1 with errno set.
    int (*copyAttributes)(int from, int to);
};

// The calls in use; they start as the system's own.
EngineSystemCalls& SystemCalls();

// What WriteWhole returns when `wrote` asked it to stop.
constexpr int kWritingStopped = -1;

// Writes all n bytes to fd through SystemCalls().write, no more than
// pieceSize per call, again after EINTR.  After each write, wrote(bytes)
// is told how much went out; it returns false to stop there.  Returns 0,
// the errno of the failed write (ENOSPC when a write takes nothing without
// an error: the device took no more), or kWritingStopped.
template <class Wrote>
int WriteWhole(int fd, const char* data, std::size_t n, std::size_t pieceSize, Wrote&& wrote)
{
    while (n) {
        const ssize_t put = SystemCalls().write(fd, data, n < pieceSize ? n : pieceSize);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return ENOSPC;
        data += put;
        n -= static_cast<std::size_t>(put);
        if (!wrote(static_cast<std::size_t>(put)))
            return kWritingStopped;
    }
    return 0;
}

#endif
