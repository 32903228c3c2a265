// Which stored file a name or descriptor reaches, for telling whether the
// output would be written over one of the inputs.
#ifndef PLAITWORK_FILE_IDENTITY_H
#define PLAITWORK_FILE_IDENTITY_H

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

// Only files that hold data matter: regular files, and block devices, where
// writing one that is also being read destroys it.  A terminal or pipe on
// both ends is harmless.  A block device is the same device under any
// name, so it is known by its device number, not by the name's inode.
inline std::optional<FileIdentity> StoredFileIdentity(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return FileIdentity{info.st_dev, info.st_ino};
    if (S_ISBLK(info.st_mode))
        return FileIdentity{info.st_rdev, 0};
    return std::nullopt;
}

#endif
