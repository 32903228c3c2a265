// The merge engine: builds one output out of two sides, each side either a
// file of lines or a header/footer pair.  Free of any GUI library, so the
// dialog and the command-line program share it.
#ifndef PLAITWORK_MERGE_ENGINE_H
#define PLAITWORK_MERGE_ENGINE_H

#include <cstdint>
#include <iosfwd>
#include <string>

#include "merge_observer.h"

// One side of a merge.  Text fields hold bytes: file names in the file
// system's encoding, header and footer text in UTF-8.  The defaults are the
// dialog's initial values.
struct SideRequest {
    bool fromFile = false;          // read lines from fileName, else header/footer
    std::string fileName;
    int includeCount = 1;           // lines copied per block
    int skipCount = 0;              // lines dropped after each block
    int headerSkipCount = 0;        // leading lines dropped once
    bool stripNewlines = false;     // copy lines without their line ends
    std::string headerText;
    bool headerNewline = false;     // line end after the header
    std::string footerText;
    bool footerNewline = false;     // line end after the footer
};

struct MergeRequest {
    std::string outputFileName;
    SideRequest left;
    SideRequest right;
};

enum class MergeStatus {
    Merged,
    LeftOpenFailed,      // missing, a directory, or not readable at all
    RightOpenFailed,
    OutputOpenFailed,
    LeftReadFailed,      // a read error part way: the output is incomplete
    RightReadFailed,
    OutputIsInput,       // the output names one of the input files
    OutputWriteFailed,   // a write or the close of the output failed
    Cancelled,           // the observer stopped the merge
};

struct MergeOutcome {
    MergeStatus status = MergeStatus::Merged;
    std::int64_t linesWritten = 0;  // line ends written; meaningful when Merged
};

// Where a side reads from, or the output goes to, one of the process's
// standard streams instead of a named file (used by plaitwork-cli for "-").
struct StandardStreams {
    bool leftIsStdin = false;
    bool rightIsStdin = false;
    bool outputIsStdout = false;
};

// Opens the inputs, then the output (so a failed input leaves an existing
// output untouched), merges and closes everything.  The request must have
// passed CheckMergeRequest.  An observer, when given, sees the merge's
// progress and may cancel it.
MergeOutcome RunMerge(const MergeRequest& request);
MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams,
                      MergeObserver* observer = nullptr);

// Merges already-open streams; left or right is null where that side reads
// no file.  Returns the number of line ends written.
std::int64_t MergeStreams(const MergeRequest& request, std::istream* left,
                          std::istream* right, std::ostream& out);

#endif
