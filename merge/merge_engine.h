// The merge engine: builds one output out of two sides, each side either a
// file of lines or a header/footer pair.  Free of any GUI library, so the
// dialog and the command-line program share it.
#ifndef PLAITWORK_MERGE_ENGINE_H
#define PLAITWORK_MERGE_ENGINE_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "merge/input_encoding.h"
#include "merge/merge_observer.h"
#include "merge/side.h"

// The values of SideRequest::quote.
inline constexpr const char* kQuoteNone = "none";
inline constexpr const char* kQuoteSql = "sql";
inline constexpr const char* kQuoteCsv = "csv";
inline constexpr const char* kQuoteHtml = "html";
inline constexpr const char* kQuoteJson = "json";

// One side of a merge.  Text fields hold bytes: file names in the file
// system's encoding, header and footer text in UTF-8.  The defaults are the
// dialog's initial values.
struct SideRequest {
    bool fromFile = false;  // read lines from fileName, else header/footer
    std::string fileName;
    int includeCount = 1;        // lines copied per block
    int skipCount = 0;           // lines dropped after each block
    int headerSkipCount = 0;     // leading lines dropped once
    bool stripNewlines = false;  // copy lines without their line ends
    std::string headerText;
    bool headerNewline = false;  // line end after the header
    std::string footerText;
    bool footerNewline = false;  // line end after the footer
    // How each line of the file is written: kQuoteNone (as it is), or
    // quoted for SQL, CSV, HTML or JSON.  Kept as the text the user gave,
    // as MergeRequest::lineEnds is, so that another value is refused by
    // the checks.
    std::string quote = kQuoteNone;
};

// The values of MergeRequest::lineEnds.
inline constexpr const char* kLineEndsLf = "lf";
inline constexpr const char* kLineEndsCrlf = "crlf";

struct MergeRequest {
    std::string outputFileName;
    SideRequest left;
    SideRequest right;
    // Two files: go on to the end of the longer one, the shorter giving
    // empty lines for its blocks once it has ended; else the merge stops
    // at the end of the shorter.
    bool padShorter = false;
    // With padShorter: the text written in place of each line a shorter
    // file lacks, as it stands (not quoted).  Empty: an empty line, quoted
    // as the file's lines are.
    std::string padWith;
    // Two files: the text between the left block and the right block of
    // every round.
    std::string separator;
    // The text between one round and the next: never before the first
    // round nor after the last.
    std::string betweenRounds;
    // Written once before everything (after a byte-order mark) and once
    // after everything, even when no round was written.
    std::string outputHeader;
    bool outputHeaderNewline = false;
    std::string outputFooter;
    bool outputFooterNewline = false;
    // Empty: every text is written as it stands.  Else a whole number: "{n}"
    // in a side's header and footer, in the separator and in the text
    // between rounds stands for the round's number, the first round
    // having this one (the text between two rounds takes the number of
    // the round after it).  Kept as text, as lineEnds is.
    std::string numberFrom;
    // How every line end of the output is written: kLineEndsLf ("\n") or
    // kLineEndsCrlf ("\r\n", for programs on Windows).  Kept as the text
    // the user gave, so that a job or a command line with another value is
    // refused by the checks with a message rather than read as the default.
    std::string lineEnds = kLineEndsLf;
};

// One side of the request by its value, for code that is the same for both.
inline SideRequest& SideOf(MergeRequest& request, MergeSide side)
{
    return side == MergeSide::Left ? request.left : request.right;
}

inline const SideRequest& SideOf(const MergeRequest& request, MergeSide side)
{
    return side == MergeSide::Left ? request.left : request.right;
}

// What became of a merge.  An input's failures name their side in
// MergeOutcome::side.
enum class MergeStatus {
    Merged,
    OpenFailed,  // an input: missing, a directory, or not readable at all
    OutputOpenFailed,
    ReadFailed,         // an input: a read error part way
    OutputIsInput,      // the output names one of the input files
    OutputWriteFailed,  // a write, the close or the final rename of the output failed
    Cancelled,          // the observer stopped the merge; the output is dropped as on a failure
};

// What a merge did to the output file.
enum class OutputEffect {
    NotCreated,  // no output file existed, and none was created
    Unchanged,   // an existing output file is exactly as it was
    Incomplete,  // written in place and then failed: it holds part of the merge
    Written,     // the whole merge
};

struct MergeOutcome {
    MergeStatus status = MergeStatus::Merged;
    MergeSide side = MergeSide::Left;  // the input of OpenFailed and ReadFailed
    std::int64_t linesWritten = 0;     // line ends written; meaningful when Merged
    // Meaningful when Merged: the input file that still held lines when a
    // merge of two files ended at the end of the other, as far as that is
    // known without waiting (a regular file is read on to see, a pipe or
    // terminal only counts what was already read from it); none when
    // neither did.  A side whose cycles read nothing (an include count
    // below 1 and no lines skipped) is never named: its lines were not
    // asked for.
    std::optional<MergeSide> linesLeft = std::nullopt;
    // Meaningful for Merged and the read and write failures.
    OutputEffect output = OutputEffect::Unchanged;
    int systemError = 0;  // the errno of a file failure, 0 when none
    // For ReadFailed without a systemError: the
    // input was UTF-16 or UTF-32 and held a sequence that does not decode.
    DecodeFailure decodeFailure;
};

// Where a side reads from, or the output goes to, one of the process's
// standard streams instead of a named file (used by plaitwork-cli for "-").
struct StandardStreams {
    PerSide<bool> isStdin;  // the side reads standard input
    bool outputIsStdout = false;
    // The process started with this stream closed (and a stand-in holds its
    // descriptor): reading or writing it as "-" fails.
    bool stdinClosed = false;
    bool stdoutClosed = false;
};

// When the output is written on a thread of its own while the merge fills
// the next buffer (the output is the same either way).
enum class WriterThreadUse {
    Never,
    // For outputs whose writes can wait on someone else: pipes, terminals,
    // sockets and devices.  A regular file takes each write into the page
    // cache at once, and there the thread costs more CPU time than it saves.
    ForOutputsThatWait,
    Always,
};

// How the engine goes about a merge.
struct MergeOptions {
    // The dialog and the command-line program use ForOutputsThatWait, so
    // that an output whose reader stops reading still lets the figures
    // come and a cancel reach the merge.
    WriterThreadUse writerThread = WriterThreadUse::Never;
    // The bytes each input is read in; 0 for the usual 256 KiB.  Tests set
    // a few KiB, so that inputs which meet the buffer's edges at every
    // place stay small.
    std::size_t readBufferSize = 0;
    // Every line is written through the one formatting step that an option
    // of the output's text would need (merge/output_format.h), none copied
    // as the input holds it.  The output is the same; tests set it to show
    // that both ways write the same bytes.
    bool formatEveryLine = false;
};

// Opens the inputs, then the output (so a failed input leaves an existing
// output untouched), merges and closes everything.  The request must have
// passed CheckMergeRequest.  The output is replaced whole or not at all
// where it can be, and written in place otherwise (see output_target.h).
// An observer, when given, sees the merge's progress and may cancel it.
//
// A UTF-8 byte-order mark at the start of an input file is not part of its
// first line; the output starts with one mark when any input file did.  An
// input that begins with a UTF-16 or UTF-32 mark (either byte order) is
// decoded as it is read and merged as UTF-8, its mark taken as a UTF-8
// mark is; a sequence in it that does not decode fails the reading.
MergeOutcome RunMerge(const MergeRequest& request);
MergeOutcome RunMerge(const MergeRequest& request, const StandardStreams& streams,
                      MergeObserver* observer = nullptr, const MergeOptions& options = {});

// Merges already-open streams; left or right is null where that side reads
// no file.  Returns the number of line ends written.  The streams are read
// as bytes: a UTF-16 or UTF-32 input is not decoded here, only by RunMerge.
std::int64_t MergeStreams(const MergeRequest& request, std::istream* left, std::istream* right,
                          std::ostream& out);

#endif
