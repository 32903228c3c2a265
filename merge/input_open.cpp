#include "merge/input_open.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "replace/descriptor_names.h"
#include "replace/open_retrying.h"

int LookAtInput(int fd, struct stat& info)
{
    if (::fstat(fd, &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

int OpenInputFile(const std::string& name, int flags, int& fd, struct stat& info,
                  const std::function<void(int pathFd)>& opening)
{
    fd = -1;
    if (NamesADescriptorOpenedSinceStart(name))
        return EBADF;
    // Opening a FIFO waits for its writer, and its name may meanwhile lead
    // to another file.  So the name is looked up once, without opening
    // what it names, and the open() that may wait opens that very file:
    // what `opening` is shown is what the merge is opening.
    const int path = OpenRetryingOnInterrupt(name.c_str(), O_PATH | O_CLOEXEC);
    if (path < 0)
        return errno;
    if (opening)
        opening(path);
    fd = OpenRetryingOnInterrupt(("/proc/self/fd/" + std::to_string(path)).c_str(), flags);
    if (fd < 0 && errno == ENOENT)  // no /proc: by its name once more
        fd = OpenRetryingOnInterrupt(name.c_str(), flags);
    const int error = fd < 0 ? errno : 0;
    ::close(path);
    return error ? error : LookAtInput(fd, info);
}
