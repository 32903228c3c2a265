/*
 * Builds the new content in a temporary file beside the target and renames it over the target only
 * once everything is written, synced and closed. The first errno is kept, and later steps except
 * the close are skipped. A failure after the temporary file exists ends with its removal.
 */
#include "job/safe_write.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // A short write resumes where it stopped: 4 of 10 bytes taken means offset 4 next; EINTR
        // retries unchanged.
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put > 0)
            done += static_cast<std::size_t>(put);
        else if (put < 0 && errno != EINTR)
            return errno;
        else if (put == 0)
            return ENOSPC;
    }
    return 0;
}

// A name beside `path` that no file has yet, opened for writing.
int OpenNewFileBeside(const std::string& path, std::string& newPath)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        newPath = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL refuses a name already taken, and only that error tries the next number.
        const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int WriteFileWhole(const std::string& path, const std::string& bytes)
{
    struct stat existing {};
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode))
        return EISDIR;

    std::string newPath;
    const int fd = OpenNewFileBeside(path, newPath);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    // Unlike the mode given to open, fchmod ignores the umask.
    if (error == 0 && replaces && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(newPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(newPath.c_str());
    return error;
}
