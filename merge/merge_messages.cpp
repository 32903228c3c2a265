#include "merge_messages.h"

OutcomeMessage DescribeOutcome(const MergeRequest& request, const MergeOutcome& outcome)
{
    switch (outcome.status) {
    case MergeStatus::Merged:
        return {"Files merged successsfully.  " + std::to_string(outcome.linesWritten) +
                    " total lines written.",
                std::string()};
    case MergeStatus::LeftOpenFailed:
        return {"Couldn't open the left file.", request.left.fileName};
    case MergeStatus::RightOpenFailed:
        return {"Couldn't open the right file.", request.right.fileName};
    case MergeStatus::OutputOpenFailed:
        return {"Couldn't open the output file.", request.outputFileName};
    case MergeStatus::LeftReadFailed:
        return {"Couldn't read all of the left file.  The output file is incomplete.",
                request.left.fileName};
    case MergeStatus::RightReadFailed:
        return {"Couldn't read all of the right file.  The output file is incomplete.",
                request.right.fileName};
    case MergeStatus::OutputIsInput:
        return {"The output file is one of the input files.  Choose another output file.",
                request.outputFileName};
    case MergeStatus::OutputWriteFailed:
        return {"Couldn't write the output file.", request.outputFileName};
    case MergeStatus::Cancelled:
        return {"The merge was cancelled.  The output file was not changed.", request.outputFileName};
    }
    return {std::string(), std::string()};
}
