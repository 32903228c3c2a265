/*
 * Keeps one process-wide, changeable table of system calls.
 */
#include "merge/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// openat is variadic; this wrapper gives it a fixed signature.
int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

}  // namespace

EngineSystemCalls& SystemCalls()
{
    static EngineSystemCalls calls = {::read, ::write, ::close, OpenAt, ::fchmod};
    return calls;
}
