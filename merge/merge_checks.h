// Parsing of the count fields and the checks a merge request must pass
// before any file is touched.  Shared by the dialog and plaitwork-cli.
#ifndef PLAITWORK_MERGE_CHECKS_H
#define PLAITWORK_MERGE_CHECKS_H

#include <string>

#include "merge/merge_engine.h"

// Parses a count the way atoi does: leading white space, one optional sign,
// then decimal digits up to the first other character; no digit gives 0.
// Values beyond the 32-bit range clamp to INT_MIN or INT_MAX.
int ParseCount(const std::string& text);

// The checks, in the order they run; the first that fails wins.
enum class RequestCheck {
    Passed,
    OutputNameTooShort,     // 1
    NoSideReadsFile,        // 2
    LeftFileNameTooShort,   // 3
    LeftIncludeIsZero,      // 4
    RightFileNameTooShort,  // 5
    RightIncludeIsZero,     // 6
};

struct CheckOptions {
    // plaitwork-cli lets "-" stand for standard input or output; the
    // two-character rule then does not apply to it.
    bool dashIsStandardStream = false;
    // A preview writes nothing, so it skips the output name's check.
    bool outputNameUnused = false;
};

RequestCheck CheckMergeRequest(const MergeRequest& request,
                               const CheckOptions& options = CheckOptions());

// The message shown for a failed check (empty for Passed).
std::string CheckMessage(RequestCheck check);

// Number of characters in a UTF-8 string, as the user typed them.
std::size_t CountCharacters(const std::string& utf8);

#endif
