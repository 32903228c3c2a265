#include "merge/merge_messages.h"

#include <cstring>

#include "merge/quoted_name.h"
#include "merge/translation.h"

namespace {

// What a failure part way left of the output file.
std::string OutputAftermath(OutputEffect effect)
{
    switch (effect) {
    case OutputEffect::NotCreated:
        return Tr("No output file was created.");
    case OutputEffect::Incomplete:
        return Tr("The output file is incomplete.");
    case OutputEffect::Unchanged:
    case OutputEffect::Written:
        break;
    }
    return Tr("The output file is unchanged.");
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
    // Each "what" is the first sentence of a failure message, without its
    // full stop: plaitwork-cli follows it with ": " and the system's reason.
    switch (outcome.status) {
    case MergeStatus::Merged:
        break;
    case MergeStatus::LeftOpenFailed:
        // TRANSLATORS: the first sentence of a failure message, without its
        // full stop; plaitwork-cli follows it with ": " and the system's
        // reason ("No such file or directory").  The same for those below.
        return {Tr("Couldn't open the left file"), "", request.left.fileName};
    case MergeStatus::RightOpenFailed:
        return {Tr("Couldn't open the right file"), "", request.right.fileName};
    case MergeStatus::OutputOpenFailed:
        return {Tr("Couldn't open the output file"), "", request.outputFileName};
    case MergeStatus::LeftReadFailed:
        return {Tr("Couldn't read all of the left file"), aftermath, request.left.fileName};
    case MergeStatus::RightReadFailed:
        return {Tr("Couldn't read all of the right file"), aftermath, request.right.fileName};
    case MergeStatus::OutputIsInput:
        return {Tr("The output file is one of the input files"), Tr("Choose another output file."),
                request.outputFileName};
    case MergeStatus::OutputWriteFailed:
        return {Tr("Couldn't write the output file"), aftermath, request.outputFileName};
    case MergeStatus::Cancelled:
        return {Tr("The merge was cancelled"), aftermath, request.outputFileName};
    }
    return {std::string(), std::string(), std::string()};
}

}  // namespace

std::string DecodeFailureText(const DecodeFailure& failure)
{
    // TRANSLATORS: %1$s is an encoding ("UTF-16LE"), %2$s a byte's offset
    // in the file, counted from 0.
    return FormatText(Tr("Not valid %1$s at byte %2$s"),
                      {InputEncodingName(failure.encoding), std::to_string(failure.offset)});
}

std::string LinesLeftNote(LinesLeft linesLeft)
{
    switch (linesLeft) {
    case LinesLeft::None:
        break;
    case LinesLeft::InLeftFile:
        // TRANSLATORS: "Pad The Shorter File" is the label of the dialog's
        // check box, and --pad-shorter the option of plaitwork-cli: give the
        // label as the dialog shows it, and the option as it is.
        return Tr(
            "The left file has lines left that were not merged: a merge of two files stops "
            "at the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.");
    case LinesLeft::InRightFile:
        // TRANSLATORS: as the message for the left file.
        return Tr(
            "The right file has lines left that were not merged: a merge of two files stops "
            "at the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.");
    }
    return std::string();
}

OutcomeMessage DescribeOutcome(const MergeRequest& request, const MergeOutcome& outcome,
                               SystemReason reason)
{
    if (outcome.status == MergeStatus::Merged) {
        std::string message =
            Tr("Files merged successsfully.")
            + "  "
            // TRANSLATORS: %s is the number of lines written.
            + FormatText(TrPlural("%s total lines written.", "%s total lines written.",
                                  static_cast<unsigned long>(outcome.linesWritten)),
                         {std::to_string(outcome.linesWritten)});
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
