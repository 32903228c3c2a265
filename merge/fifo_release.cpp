#include "merge/fifo_release.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>

int OpenFifoWriteEnd(int path, bool& isFifo)
{
    struct stat info;
    isFifo = ::fstat(path, &info) == 0 && S_ISFIFO(info.st_mode);
    if (!isFifo)
        return -1;
    // Through the descriptor, not the name: the FIFO the merge is opening,
    // not another one renamed over it that some other program waits on.
    // Without a reader this fails (ENXIO) rather than waiting for one.
    const std::string again = "/proc/self/fd/" + std::to_string(path);
    return ::open(again.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}
