#include "merge/merge_messages.h"

#include <cstring>
#include <optional>

#include "merge/side_texts.h"
#include "text/quoted_name.h"
#include "text/translation.h"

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
    for (const MergeSide side : kBothSides)
        SideOf(request, side).fileName = QuotedName(SideOf(request, side).fileName);
    request.outputFileName = QuotedName(request.outputFileName);
    const std::string aftermath = OutputAftermath(outcome.output);
    // Each "what" is the first sentence of a failure message, without its
    // full stop: plaitwork-cli follows it with ": " and the system's reason.
    switch (outcome.status) {
    case MergeStatus::Merged:
        break;
    case MergeStatus::OpenFailed:
        return {Tr(TextsOf(outcome.side).openFailed), "", SideOf(request, outcome.side).fileName};
    case MergeStatus::OutputOpenFailed:
        // TRANSLATORS: the first sentence of a failure message, without its
        // full stop; plaitwork-cli follows it with ": " and the system's
        // reason ("No such file or directory").  The same for those below.
        return {Tr("Couldn't open the output file"), "", request.outputFileName};
    case MergeStatus::ReadFailed:
        return {Tr(TextsOf(outcome.side).readFailed), aftermath,
                SideOf(request, outcome.side).fileName};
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

std::string LinesLeftNote(std::optional<MergeSide> linesLeft)
{
    return linesLeft ? Tr(TextsOf(*linesLeft).linesLeft) : std::string();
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
    const bool openFailed = outcome.status == MergeStatus::OpenFailed
                            || outcome.status == MergeStatus::OutputOpenFailed;
    if (reason == SystemReason::OpenFailureSentence && openFailed && outcome.systemError != 0)
        return {message + ".  " + std::strerror(outcome.systemError) + ".", failure.caption};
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
