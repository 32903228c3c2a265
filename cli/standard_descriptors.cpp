#include "cli/standard_descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool FillIfClosed(int fd, int flags)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    // The lowest free descriptor is this one, as 0 to fd - 1 are open.
    const int opened = ::open("/dev/null", flags);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

}  // namespace

ClosedDescriptors FillClosedStandardDescriptors()
{
    ClosedDescriptors closed;
    closed.input = FillIfClosed(STDIN_FILENO, O_RDONLY);
    closed.output = FillIfClosed(STDOUT_FILENO, O_WRONLY);
    closed.error = FillIfClosed(STDERR_FILENO, O_WRONLY);
    return closed;
}
