#include "merge/merge_engine.h"

#include <cerrno>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/input_open.h"
#include "merge/line_readers.h"
#include "merge/merge_core.h"
#include "merge/output_writers.h"
#include "replace/descriptor_names.h"
#include "replace/file_identity.h"
#include "replace/output_target.h"

namespace {

std::optional<FileIdentity> StoredFileIdentity(const std::string& name, bool standardStream, int fd)
{
    struct stat info;
    const int result = standardStream ? ::fstat(fd, &info) : ::stat(name.c_str(), &info);
    if (result != 0)
        return std::nullopt;
    return StoredFileIdentity(info);
}

bool OutputIsAnInput(const MergeRequest& request, const StandardStreams& streams)
{
    const auto output =
        StoredFileIdentity(request.outputFileName, streams.outputIsStdout, STDOUT_FILENO);
    if (!output)
        return false;
    for (const MergeSide side : kBothSides) {
        const SideRequest& values = SideOf(request, side);
        if (!values.fromFile)
            continue;
        const auto input = StoredFileIdentity(values.fileName, streams.isStdin[side], STDIN_FILENO);
        if (input && *input == *output)
            return true;
    }
    return false;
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
    // The observer behind `progress` is shown the file about to be opened.
    int Open(const std::string& name, bool isStdin, bool stdinClosed, ProgressTracker* progress)
    {
        struct stat info;
        if (isStdin) {
            if (stdinClosed)
                return EBADF;
            fd_ = STDIN_FILENO;
            owned_ = false;
            if (const int error = LookAtInput(fd_, info))
                return error;
        } else {
            owned_ = true;
            std::function<void(int)> opening;
            if (progress)
                opening = [progress](int path) { progress->Opening(path); };
            if (const int error = OpenInputFile(name, O_RDONLY | O_CLOEXEC, fd_, info, opening))
                return error;
        }
        identity_ = StoredFileIdentity(info);
        if (S_ISREG(info.st_mode)) {
            // Standard input may already be part way through its file.
            const off_t at = ::lseek(fd_, 0, SEEK_CUR);
            size_ = info.st_size - (at > 0 && at <= info.st_size ? at : 0);
        }
        return 0;
    }

    int fd() const { return fd_; }
    // The stored file read, once open; none for a pipe or terminal.
    const std::optional<FileIdentity>& identity() const { return identity_; }
    // Bytes left to read when the input is a regular file, else -1.
    std::int64_t size() const { return size_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    std::int64_t size_ = -1;
    std::optional<FileIdentity> identity_;
};

// Opens a side's input and reads its first bytes, so that an input which
// opens but cannot be read fails here, before the output is touched.
// Returns 0 or the errno of the failure.
int OpenInput(const SideRequest& side, bool isStdin, bool stdinClosed, ProgressTracker* progress,
              std::size_t bufferSize, InputFile& file, std::optional<FdLineReader>& reader)
{
    if (const int error = file.Open(side.fileName, isStdin, stdinClosed, progress))
        return error;
    FdLineReader& opened =
        reader.emplace(file.fd(), progress, bufferSize ? bufferSize : FdLineReader::kBufferSize);
    return opened.Prime() ? 0 : opened.readError();
}

// What the inputs hold together, or -1 when one of them has no known size.
// A side that reads no file has no open InputFile and counts nothing.
std::int64_t TotalSize(const PerSide<InputFile>& files)
{
    std::int64_t total = 0;
    for (const MergeSide side : kBothSides) {
        const InputFile& file = files[side];
        if (file.fd() < 0)
            continue;
        if (file.size() < 0)
            return -1;
        total += file.size();
    }
    return total;
}

bool UseWriterThread(WriterThreadUse use, int fd)
{
    switch (use) {
    case WriterThreadUse::Never:
        return false;
    case WriterThreadUse::Always:
        return true;
    case WriterThreadUse::ForOutputsThatWait:
        break;
    }
    struct stat info;
    return ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode);
}

MergeOutcome Failure(MergeStatus status, int systemError,
                     OutputEffect output = OutputEffect::Unchanged, std::int64_t lines = 0)
{
    MergeOutcome outcome;
    outcome.status = status;
    outcome.linesWritten = lines;
    outcome.output = output;
    outcome.systemError = systemError;
    return outcome;
}

MergeOutcome OpenFailure(MergeSide side, int systemError)
{
    MergeOutcome outcome = Failure(MergeStatus::OpenFailed, systemError);
    outcome.side = side;
    return outcome;
}

// A read that failed part way, by a read error or a sequence that does not decode.
MergeOutcome ReadFailure(MergeSide side, const FdLineReader& reader, OutputEffect output,
                         std::int64_t lines)
{
    MergeOutcome outcome = Failure(MergeStatus::ReadFailed, reader.readError(), output, lines);
    outcome.side = side;
    outcome.decodeFailure = reader.decodeFailure();
    return outcome;
}

// The side whose input failed part way, the left one first, or none.
std::optional<MergeSide> SideThatFailedReading(const PerSide<std::optional<FdLineReader>>& readers)
{
    for (const MergeSide side : kBothSides) {
        if (readers[side] && readers[side]->readFailed())
            return side;
    }
    return std::nullopt;
}

template <class Reader>
Reader* ReaderOf(std::optional<Reader>& reader)
{
    return reader ? &*reader : nullptr;
}

}  // namespace

MergeOutcome RunMerge(const MergeRequest& request)
{
    return RunMerge(request, StandardStreams());
}

MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams,
                      MergeObserver* observer, const MergeOptions& options)
{
    // Writing the output would destroy the input, so refuse before anything is opened.
    if (OutputIsAnInput(request, streams))
        return Failure(MergeStatus::OutputIsInput, 0);

    std::optional<ProgressTracker> tracker;
    if (observer)
        tracker.emplace(*observer);
    ProgressTracker* const progress = tracker ? &*tracker : nullptr;

    PerSide<InputFile> files;
    PerSide<std::optional<FdLineReader>> readers;
    for (const MergeSide side : kBothSides) {
        const SideRequest& values = SideOf(request, side);
        if (!values.fromFile)
            continue;
        if (const int error =
                OpenInput(values, streams.isStdin[side], streams.stdinClosed, progress,
                          options.readBufferSize, files[side], readers[side]))
            return OpenFailure(side, error);
    }
    if (progress)
        progress->Start(TotalSize(files));

    std::vector<FileIdentity> inputs;
    for (const MergeSide side : kBothSides)
        if (files[side].identity())
            inputs.push_back(*files[side].identity());
    OutputTarget target;
    const int openError = streams.outputIsStdout ? target.OpenStandardOutput(streams.stdoutClosed)
                          : NamesADescriptorOpenedSinceStart(request.outputFileName)
                              ? EBADF
                              : target.Open(request.outputFileName, inputs);
    if (openError == OutputTarget::kIsAnInput)
        return Failure(MergeStatus::OutputIsInput, 0);
    if (openError)
        return Failure(MergeStatus::OutputOpenFailed, openError);

    FdWriter out(target.fd(), progress, UseWriterThread(options.writerThread, target.fd()));
    MergeCore<FdLineReader, FdWriter> merge(request, ReaderOf(readers.left),
                                            ReaderOf(readers.right), out);
    if (progress)
        progress->CountLinesFrom(merge.linesWrittenSoFar());
    const std::int64_t lines = merge.Run();
    const bool written = out.Flush();

    // What a failure leaves of the output: a new file is dropped, so the
    // output is as before; one written in place holds what came first.
    const OutputEffect failed = target.inPlace()   ? OutputEffect::Incomplete
                                : target.existed() ? OutputEffect::Unchanged
                                                   : OutputEffect::NotCreated;
    // The observer may still cancel here, before the output takes its place;
    // a cancelled merge is dropped like a failed one.
    const std::optional<MergeSide> readFailed = SideThatFailedReading(readers);
    const bool complete = written && !readFailed;
    // A new file that replaces the output goes to the disk before the
    // observer's last word, so that a cancel while the disk takes a large
    // merge still keeps the old output.
    const int flushError = complete ? target.FlushToDisk() : 0;
    if (progress && !progress->Finish(complete && flushError == 0)) {
        target.Discard();
        return Failure(MergeStatus::Cancelled, 0, failed, lines);
    }
    // A read error part way leaves the rest of that input unmerged.
    if (readFailed) {
        target.Discard();
        return ReadFailure(*readFailed, *readers[*readFailed], failed, lines);
    }
    if (!written || flushError) {
        target.Discard();
        return Failure(MergeStatus::OutputWriteFailed, written ? flushError : out.error(), failed,
                       lines);
    }
    // Asked once more right before the rename: a cancel that came during
    // the last report, the close or the naming still keeps the old output.
    const int finishError = target.Finish(FlushNewFile::WhenReplacing,
                                          [progress] { return !progress || progress->GoOn(); });
    if (finishError == OutputTarget::kWithdrawn)
        return Failure(MergeStatus::Cancelled, 0, failed, lines);
    if (finishError)
        return Failure(MergeStatus::OutputWriteFailed, finishError, failed, lines);

    MergeOutcome outcome;
    outcome.linesWritten = lines;
    outcome.linesLeft = merge.linesLeft();
    outcome.output = OutputEffect::Written;
    return outcome;
}

std::int64_t MergeStreams(const MergeRequest& request, std::istream* left, std::istream* right,
                          std::ostream& out)
{
    const PerSide<std::istream*> inputs = {left, right};
    PerSide<std::optional<StreamLineReader>> readers;
    for (const MergeSide side : kBothSides) {
        if (SideOf(request, side).fromFile && inputs[side])
            readers[side].emplace(*inputs[side]);
    }
    StreamWriter writer(out);
    MergeCore<StreamLineReader, StreamWriter> merge(request, ReaderOf(readers.left),
                                                    ReaderOf(readers.right), writer);
    return merge.Run();
}
