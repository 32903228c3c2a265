// The system calls through which the engine reads its inputs and writes and
// closes its output.  They are reached through plain function pointers so
// that tests can make one of them fail at a chosen point, the way a failing
// disk does; the program itself never changes them.
#ifndef PLAITWORK_SYSTEM_CALLS_H
#define PLAITWORK_SYSTEM_CALLS_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/system_calls.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstddef>

#include <sys/types.h>

struct EngineSystemCalls {
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*close)(int fd);
};

// The calls in use; they start as the system's own.
EngineSystemCalls& SystemCalls();

#endif
