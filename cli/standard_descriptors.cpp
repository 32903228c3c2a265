#include "cli/standard_descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "replace/open_retrying.h"
#include "text/translation.h"

namespace {

enum class Filled { WasOpen, Filled, Failed };

Filled FillIfClosed(int fd, int flags, int& error)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return Filled::WasOpen;
    // The lowest free descriptor is this one, as 0 to fd - 1 are open.
    const int opened = OpenRetryingOnInterrupt("/dev/null", flags);
    if (opened < 0) {
        error = errno;
        return Filled::Failed;
    }
    if (opened != fd) {
        const bool moved = ::dup2(opened, fd) == fd;
        error = errno;
        ::close(opened);
        if (!moved)
            return Filled::Failed;
    }
    return Filled::Filled;
}

}  // namespace

ClosedDescriptors FillClosedStandardDescriptors()
{
    ClosedDescriptors closed;
    bool* const wasClosed[] = {&closed.input, &closed.output, &closed.error};
    const int flags[] = {O_RDONLY, O_WRONLY, O_WRONLY};
    for (int fd = 0; fd < 3; ++fd) {
        const Filled filled = FillIfClosed(fd, flags[fd], closed.unfilledError);
        *wasClosed[fd] = filled != Filled::WasOpen;
        if (filled == Filled::Failed) {
            // Stop here: any file opened now, /dev/null included, would take
            // this descriptor's place.
            closed.unfilled = fd;
            break;
        }
    }
    return closed;
}

std::string StandardStreamName(int fd)
{
    switch (fd) {
    case 0:
        // TRANSLATORS: how messages name a stream in place of a file name,
        // as in "(standard input): Couldn't open the left file".
        return Tr("(standard input)");
    case 1:
        // TRANSLATORS: how messages name a stream in place of a file name.
        return Tr("(standard output)");
    default:
        // TRANSLATORS: how messages name a stream in place of a file name.
        return Tr("(standard error)");
    }
}
