// Parsing of the count fields and the checks a merge request must pass
// before any file is touched.  Shared by the dialog and plaitwork-cli.
#ifndef PLAITWORK_MERGE_CHECKS_H
#define PLAITWORK_MERGE_CHECKS_H

#include <cstdint>
#include <optional>
#include <string>

#include "merge/merge_engine.h"

// Parses a count the way atoi does: leading white space, one optional sign,
// then decimal digits up to the first other character; no digit gives 0.
// Values beyond the 32-bit range clamp to INT_MIN or INT_MAX.
int ParseCount(const std::string& text);

// The first round's number that MergeRequest::numberFrom gives: a whole
// decimal number (an optional sign, then digits, nothing else) in the
// 32-bit range; none when the text is empty or anything else.
std::optional<std::int64_t> ParseNumberFrom(const std::string& text);

// Whether the text is one of the values of SideRequest::quote.
bool IsQuoteValue(const std::string& text);

// What the checks found, in the order they run; the first that fails wins.
// A side's two checks run for the left side, then for the right.
enum class CheckKind {
    Passed,
    OutputNameTooShort,    // 1
    NoSideReadsFile,       // 2
    FileNameTooShort,      // 3 (left), 5 (right)
    IncludeIsZero,         // 4 (left), 6 (right)
    LineEndsUnknown,       // a line-end value that is neither "lf" nor "crlf"
    QuoteUnknown,          // a side's quoting that is none of its values
    PadWithNeedsPadding,   // a text for missing lines without Pad The Shorter File
    NumberFromNotANumber,  // a first number that is not a whole number
};

// Whether the kind is one of a side's checks, which name their side.
constexpr bool IsSideCheck(CheckKind kind)
{
    return kind == CheckKind::FileNameTooShort || kind == CheckKind::IncludeIsZero
           || kind == CheckKind::QuoteUnknown;
}

struct RequestCheck {
    CheckKind kind = CheckKind::Passed;
    MergeSide side = MergeSide::Left;  // the side a side's check found at fault; else unused

    bool passed() const { return kind == CheckKind::Passed; }
};

// Equal when the kinds are, and for a side's check the sides too.
inline bool operator==(const RequestCheck& a, const RequestCheck& b)
{
    return a.kind == b.kind && (!IsSideCheck(a.kind) || a.side == b.side);
}

inline bool operator!=(const RequestCheck& a, const RequestCheck& b)
{
    return !(a == b);
}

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
std::string CheckMessage(const RequestCheck& check);

// Number of characters in a UTF-8 string, as the user typed them.
std::size_t CountCharacters(const std::string& utf8);

#endif
