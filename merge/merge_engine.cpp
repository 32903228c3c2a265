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
#include "merge/output_target.h"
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

// Only files that hold data matter: regular files, and block devices, where
// writing one that is also being read destroys it.  A terminal or pipe on
// both ends is harmless.  A block device is the same device under any
// name, so it is known by its device number, not by the name's inode.
std::optional<FileIdentity> StoredFileIdentity(const std::string& name, bool standardStream, int fd)
{
    struct stat info;
    const int result = standardStream ? ::fstat(fd, &info) : ::stat(name.c_str(), &info);
    if (result != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return FileIdentity{info.st_dev, info.st_ino};
    if (S_ISBLK(info.st_mode))
        return FileIdentity{info.st_rdev, 0};
    return std::nullopt;
}

bool OutputIsAnInput(const MergeRequest& request, const StandardStreams& streams)
{
    const auto output = StoredFileIdentity(request.outputFileName, streams.outputIsStdout, STDOUT_FILENO);
    if (!output)
        return false;
    const auto sameAs = [&](const SideRequest& side, bool isStdin) {
        if (!side.fromFile)
            return false;
        const auto input = StoredFileIdentity(side.fileName, isStdin, STDIN_FILENO);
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

    // Opens a file for reading and returns 0 or the errno of the failure.
    // A directory counts as a failure, since it opens but cannot be read as
    // lines; so does standard input when the process started without it.
    int Open(const std::string& name, bool isStdin, bool stdinClosed)
    {
        if (isStdin) {
            if (stdinClosed)
                return EBADF;
            fd_ = STDIN_FILENO;
            owned_ = false;
        } else {
            do {
                fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            } while (fd_ < 0 && errno == EINTR);
            owned_ = true;
        }
        if (fd_ < 0)
            return errno;
        struct stat info;
        if (::fstat(fd_, &info) != 0)
            return errno;
        return S_ISDIR(info.st_mode) ? EISDIR : 0;
    }

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool owned_ = false;
};

// Opens a side's input and reads its first bytes, so that an input which
// opens but cannot be read fails here, before the output is touched.
// Returns 0 or the errno of the failure.
int OpenInput(const SideRequest& side, bool isStdin, bool stdinClosed, InputFile& file,
              std::optional<FdLineReader>& reader)
{
    if (const int error = file.Open(side.fileName, isStdin, stdinClosed))
        return error;
    FdLineReader& opened = reader.emplace(file.fd());
    return opened.Prime() ? 0 : opened.readError();
}

MergeOutcome Failure(MergeStatus status, int systemError, OutputEffect output = OutputEffect::Unchanged,
                     std::int64_t lines = 0)
{
    MergeOutcome outcome;
    outcome.status = status;
    outcome.linesWritten = lines;
    outcome.output = output;
    outcome.systemError = systemError;
    return outcome;
}

}  // namespace

MergeOutcome RunMerge(const MergeRequest& request)
{
    return RunMerge(request, StandardStreams());
}

MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams)
{
    // Writing the output would destroy the input, so refuse before anything is opened.
    if (OutputIsAnInput(request, streams))
        return Failure(MergeStatus::OutputIsInput, 0);

    InputFile leftFile, rightFile;
    std::optional<FdLineReader> left, right;
    if (request.left.fromFile) {
        if (const int error = OpenInput(request.left, streams.leftIsStdin, streams.stdinClosed, leftFile, left))
            return Failure(MergeStatus::LeftOpenFailed, error);
    }
    if (request.right.fromFile) {
        if (const int error = OpenInput(request.right, streams.rightIsStdin, streams.stdinClosed, rightFile, right))
            return Failure(MergeStatus::RightOpenFailed, error);
    }

    OutputTarget target;
    const int openError = streams.outputIsStdout ? target.OpenStandardOutput(streams.stdoutClosed)
                                                 : target.Open(request.outputFileName);
    if (openError)
        return Failure(MergeStatus::OutputOpenFailed, openError);

    FdWriter out(target.fd());
    MergeCore<FdLineReader, FdWriter> merge(request, left ? &*left : nullptr,
                                            right ? &*right : nullptr, out);
    const std::int64_t lines = merge.Run();
    const bool written = out.Flush();

    // What a failure leaves of the output: a new file is dropped, so the
    // output is as before; one written in place holds what came first.
    const OutputEffect failed = target.inPlace() ? OutputEffect::Incomplete
                                : target.existed() ? OutputEffect::Unchanged
                                                   : OutputEffect::NotCreated;
    // A read error part way leaves the rest of that input unmerged.
    if (left && left->readFailed()) {
        target.Discard();
        return Failure(MergeStatus::LeftReadFailed, left->readError(), failed, lines);
    }
    if (right && right->readFailed()) {
        target.Discard();
        return Failure(MergeStatus::RightReadFailed, right->readError(), failed, lines);
    }
    if (!written) {
        target.Discard();
        return Failure(MergeStatus::OutputWriteFailed, out.error(), failed, lines);
    }
    if (const int error = target.Finish())
        return Failure(MergeStatus::OutputWriteFailed, error, failed, lines);

    MergeOutcome outcome;
    outcome.linesWritten = lines;
    outcome.output = OutputEffect::Written;
    return outcome;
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
