#include "merge/merge_messages.h"

#include <cstring>

#include "merge/quoted_name.h"

namespace {

// What a failure part way left of the output file.
const char* OutputAftermath(OutputEffect effect)
{
    switch (effect) {
    case OutputEffect::NotCreated:
        return "No output file was created.";
    case OutputEffect::Incomplete:
        return "The output file is incomplete.";
    case OutputEffect::Unchanged:
    case OutputEffect::Written:
        break;
    }
    return "The output file is unchanged.";
}

// A failure's text: what failed (one sentence, without its full stop),
// then what it means for the output, if anything.
struct FailureText {
    std::string what;
    std::string aftermath;
    std::string caption;
};

FailureText DescribeFailure(const MergeRequest& shownAsGiven, const MergeOutcome& outcome)
{
    // The names as messages show them, control characters quoted.
    MergeRequest request = shownAsGiven;
    request.left.fileName = QuotedName(request.left.fileName);
    request.right.fileName = QuotedName(request.right.fileName);
    request.outputFileName = QuotedName(request.outputFileName);
    const std::string aftermath = OutputAftermath(outcome.output);
    switch (outcome.status) {
    case MergeStatus::Merged:
        break;
    case MergeStatus::LeftOpenFailed:
        return {"Couldn't open the left file", "", request.left.fileName};
    case MergeStatus::RightOpenFailed:
        return {"Couldn't open the right file", "", request.right.fileName};
    case MergeStatus::OutputOpenFailed:
        return {"Couldn't open the output file", "", request.outputFileName};
    case MergeStatus::LeftReadFailed:
        return {"Couldn't read all of the left file", aftermath, request.left.fileName};
    case MergeStatus::RightReadFailed:
        return {"Couldn't read all of the right file", aftermath, request.right.fileName};
    case MergeStatus::OutputIsInput:
        return {"The output file is one of the input files", "Choose another output file.",
                request.outputFileName};
    case MergeStatus::OutputWriteFailed:
        return {"Couldn't write the output file", aftermath, request.outputFileName};
    case MergeStatus::Cancelled:
        return {"The merge was cancelled", aftermath, request.outputFileName};
    }
    return {std::string(), std::string(), std::string()};
}

}  // namespace

std::string DecodeFailureText(const DecodeFailure& failure)
{
    return std::string("Not valid ") + InputEncodingName(failure.encoding) + " at byte "
           + std::to_string(failure.offset);
}

std::string LinesLeftNote(LinesLeft linesLeft)
{
    const char* side = nullptr;
    switch (linesLeft) {
    case LinesLeft::None:
        return std::string();
    case LinesLeft::InLeftFile:
        side = "left";
        break;
    case LinesLeft::InRightFile:
        side = "right";
        break;
    }
    return std::string("The ") + side
           + " file has lines left that were not merged: a merge of two files stops at the end "
             "of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.";
}

OutcomeMessage DescribeOutcome(const MergeRequest& request, const MergeOutcome& outcome,
                               SystemReason reason)
{
    if (outcome.status == MergeStatus::Merged) {
        std::string message = "Files merged successsfully.  " + std::to_string(outcome.linesWritten)
                              + " total lines written.";
        const std::string note = LinesLeftNote(outcome.linesLeft);
        if (!note.empty())
            message += "  " + note;
        return {message, std::string()};
    }
    const FailureText failure = DescribeFailure(request, outcome);
    std::string message = failure.what;
    // A sequence that does not decode is the program's own finding, not the
    // system's, and the only word of where the input went wrong: always given.
    const bool withReason =
        outcome.decodeFailure || (reason == SystemReason::Appended && outcome.systemError != 0);
    if (outcome.decodeFailure)
        message += ": " + DecodeFailureText(outcome.decodeFailure);
    else if (withReason)
        message += std::string(": ") + std::strerror(outcome.systemError);
    // "file: what: reason" ends without a full stop, as the standard tools' messages do.
    if (!withReason || !failure.aftermath.empty())
        message += ".";
    if (!failure.aftermath.empty())
        message += "  " + failure.aftermath;
    return {message, failure.caption};
}
