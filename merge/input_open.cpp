/*
 * Opens an input by name and examines the open descriptor, so that the checks apply to the very
 * file that will be read.
 */
#include "merge/input_open.h"

#include <cerrno>

#include <fcntl.h>

#include "replace/descriptor_names.h"

int LookAtInput(int fd, struct stat& info)
{
    if (::fstat(fd, &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

int OpenInputFile(const std::string& name, int flags, int& fd, struct stat& info)
{
    // Set first, so a refused name leaves nothing to close.
    fd = -1;
    if (NamesADescriptorOpenedSinceStart(name))
        return EBADF;
    do {
        fd = ::open(name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : LookAtInput(fd, info);
}
