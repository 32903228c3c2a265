// plaitwork-cli: the dialog's merge on the command line.  The same checks in
// the same order with the same messages, then the same engine.
#include <iostream>
#include <optional>

#include "cli_options.h"
#include "merge_checks.h"
#include "merge_engine.h"
#include "merge_messages.h"
#include "progress_line.h"

namespace {

// The request with "-" spelled out, for messages that name a file.
MergeRequest WithStreamNames(MergeRequest request, const StandardStreams& streams)
{
    if (streams.leftIsStdin)
        request.left.fileName = "(standard input)";
    if (streams.rightIsStdin)
        request.right.fileName = "(standard input)";
    if (streams.outputIsStdout)
        request.outputFileName = "(standard output)";
    return request;
}

}  // namespace

int main(int argc, char** argv)
{
    const CliCommand command = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!command.runMerge)
        return command.exitStatus;

    CheckOptions options;
    options.dashIsStandardStream = true;
    const RequestCheck check = CheckMergeRequest(command.request, options);
    if (check != RequestCheck::Passed) {
        std::cerr << "plaitwork-cli: " << CheckMessage(check) << '\n';
        return kExitUsage;
    }

    std::optional<ProgressLine> progress;
    if (command.progress)
        progress.emplace(std::cerr);
    const MergeOutcome outcome =
        RunMerge(command.request, command.streams, progress ? &*progress : nullptr);
    if (progress)
        progress->Erase();
    const OutcomeMessage text =
        DescribeOutcome(WithStreamNames(command.request, command.streams), outcome);
    if (outcome.status == MergeStatus::Merged) {
        if (!command.quiet)
            std::cerr << text.message << '\n';
        return kExitMerged;
    }
    std::cerr << "plaitwork-cli: ";
    if (!text.caption.empty())
        std::cerr << text.caption << ": ";
    std::cerr << text.message << '\n';
    return kExitFileFailed;
}
