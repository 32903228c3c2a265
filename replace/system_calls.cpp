/*
 * Fills the one table of system calls the engine goes through, with adapters where a system
 * function doesn't fit its entry.
 */
#include "replace/system_calls.h"

#include <cerrno>

#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// openat() is variadic, so its own address doesn't match the table's four-parameter pointer.
int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

int CopyAttributes(int from, int to)
{
    // No error context: nothing is printed, a failure is a return value.
    errno = 0;
    if (::attr_copy_fd("", from, "", to, nullptr, nullptr) == 0)
        return 0;
    // Keeps -1 from coming with errno 0, which callers would read as no error.
    if (errno == 0)
        errno = EIO;
    return -1;
}

}  // namespace

EngineSystemCalls& SystemCalls()
{
    static EngineSystemCalls calls = {::read,       ::write,       ::close,  ::fsync,
                                      OpenAt,       ::fchmod,      ::fchown, ::acl_get_fd,
                                      ::acl_set_fd, CopyAttributes};
    return calls;
}
