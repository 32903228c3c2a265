// plaitwork-cli: the dialog's merge on the command line.  The same checks in
// the same order with the same messages, then the same engine.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "cli/cli_options.h"
#include "cli/job_options.h"
#include "cli/progress_line.h"
#include "cli/same_stream.h"
#include "cli/signal_cleanup.h"
#include "cli/standard_descriptors.h"
#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "replace/descriptor_names.h"
#include "replace/system_calls.h"
#include "text/c_library_catalogue.h"
#include "text/quoted_name.h"
#include "text/translation.h"

namespace {

// The request with "-" spelled out, for messages that name a file.
MergeRequest WithStreamNames(MergeRequest request, const StandardStreams& streams)
{
    for (const MergeSide side : kBothSides)
        if (streams.isStdin[side])
            SideOf(request, side).fileName = StandardStreamName(STDIN_FILENO);
    if (streams.outputIsStdout)
        request.outputFileName = StandardStreamName(STDOUT_FILENO);
    return request;
}

// Help and version text must reach standard output, or the run failed.
// Written here rather than through a stream, so that the system's reason
// for a failure is at hand.
int WritePrinted(const std::string& text, PrintedText what, bool stdoutClosed)
{
    const int error = stdoutClosed ? EBADF
                                   : WriteWhole(STDOUT_FILENO, text.data(), text.size(),
                                                text.size() + 1, [](std::size_t) { return true; });
    if (error == 0)
        return kExitMerged;
    std::string pattern;
    if (what == PrintedText::Version) {
        // TRANSLATORS: %s is the system's reason, such as "No space left on device".
        pattern = Tr("Couldn't write the version: %s");
    } else {
        // TRANSLATORS: %s is the system's reason, such as "No space left on device".
        pattern = Tr("Couldn't write the help text: %s");
    }
    std::cerr << "plaitwork-cli: " << StandardStreamName(STDOUT_FILENO) << ": "
              << FormatText(pattern, {std::strerror(error)}) << '\n';
    return kExitFileFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: /dev/fd/N names only what the shell gave.
    NoteDescriptorsOpenAtStart();
    const ClosedDescriptors closed = FillClosedStandardDescriptors();
    // Messages in the user's language from here on.  After the standard
    // descriptors are filled: the locale's files are opened here.
    UseCLibraryCatalogue();
    if (closed.unfilled >= 0) {
        // Nothing is opened after this: the message itself reaches the user
        // only when standard error is not the stream that failed.
        std::cerr << "plaitwork-cli: " << StandardStreamName(closed.unfilled) << ": "
                  << FormatText(
                         // TRANSLATORS: said of a standard stream (its name comes
                         // before); %s is the system's reason.
                         Tr("The stream is closed, and /dev/null couldn't be opened in its "
                            "place: %s."),
                         {std::strerror(closed.unfilledError)})
                  << "  " << Tr("No file was read or written.") << '\n';
        return kExitFileFailed;
    }

    std::ostringstream printed;
    CliCommand command = ParseCommandLine(argc, argv, printed, std::cerr);
    if (command.printed != PrintedText::Nothing)
        return WritePrinted(printed.str(), command.printed, closed.output);
    if (!command.runMerge)
        return command.exitStatus;

    if (!command.saveJobFile.empty()) {
        // The job's new file is removed on a signal as a merge's is.
        RemoveUnfinishedOutputOnSignals();
        return SaveJobFromCommandLine(command.saveJobFile, command.request, command.quiet,
                                      std::cerr);
    }

    command.streams.stdinClosed = closed.input;
    command.streams.stdoutClosed = closed.output;
    if (SidesReadTheSameStream(command.request, command.streams)) {
        const std::string pattern =
            // TRANSLATORS: %1$s and %2$s are the file names given to the two
            // options, which name one pipe or device.
            Tr("--left-file %1$s and --right-file %2$s are the same stream");
        ReportUsageError(std::cerr,
                         FormatText(pattern, {QuotedName(command.request.left.fileName),
                                              QuotedName(command.request.right.fileName)}));
        return kExitUsage;
    }

    CheckOptions options;
    options.dashIsStandardStream = true;
    const RequestCheck check = CheckMergeRequest(command.request, options);
    if (!check.passed()) {
        // Without any argument, the first check fails; the pointer to
        // --help is what such a user needs most.
        if (argc <= 1)
            ReportUsageError(std::cerr, CheckMessage(check));
        else
            std::cerr << "plaitwork-cli: " << CheckMessage(check) << '\n';
        return kExitUsage;
    }

    RemoveUnfinishedOutputOnSignals();
    std::optional<ProgressLine> progress;
    if (command.progress)
        progress.emplace(std::cerr, ::isatty(STDERR_FILENO) == 1);
    // Into a pipe or onto a terminal, writing on a thread of its own lets
    // the merge go on while the reader at the other end catches up.
    MergeOptions engine;
    engine.writerThread = WriterThreadUse::ForOutputsThatWait;
    const MergeOutcome outcome =
        RunMerge(command.request, command.streams, progress ? &*progress : nullptr, engine);
    if (progress)
        progress->Erase();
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
