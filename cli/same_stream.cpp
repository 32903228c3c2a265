#include "cli/same_stream.h"

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StreamIdentity {
    dev_t device;
    ino_t inode;
};

// What a side reads, found without opening it (opening a FIFO would wait
// for a writer).  A regular file or a folder has no identity here.
std::optional<StreamIdentity> IdentityOf(const MergeRequest& request,
                                         const StandardStreams& streams, MergeSide side)
{
    const SideRequest& values = SideOf(request, side);
    const bool isStdin = streams.isStdin[side];
    if (!values.fromFile || (isStdin && streams.stdinClosed))
        return std::nullopt;
    struct stat info;
    const int result =
        isStdin ? ::fstat(STDIN_FILENO, &info) : ::stat(values.fileName.c_str(), &info);
    if (result != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return std::nullopt;
    return StreamIdentity{info.st_dev, info.st_ino};
}

}  // namespace

bool SidesReadTheSameStream(const MergeRequest& request, const StandardStreams& streams)
{
    const auto left = IdentityOf(request, streams, MergeSide::Left);
    const auto right = IdentityOf(request, streams, MergeSide::Right);
    return left && right && left->device == right->device && left->inode == right->inode;
}
