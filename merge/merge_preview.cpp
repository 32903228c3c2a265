#include "merge/merge_preview.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/input_open.h"
#include "merge/line_readers.h"
#include "merge/merge_core.h"
#include "merge/merge_messages.h"
#include "merge/preview_writer.h"
#include "merge/progress_tracker.h"
#include "merge/quoted_name.h"
#include "merge/translation.h"

namespace {

// An input opened for the preview: read-only, and only when it is a regular
// file.  A FIFO or a device could keep the preview waiting for data (or
// take data meant for "Go!"), so it is neither read nor, when the name
// already tells, opened.
class PreviewInput {
public:
    PreviewInput() = default;
    PreviewInput(const PreviewInput&) = delete;
    PreviewInput& operator=(const PreviewInput&) = delete;
    ~PreviewInput()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    enum class Opened { Yes, Failed, NotRegular };

    Opened Open(const std::string& name, ProgressTracker* progress)
    {
        struct stat info;
        if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            return Opened::NotRegular;
        // Non-blocking, so that a name that turned into a FIFO since the
        // look above does not block the open; regular files ignore the flag.
        error_ = OpenInputFile(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, fd_, info);
        if (error_ != 0)
            return Opened::Failed;
        if (!S_ISREG(info.st_mode))
            return Opened::NotRegular;
        reader_.emplace(fd_, progress);
        if (!reader_->Prime()) {
            error_ = reader_->readError();
            return Opened::Failed;
        }
        return Opened::Yes;
    }

    int error() const { return error_; }
    FdLineReader* reader() { return reader_ ? &*reader_ : nullptr; }

private:
    int fd_ = -1;
    int error_ = 0;
    std::optional<FdLineReader> reader_;
};

// Opens one side's input when it reads a file; false (with result's status
// set) when the preview cannot read it.
bool OpenSide(const SideRequest& side, PreviewInput& input, ProgressTracker* progress,
              PreviewStatus openFailed, PreviewStatus notRegular, PreviewResult& result)
{
    if (!side.fromFile)
        return true;
    switch (input.Open(side.fileName, progress)) {
    case PreviewInput::Opened::Yes:
        return true;
    case PreviewInput::Opened::Failed:
        result.status = openFailed;
        result.systemError = input.error();
        return false;
    case PreviewInput::Opened::NotRegular:
        result.status = notRegular;
        return false;
    }
    return false;
}

}  // namespace

std::string PreviewResult::Bytes() const
{
    std::string bytes;
    for (const PreviewPiece& piece : pieces)
        bytes += piece.bytes;
    return bytes;
}

PreviewResult PreviewMerge(const MergeRequest& request, std::size_t maxLineEnds,
                           std::size_t maxBytes, MergeObserver* observer)
{
    PreviewResult result;
    // Declared before the inputs, whose readers report to it.
    std::optional<ProgressTracker> tracker;
    if (observer != nullptr) {
        tracker.emplace(*observer);
        tracker->Start(-1);
    }
    ProgressTracker* progress = tracker ? &*tracker : nullptr;
    PreviewInput left, right;
    if (!OpenSide(request.left, left, progress, PreviewStatus::LeftOpenFailed,
                  PreviewStatus::LeftNotRegularFile, result)
        || !OpenSide(request.right, right, progress, PreviewStatus::RightOpenFailed,
                     PreviewStatus::RightNotRegularFile, result)) {
        result.stopped = progress != nullptr && progress->Cancelled();
        return result;
    }

    PreviewWriter out(maxLineEnds, maxBytes);
    MergeCore<FdLineReader, PreviewWriter> merge(request, left.reader(), right.reader(), out);
    merge.Run();
    result.pieces = std::move(out.pieces());
    result.moreFollows = out.moreFollows();
    result.lineEnds = out.lineEnds();
    result.linesLeft = merge.linesLeft();
    if (left.reader())
        result.leftEncoding = left.reader()->encoding();
    if (right.reader())
        result.rightEncoding = right.reader()->encoding();

    // A read error part way: what came before it stays in the pieces.
    const auto readFailed = [&result](FdLineReader* reader, PreviewStatus status) {
        if (!reader || !reader->readFailed() || result.status != PreviewStatus::Shown)
            return;
        result.status = status;
        result.systemError = reader->readError();
        result.decodeFailure = reader->decodeFailure();
    };
    readFailed(left.reader(), PreviewStatus::LeftReadFailed);
    readFailed(right.reader(), PreviewStatus::RightReadFailed);
    result.stopped = progress != nullptr && progress->Cancelled();
    return result;
}

PreviewProblem DescribePreviewProblem(const MergeRequest& request, const PreviewResult& result)
{
    const std::string reason = result.decodeFailure ? DecodeFailureText(result.decodeFailure)
                               : result.systemError ? std::strerror(result.systemError)
                                                    : "";
    switch (result.status) {
    case PreviewStatus::Shown:
        break;
    case PreviewStatus::LeftOpenFailed:
        return {Tr("Couldn't open the left file") + ": " + reason,
                QuotedName(request.left.fileName)};
    case PreviewStatus::RightOpenFailed:
        return {Tr("Couldn't open the right file") + ": " + reason,
                QuotedName(request.right.fileName)};
    case PreviewStatus::LeftNotRegularFile:
        return {Tr("The left file is not a regular file.  The preview does not read it, so that it "
                   "never waits for data."),
                QuotedName(request.left.fileName)};
    case PreviewStatus::RightNotRegularFile:
        return {
            Tr("The right file is not a regular file.  The preview does not read it, so that it "
               "never waits for data."),
            QuotedName(request.right.fileName)};
    case PreviewStatus::LeftReadFailed:
        return {Tr("Couldn't read all of the left file") + ": " + reason,
                QuotedName(request.left.fileName)};
    case PreviewStatus::RightReadFailed:
        return {Tr("Couldn't read all of the right file") + ": " + reason,
                QuotedName(request.right.fileName)};
    }
    return {std::string(), std::string()};
}

std::string PreviewEncodingNote(const PreviewResult& result)
{
    std::string note;
    const auto add = [&note](const char* sentence, InputEncoding encoding) {
        if (encoding == InputEncoding::Bytes)
            return;
        if (!note.empty())
            note += "  ";
        note += FormatText(Tr(sentence), {InputEncodingName(encoding)});
    };
    // TRANSLATORS: %s is an encoding, such as "UTF-16LE".
    add(N_("The left file is %s."), result.leftEncoding);
    // TRANSLATORS: %s is an encoding, such as "UTF-16LE".
    add(N_("The right file is %s."), result.rightEncoding);
    return note;
}
