// A preview of a merge: the first lines of exactly what RunMerge would
// write, each piece with where it came from, without touching the output.
// The same merge runs as for a file (merge_core.h), into a writer that
// keeps the first lines and stops the merge at the first write past them,
// so the inputs are read only as far as those lines need.
#ifndef PLAITWORK_MERGE_PREVIEW_H
#define PLAITWORK_MERGE_PREVIEW_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "merge/merge_engine.h"
#include "merge/merge_observer.h"
#include "merge/output_origin.h"

struct PreviewPiece {
    OutputOrigin origin;
    std::string bytes;
};

// What became of a preview.  Each failure is an input's, whose side
// PreviewResult::side names.
enum class PreviewStatus {
    Shown,
    OpenFailed,      // systemError says why
    NotRegularFile,  // a FIFO, a device...: not read, it could keep the preview waiting
    ReadFailed,      // the pieces hold what came before the failure
};

struct PreviewResult {
    PreviewStatus status = PreviewStatus::Shown;
    MergeSide side = MergeSide::Left;  // the input of a failure
    int systemError = 0;
    // A read failure without a systemError: as MergeOutcome::decodeFailure.
    DecodeFailure decodeFailure;
    // Inputs that began with a UTF-16 or UTF-32 mark, decoded to UTF-8.
    PerSide<InputEncoding> encodings = {InputEncoding::Bytes, InputEncoding::Bytes};
    // The output's first bytes, in order; neighbouring bytes of one origin
    // are one piece.
    std::vector<PreviewPiece> pieces;
    // True when the merge would write more than the pieces hold.
    bool moreFollows = false;
    std::size_t lineEnds = 0;  // newlines in the pieces
    // As MergeOutcome::linesLeft, when the pieces hold the whole output.
    std::optional<MergeSide> linesLeft = std::nullopt;
    // The observer stopped the preview part way: the pieces hold only what
    // came before, and the result is not to be shown.
    bool stopped = false;

    std::string Bytes() const;
};

// Lines beyond this length are cut in the preview: a file without newlines
// (or lines joined by "Strip Newlines") must not be held whole.
constexpr std::size_t kPreviewMaxBytes = 256 * 1024;

// Merges as RunMerge does but keeps only the output up to and including its
// maxLineEnds-th newline, and at most maxBytes bytes of it.  Opens the
// inputs read-only and never opens the output; the request's output name
// is not used.  Only regular files are read.  An observer, when given, is
// asked now and then, as a merge's is, and may stop the preview (a newer
// one has taken its place): a preview that skips a great many lines reads
// a whole large file.
PreviewResult PreviewMerge(const MergeRequest& request, std::size_t maxLineEnds,
                           std::size_t maxBytes = kPreviewMaxBytes,
                           MergeObserver* observer = nullptr);

// The text for a preview that could not be shown whole ("Couldn't open the
// left file: No such file or directory"), with the file concerned as its
// caption, quoted as QuotedName quotes it; an empty message for Shown.
struct PreviewProblem {
    std::string message;
    std::string fileName;
};
PreviewProblem DescribePreviewProblem(const MergeRequest& request, const PreviewResult& result);

// What the status line says of inputs that are decoded, a sentence for
// each ("The left file is UTF-16LE."); empty when both are read as bytes.
std::string PreviewEncodingNote(const PreviewResult& result);

#endif
