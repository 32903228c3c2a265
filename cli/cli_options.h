// The command line of plaitwork-cli: one option per field of the dialog,
// turned into a MergeRequest.  Only the syntax of the command line is judged
// here; the request's own checks come afterwards, as in the dialog.
#ifndef PLAITWORK_CLI_OPTIONS_H
#define PLAITWORK_CLI_OPTIONS_H

#include <iosfwd>
#include <string>

#include "merge/merge_engine.h"

// Exit statuses of plaitwork-cli.
enum CliExitStatus : int {
    kExitMerged = 0,      // the output was written
    kExitJobSaved = 0,    // --save-job saved the job, and nothing was merged
    kExitFileFailed = 1,  // a file could not be opened, read or written
    kExitUsage = 2,       // a usage error or a failed check
};

// The text that --help or --version writes instead of a merge.
enum class PrintedText { Nothing, HelpText, Version };

struct CliCommand {
    // False when the program has already done its work (--help, --version)
    // or found a usage error: it then exits with exitStatus at once.
    bool runMerge = false;
    int exitStatus = kExitMerged;
    // What went to `out` instead of a merge, so that a failure to write it
    // can be reported.
    PrintedText printed = PrintedText::Nothing;
    MergeRequest request;
    StandardStreams streams;  // which of the names are "-"
    bool quiet = false;
    bool progress = false;  // --progress: a progress line on standard error
    // --save-job: write the request as a job file there instead of merging.
    std::string saveJobFile;
};

// Parses the arguments.  Help and version text go to out; usage errors go
// to err as "plaitwork-cli: <what is wrong>" naming the option.
CliCommand ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& err);

// Writes "plaitwork-cli: <what>" and the pointer to --help; `what` is
// quoted as QuotedName quotes a file name.
void ReportUsageError(std::ostream& err, const std::string& what);

// True for a whole number with one optional sign: "7", "-2", "+3".  Leading
// or trailing white space, a fraction, an exponent or any other character
// makes it false, and so does an empty text.
bool IsWholeNumber(const std::string& text);

#endif
