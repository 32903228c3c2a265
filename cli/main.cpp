// plaitwork-cli: the dialog's merge on the command line.  The same checks in
// the same order with the same messages, then the same engine.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli_options.h"
#include "merge_checks.h"
#include "merge_engine.h"
#include "merge_messages.h"
#include "same_stream.h"
#include "signal_cleanup.h"
#include "standard_descriptors.h"

namespace {

const char kStandardOutput[] = "(standard output)";

// The request with "-" spelled out, for messages that name a file.
MergeRequest WithStreamNames(MergeRequest request, const StandardStreams& streams)
{
    if (streams.leftIsStdin)
        request.left.fileName = "(standard input)";
    if (streams.rightIsStdin)
        request.right.fileName = "(standard input)";
    if (streams.outputIsStdout)
        request.outputFileName = kStandardOutput;
    return request;
}

// Help and version text must reach standard output, or the run failed.
int FinishPrinting(const char* what, bool stdoutClosed)
{
    errno = 0;
    std::cout.flush();
    if (std::cout.good() && !stdoutClosed)
        return kExitMerged;
    const int error = stdoutClosed ? EBADF : errno;
    std::cerr << "plaitwork-cli: " << kStandardOutput << ": Couldn't write the " << what;
    if (error != 0)
        std::cerr << ": " << std::strerror(error);
    std::cerr << '\n';
    return kExitFileFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    const ClosedDescriptors closed = FillClosedStandardDescriptors();

    CliCommand command = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (command.printed)
        return FinishPrinting(command.printed, closed.output);
    if (!command.runMerge)
        return command.exitStatus;

    command.streams.stdinClosed = closed.input;
    command.streams.stdoutClosed = closed.output;
    if (SidesReadTheSameStream(command.request, command.streams)) {
        ReportUsageError(std::cerr, "--left-file " + command.request.left.fileName + " and --right-file " +
                                        command.request.right.fileName + " are the same stream");
        return kExitUsage;
    }

    CheckOptions options;
    options.dashIsStandardStream = true;
    const RequestCheck check = CheckMergeRequest(command.request, options);
    if (check != RequestCheck::Passed) {
        std::cerr << "plaitwork-cli: " << CheckMessage(check) << '\n';
        return kExitUsage;
    }

    RemoveUnfinishedOutputOnSignals();
    const MergeOutcome outcome = RunMerge(command.request, command.streams);
    const OutcomeMessage text = DescribeOutcome(WithStreamNames(command.request, command.streams),
                                                outcome, SystemReason::Appended);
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
