#include "merge/merge_engine.h"

#include <cerrno>
#include <istream>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/line_readers.h"
#include "merge/merge_core.h"
#include "merge/output_writers.h"

namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

// Only regular files matter: truncating one that is also being read loses
// its content, while a terminal or pipe on both ends is harmless.
std::optional<FileIdentity> RegularFileIdentity(const std::string& name, bool standardStream, int fd)
{
    struct stat info;
    const int result = standardStream ? ::fstat(fd, &info) : ::stat(name.c_str(), &info);
    if (result != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool OutputIsAnInput(const MergeRequest& request, const StandardStreams& streams)
{
    const auto output = RegularFileIdentity(request.outputFileName, streams.outputIsStdout, STDOUT_FILENO);
    if (!output)
        return false;
    const auto sameAs = [&](const SideRequest& side, bool isStdin) {
        if (!side.fromFile)
            return false;
        const auto input = RegularFileIdentity(side.fileName, isStdin, STDIN_FILENO);
        return input && *input == *output;
    };
    return sameAs(request.left, streams.leftIsStdin) || sameAs(request.right, streams.rightIsStdin);
}

// A descriptor that closes itself, unless it is one of the standard streams.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile()
    {
        if (fd_ >= 0 && owned_)
            ::close(fd_);
    }

    // Opens a file for reading; a directory counts as a failure, since it
    // opens but cannot be read as lines.
    bool Open(const std::string& name, bool isStdin)
    {
        if (isStdin) {
            fd_ = STDIN_FILENO;
            owned_ = false;
        } else {
            do {
                fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            } while (fd_ < 0 && errno == EINTR);
            owned_ = true;
        }
        if (fd_ < 0)
            return false;
        struct stat info;
        return ::fstat(fd_, &info) == 0 && !S_ISDIR(info.st_mode);
    }

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool owned_ = false;
};

// Opens a side's input and reads its first buffer, so that an input which
// opens but cannot be read fails here, before the output is touched.
bool OpenInput(const SideRequest& side, bool isStdin, InputFile& file,
               std::optional<FdLineReader>& reader)
{
    return file.Open(side.fileName, isStdin) && reader.emplace(file.fd()).Prime();
}

}  // namespace

MergeOutcome RunMerge(const MergeRequest& request)
{
    return RunMerge(request, StandardStreams());
}

MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams)
{
    // Opening the output truncates it, so refuse before anything is opened.
    if (OutputIsAnInput(request, streams))
        return {MergeStatus::OutputIsInput, 0};

    InputFile leftFile, rightFile;
    std::optional<FdLineReader> left, right;
    if (request.left.fromFile && !OpenInput(request.left, streams.leftIsStdin, leftFile, left))
        return {MergeStatus::LeftOpenFailed, 0};
    if (request.right.fromFile && !OpenInput(request.right, streams.rightIsStdin, rightFile, right))
        return {MergeStatus::RightOpenFailed, 0};

    int outFd = STDOUT_FILENO;
    if (!streams.outputIsStdout) {
        do {
            outFd = ::open(request.outputFileName.c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } while (outFd < 0 && errno == EINTR);
        if (outFd < 0)
            return {MergeStatus::OutputOpenFailed, 0};
    }

    FdWriter out(outFd);

    MergeCore<FdLineReader, FdWriter> merge(request, left ? &*left : nullptr,
                                            right ? &*right : nullptr, out);
    const std::int64_t lines = merge.Run();

    bool written = out.Flush();
    if (!streams.outputIsStdout && ::close(outFd) != 0)
        written = false;

    // A read error part way leaves the rest of that input unmerged.
    if (left && left->readFailed())
        return {MergeStatus::LeftReadFailed, lines};
    if (right && right->readFailed())
        return {MergeStatus::RightReadFailed, lines};
    if (!written)
        return {MergeStatus::OutputWriteFailed, lines};
    return {MergeStatus::Merged, lines};
}

std::int64_t MergeStreams(const MergeRequest& request, std::istream* left,
                          std::istream* right, std::ostream& out)
{
    std::optional<StreamLineReader> leftReader, rightReader;
    if (request.left.fromFile && left)
        leftReader.emplace(*left);
    if (request.right.fromFile && right)
        rightReader.emplace(*right);
    StreamWriter writer(out);
    MergeCore<StreamLineReader, StreamWriter> merge(request, leftReader ? &*leftReader : nullptr,
                                                    rightReader ? &*rightReader : nullptr, writer);
    return merge.Run();
}
