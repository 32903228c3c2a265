#include "dialog/fifo_release.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenFifoWriteEnd(const std::string& name, bool& isFifo)
{
    isFifo = false;
    // The name is looked up once, without opening what it names, so that
    // it cannot turn into a regular file between the test and the open.
    const int path = ::open(name.c_str(), O_PATH | O_CLOEXEC);
    if (path < 0)
        return -1;
    struct stat info;
    int fd = -1;
    if (::fstat(path, &info) == 0 && S_ISFIFO(info.st_mode)) {
        isFifo = true;
        const std::string again = "/proc/self/fd/" + std::to_string(path);
        // Without a reader this fails (ENXIO) rather than waiting for one.
        fd = ::open(again.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ::close(path);
    return fd;
}
