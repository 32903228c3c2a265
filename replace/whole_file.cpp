/*
 * Writes a byte string to a path through an OutputTarget: open, write everything, then finish, or
 * discard if the write fails.
 */
#include "replace/whole_file.h"

#include <cerrno>
#include <cstddef>

#include <sys/stat.h>

#include "replace/system_calls.h"

WholeFileResult WriteFileWhole(const std::string& path, const std::string& bytes, FileAccess access)
{
    WholeFileResult result;
    struct stat info;
    // A failed stat, as for a new name, falls through to Open, and so does a folder.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        result.notRegular = true;
        result.error = EINVAL;
        return result;
    }
    OutputTarget target;
    // No inputs are named, so Open fails with an errno or not at all.
    if ((result.error = target.Open(path, {}, access)) != 0)
        return result;
    // A piece size above the total never splits the data: 10 bytes are offered whole under a limit
    // of 11.
    result.error = WriteWhole(target.fd(), bytes.data(), bytes.size(), bytes.size() + 1,
                              [](std::size_t) { return true; });
    if (result.error != 0) {
        result.incomplete = target.inPlace();
        target.Discard();
        return result;
    }
    result.error = target.Finish(FlushNewFile::Always);
    result.incomplete = result.error != 0 && target.inPlace();
    return result;
}
