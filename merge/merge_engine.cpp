#include "merge_engine.h"

#include <cerrno>
#include <initializer_list>
#include <istream>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "line_readers.h"
#include "merge_core.h"
#include "output_writers.h"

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
        if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode))
            return false;
        if (S_ISREG(info.st_mode)) {
            // Standard input may already be part way through its file.
            const off_t at = ::lseek(fd_, 0, SEEK_CUR);
            size_ = info.st_size - (at > 0 && at <= info.st_size ? at : 0);
        }
        return true;
    }

    int fd() const { return fd_; }
    // Bytes left to read when the input is a regular file, else -1.
    std::int64_t size() const { return size_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    std::int64_t size_ = -1;
};

// Opens a side's input and reads its first buffer, so that an input which
// opens but cannot be read fails here, before the output is touched.
bool OpenInput(const SideRequest& side, bool isStdin, ProgressTracker* progress,
               InputFile& file, std::optional<FdLineReader>& reader)
{
    return file.Open(side.fileName, isStdin) && reader.emplace(file.fd(), progress).Prime();
}

// What the inputs hold together, or -1 when one of them has no known size.
// A side that reads no file has no open InputFile and counts nothing.
std::int64_t TotalSize(const InputFile& left, const InputFile& right)
{
    std::int64_t total = 0;
    for (const InputFile* file : {&left, &right}) {
        if (file->fd() < 0)
            continue;
        if (file->size() < 0)
            return -1;
        total += file->size();
    }
    return total;
}

}  // namespace

MergeOutcome RunMerge(const MergeRequest& request)
{
    return RunMerge(request, StandardStreams());
}

MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams,
                      MergeObserver* observer)
{
    // Opening the output truncates it, so refuse before anything is opened.
    if (OutputIsAnInput(request, streams))
        return {MergeStatus::OutputIsInput, 0};

    std::optional<ProgressTracker> tracker;
    if (observer)
        tracker.emplace(*observer);
    ProgressTracker* const progress = tracker ? &*tracker : nullptr;

    InputFile leftFile, rightFile;
    std::optional<FdLineReader> left, right;
    if (request.left.fromFile && !OpenInput(request.left, streams.leftIsStdin, progress, leftFile, left))
        return {MergeStatus::LeftOpenFailed, 0};
    if (request.right.fromFile && !OpenInput(request.right, streams.rightIsStdin, progress, rightFile, right))
        return {MergeStatus::RightOpenFailed, 0};
    if (progress)
        progress->Start(TotalSize(leftFile, rightFile));

    int outFd = STDOUT_FILENO;
    if (!streams.outputIsStdout) {
        do {
            outFd = ::open(request.outputFileName.c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } while (outFd < 0 && errno == EINTR);
        if (outFd < 0)
            return {MergeStatus::OutputOpenFailed, 0};
    }

    FdWriter out(outFd, progress);

    MergeCore<FdLineReader, FdWriter> merge(request, left ? &*left : nullptr,
                                            right ? &*right : nullptr, out);
    if (progress)
        progress->CountLinesFrom(merge.linesWrittenSoFar());
    const std::int64_t lines = merge.Run();

    bool written = out.Flush();
    // The observer may still cancel here, before the output is finished.
    const bool cancelled = progress && !progress->Finish();
    if (!streams.outputIsStdout && ::close(outFd) != 0)
        written = false;

    if (cancelled)
        return {MergeStatus::Cancelled, lines};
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
