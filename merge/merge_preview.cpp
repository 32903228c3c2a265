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
#include "merge/side_texts.h"
#include "text/quoted_name.h"
#include "text/translation.h"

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
// and side set) when the preview cannot read it.
bool OpenSide(const MergeRequest& request, MergeSide side, PreviewInput& input,
              ProgressTracker* progress, PreviewResult& result)
{
    const SideRequest& values = SideOf(request, side);
    if (!values.fromFile)
        return true;
    switch (input.Open(values.fileName, progress)) {
    case PreviewInput::Opened::Yes:
        return true;
    case PreviewInput::Opened::Failed:
        result.status = PreviewStatus::OpenFailed;
        result.side = side;
        result.systemError = input.error();
        return false;
    case PreviewInput::Opened::NotRegular:
        result.status = PreviewStatus::NotRegularFile;
        result.side = side;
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
    PerSide<PreviewInput> inputs;
    for (const MergeSide side : kBothSides) {
        if (!OpenSide(request, side, inputs[side], progress, result)) {
            result.stopped = progress != nullptr && progress->Cancelled();
            return result;
        }
    }

    PreviewWriter out(maxLineEnds, maxBytes);
    MergeCore<FdLineReader, PreviewWriter> merge(request, inputs.left.reader(),
                                                 inputs.right.reader(), out);
    merge.Run();
    result.pieces = std::move(out.pieces());
    result.moreFollows = out.moreFollows();
    result.lineEnds = out.lineEnds();
    result.linesLeft = merge.linesLeft();
    for (const MergeSide side : kBothSides) {
        if (const FdLineReader* reader = inputs[side].reader())
            result.encodings[side] = reader->encoding();
    }

    // A read error part way, the left side's first: what came before it
    // stays in the pieces.
    for (const MergeSide side : kBothSides) {
        const FdLineReader* reader = inputs[side].reader();
        if (!reader || !reader->readFailed() || result.status != PreviewStatus::Shown)
            continue;
        result.status = PreviewStatus::ReadFailed;
        result.side = side;
        result.systemError = reader->readError();
        result.decodeFailure = reader->decodeFailure();
    }
    result.stopped = progress != nullptr && progress->Cancelled();
    return result;
}

PreviewProblem DescribePreviewProblem(const MergeRequest& request, const PreviewResult& result)
{
    const std::string reason = result.decodeFailure ? DecodeFailureText(result.decodeFailure)
                               : result.systemError ? std::strerror(result.systemError)
                                                    : "";
    const SideTexts& texts = TextsOf(result.side);
    const std::string fileName = QuotedName(SideOf(request, result.side).fileName);
    switch (result.status) {
    case PreviewStatus::Shown:
        break;
    case PreviewStatus::OpenFailed:
        return {Tr(texts.openFailed) + ": " + reason, fileName};
    case PreviewStatus::NotRegularFile:
        return {Tr(texts.notRegularFile), fileName};
    case PreviewStatus::ReadFailed:
        return {Tr(texts.readFailed) + ": " + reason, fileName};
    }
    return {std::string(), std::string()};
}

std::string PreviewEncodingNote(const PreviewResult& result)
{
    std::string note;
    for (const MergeSide side : kBothSides) {
        const InputEncoding encoding = result.encodings[side];
        if (encoding == InputEncoding::Bytes)
            continue;
        if (!note.empty())
            note += "  ";
        note += FormatText(Tr(TextsOf(side).encoding), {InputEncodingName(encoding)});
    }
    return note;
}
