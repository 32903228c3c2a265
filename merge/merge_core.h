// The merge itself, written once for any line source and output sink (see
// line_readers.h and output_writers.h).
//
// Each shape skips the leading lines of its file or files once, then runs
// rounds.  A round begins only while every file the rounds read (to copy
// or to skip lines) has a line left, a byte not yet read: after a last
// line that ends with a newline the input is still good, so good() alone
// cannot tell.  A block whose file ends part way is cut short: nothing is
// written for the lines the file lacks, while the other side's block of
// that round is still written, and in a one-file shape the footer still
// follows.  Padding the shorter of two files, rounds go on while either
// file has a line left, and an ended file gives a padding line (an empty
// one, or the pad-with text) for each line its block lacks.  A round that
// reads no line at all (every include count negative and no lines
// skipped) could never end the loop, so the merge stops after it.  The
// merge also stops early when the output fails.
//
// A byte-order mark that begins an input file is not part of its first
// line; the output begins with one mark when any input file did.
//
// The output's text is decided in one place, OutputFormat
// (output_format.h): it writes each line the merge reads, with its end, the
// padding, the headers and footers and the mark.  Only the lines of a side
// it would write as the input holds them (OutputFormat::CopiesLinesAsRead,
// an answer the request fixes for the whole merge, asked through Copies
// wherever a fast path is chosen) are copied by the reader's fast paths
// instead.
//
// The texts of a round's edges, each written by the formatting step: the
// text between two rounds at the start of every round but the first, the
// separator between the left block and the right block, and with numbered
// rounds the frame's header and footer with the round's number.  The
// output's own header and footer come once, before the first round and
// after the last.  Only a request that is not plain (OutputFormat::IsPlain,
// asked once) runs the loops that write the round's texts and may quote;
// the plain loops hold neither.
//
// Before each piece it writes, the merge tells the writer where the piece
// comes from (SetOrigin).  The file and stream writers ignore it in an
// empty inline function; the preview's writer keeps it with the bytes.
#ifndef PLAITWORK_MERGE_CORE_H
#define PLAITWORK_MERGE_CORE_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/merge_core.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstdint>
#include <optional>
#include <string>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/output_format.h"
#include "merge/output_origin.h"

template <class Reader, class Writer>
class MergeCore {
public:
    // `formatEveryLine`: every line goes through OutputFormat, none is
    // copied by the reader; the output is the same (for the tests).
    MergeCore(const MergeRequest& request, Reader* left, Reader* right, Writer& out,
              bool formatEveryLine = false)
        : request_(request),
          left_(left),
          right_(right),
          out_(out),
          formatEveryLine_(formatEveryLine),
          firstNumber_(ParseNumberFrom(request.numberFrom))
    {}

    // Returns the number of line ends written.  The line ends, and whether
    // the request is plain, are chosen once here: each runs a loop of its
    // own, so the default's holds no test of either.
    std::int64_t Run()
    {
        const bool plain = OutputFormat::IsPlain(request_);
        if (OutputFormat::WritesCrLf(request_))
            return plain ? RunAs<true, true>() : RunAs<true, false>();
        return plain ? RunAs<false, true>() : RunAs<false, false>();
    }

    // The count so far, for progress reports while Run works.
    const std::int64_t* linesWrittenSoFar() const { return &linesWritten_; }

    // After Run: the file a merge of two files left lines in, when known.
    std::optional<MergeSide> linesLeft() const { return linesLeft_; }

private:
    template <bool Crlf, bool Plain>
    std::int64_t RunAs()
    {
        if constexpr (!Plain) {
            leftQuoted_ = QuotedBlockFor<Crlf>(QuotingOf(request_.left.quote));
            rightQuoted_ = QuotedBlockFor<Crlf>(QuotingOf(request_.right.quote));
        }
        const bool leftFile = request_.left.fromFile && left_;
        const bool rightFile = request_.right.fromFile && right_;
        const bool leftMark = leftFile && left_->SkipByteOrderMark();
        const bool rightMark = rightFile && right_->SkipByteOrderMark();
        if (leftMark || rightMark)
            OutputFormat::ByteOrderMark(
                out_, OutputOrigin::LinesOf(leftMark ? MergeSide::Left : MergeSide::Right));
        OutputFormat::OutputHeader<Crlf>(out_, linesWritten_, request_);
        if (leftFile && rightFile)
            RunTwoFiles<Crlf, Plain>();
        else if (leftFile)
            RunOneFile<Crlf, Plain>(request_.left, *left_, request_.right);
        else if (rightFile)
            RunOneFile<Crlf, Plain>(request_.right, *right_, request_.left);
        OutputFormat::OutputFooter<Crlf>(out_, linesWritten_, request_);
        return linesWritten_;
    }

    template <bool Crlf, bool Plain>
    void RunTwoFiles()
    {
        const SideRequest& l = request_.left;
        const SideRequest& r = request_.right;
        Skip(*left_, l.headerSkipCount);
        Skip(*right_, r.headerSkipCount);
        // Whole rounds at once only where a round is its two lines alone.
        const bool linePairs = Plain && l.includeCount == 1 && r.includeCount == 1
                               && l.skipCount < 1 && r.skipCount < 1 && Copies<Crlf, Plain>(l)
                               && Copies<Crlf, Plain>(r);
        const bool readsLeft = Reads(l), readsRight = Reads(r);
        while (!out_.failed() && RoundBegins(readsLeft, readsRight)) {
            if constexpr (Reader::kCopiesLinePairs && Writer::kTakesLinePairs) {
                // Whole rounds at once while both lines are plain; the
                // round below then takes the one that is not, unless these
                // were the last lines (the test above, made again).
                if (linePairs) {
                    if (const std::int64_t pairs = Reader::CopyLinePairs(*left_, *right_, out_)) {
                        linesWritten_ += 2 * pairs;
                        if (!RoundBegins(readsLeft, readsRight))
                            break;
                    }
                }
            }
            if constexpr (!Plain)
                BeginRound<Crlf>();
            readSomething_ = false;
            CopyBlock<Crlf, Plain>(l, *left_);
            Skip(*left_, l.skipCount);
            if constexpr (!Plain)
                OutputFormat::Separator<Crlf>(out_, request_, RoundNumber());
            CopyBlock<Crlf, Plain>(r, *right_);
            Skip(*right_, r.skipCount);
            if (!readSomething_)
                break;
        }
        // The merge stops at the end of the shorter file: say whether the
        // other still had lines, when that is known without waiting.  Both
        // or neither holding lines is no such end (a full preview, a round
        // that reads nothing, or padding, which goes on to the end of both).
        if (out_.failed())
            return;
        const bool leftHas = readsLeft && left_->HasBytesLeftNow();
        const bool rightHas = readsRight && right_->HasBytesLeftNow();
        if (leftHas != rightHas)
            linesLeft_ = leftHas ? MergeSide::Left : MergeSide::Right;
    }

    // Whether the next round of two files begins: while every file the
    // rounds read has a line left, or, padding the shorter, while either
    // has.  A round that reads no file runs once (the loop's end).  The
    // right file is asked only when the left has not decided, so that a
    // merge that stops at the end of the left never waits on a right pipe.
    bool RoundBegins(bool readsLeft, bool readsRight)
    {
        if (request_.padShorter)
            return (readsLeft && left_->HasBytesLeft()) || (readsRight && right_->HasBytesLeft())
                   || (!readsLeft && !readsRight);
        return (!readsLeft || left_->HasBytesLeft()) && (!readsRight || right_->HasBytesLeft());
    }

    template <bool Crlf, bool Plain>
    void RunOneFile(const SideRequest& file, Reader& in, const SideRequest& frame)
    {
        Skip(in, file.headerSkipCount);
        const bool reads = Reads(file);
        while (!out_.failed() && (!reads || in.HasBytesLeft())) {
            readSomething_ = false;
            if constexpr (Plain) {
                OutputFormat::Header<Crlf>(out_, linesWritten_, frame);
            } else {
                BeginRound<Crlf>();
                OutputFormat::Header<Crlf>(out_, linesWritten_, frame, RoundNumber());
            }
            CopyBlock<Crlf, Plain>(file, in);
            Skip(in, file.skipCount);
            if constexpr (Plain)
                OutputFormat::Footer<Crlf>(out_, linesWritten_, frame);
            else
                OutputFormat::Footer<Crlf>(out_, linesWritten_, frame, RoundNumber());
            if (!readSomething_)
                break;
        }
    }

    // Whether the reader may copy this side's lines as its input holds
    // them: the formatting step's answer for the request, which a merge
    // never changes.  Asked where a fast path is chosen, it costs a test
    // of the request's fields, as few instructions as a flag kept from
    // the start would (which measured more: one more value for the loop
    // to keep).
    template <bool Crlf, bool Plain>
    bool Copies(const SideRequest& side) const
    {
        return !formatEveryLine_ && OutputFormat::CopiesLinesAsRead<Crlf, Plain>(side);
    }

    // A round begins: the text between rounds before every round but the
    // first, with the number of the round it leads into.
    template <bool Crlf>
    void BeginRound()
    {
        if (++round_ > 0)
            OutputFormat::BetweenRounds<Crlf>(out_, request_, RoundNumber());
    }

    // The number of the round under way, when the merge numbers its rounds.
    std::optional<std::int64_t> RoundNumber() const
    {
        if (!firstNumber_)
            return std::nullopt;
        return *firstNumber_ + round_;
    }

    // Whether a cycle reads this side's input, to copy lines or to skip them.
    static bool Reads(const SideRequest& side)
    {
        return side.includeCount >= 1 || side.skipCount >= 1;
    }

    // Kept small enough to inline: a block of one whole line, the most
    // common block of all, costs no more than the copy of that line.  Any
    // other block, and a line that needs more care, goes to CopyLinesOf.
    template <bool Crlf, bool Plain>
    __attribute__((always_inline)) void CopyBlock(const SideRequest& side, Reader& in)
    {
        // A full preview stops here, before reading any further.
        if (side.includeCount < 1 || out_.failed())
            return;
        readSomething_ = true;
        out_.SetOrigin(
            OutputOrigin::LinesOf(&side == &request_.left ? MergeSide::Left : MergeSide::Right));
        if constexpr (!Plain) {
            if (const QuotedBlock quoted = &side == &request_.left ? leftQuoted_ : rightQuoted_) {
                (this->*quoted)(side, in);
                return;
            }
        }
        if (side.includeCount == 1 && Copies<Crlf, Plain>(side) && in.CopyWholeLine(out_)) {
            ++linesWritten_;
            return;
        }
        CopyLinesOf<Crlf, Plain>(side, in);
    }

    // The lines the reader may not copy (Copies), or cannot, go through
    // OutputFormat.  Where the input has no line left, the block ends:
    // cut short, or padded to its count in a padded merge of two files.
    template <bool Crlf, bool Plain>
    __attribute__((noinline)) void CopyLinesOf(const SideRequest& side, Reader& in)
    {
        for (std::int64_t i = 0; i < side.includeCount;) {
            const std::int64_t rest = side.includeCount - i;
            if (!in.HasBytesLeft()) {
                EndBlock<Crlf, Plain>(side, rest);
                return;
            }
            if (!Copies<Crlf, Plain>(side)) {
                OutputFormat::Line<Crlf>(out_, linesWritten_, side, in);
                ++i;
            } else if (const std::int64_t copied =
                           rest >= kManyLines ? in.CopyLines(out_, rest) : 0) {
                linesWritten_ += copied;
                i += copied;
            } else if (in.CopyWholeLine(out_)) {
                ++linesWritten_;
                ++i;
            } else {
                OutputFormat::Line<Crlf>(out_, linesWritten_, side, in);
                ++i;
            }
            if (out_.failed())
                return;
        }
    }

    // CopyLinesOf for a quoted side, its quoting a constant: the loop
    // holds no choice of it, and each line is quoted where it lies.  The
    // merge chooses one for each side once (QuotedBlockFor), and a block
    // of a quoted side is one call of it.
    using QuotedBlock = void (MergeCore::*)(const SideRequest&, Reader&);

    template <bool Crlf>
    static QuotedBlock QuotedBlockFor(Quoting quoting)
    {
        switch (quoting) {
        case Quoting::Sql:
            return &MergeCore::QuotedLinesOf<Crlf, Quoting::Sql>;
        case Quoting::Csv:
            return &MergeCore::QuotedLinesOf<Crlf, Quoting::Csv>;
        case Quoting::Html:
            return &MergeCore::QuotedLinesOf<Crlf, Quoting::Html>;
        case Quoting::Json:
            return &MergeCore::QuotedLinesOf<Crlf, Quoting::Json>;
        case Quoting::None:
            break;
        }
        return nullptr;
    }

    template <bool Crlf, Quoting quoting>
    __attribute__((noinline)) void QuotedLinesOf(const SideRequest& side, Reader& in)
    {
        for (std::int64_t i = 0; i < side.includeCount; ++i) {
            if (!in.HasBytesLeft()) {
                EndBlock<Crlf, false>(side, side.includeCount - i);
                return;
            }
            OutputFormat::QuotedLine<Crlf, quoting>(out_, linesWritten_, side, in);
            if (out_.failed())
                return;
        }
    }

    // The `missing` lines a block of `side` lacks once its input has
    // ended: padding in a padded merge of two files, else none at all.
    // Met at a file's end (padded, at every round after it), so kept out
    // of the loop above.
    template <bool Crlf, bool Plain>
    __attribute__((noinline, cold)) void EndBlock(const SideRequest& side, std::int64_t missing)
    {
        if (request_.padShorter && left_ && right_ && request_.left.fromFile
            && request_.right.fromFile)
            OutputFormat::MissingLines<Crlf, Plain>(out_, linesWritten_, request_, side, missing);
    }

    void Skip(Reader& in, int count)
    {
        if (count < 1 || out_.failed())
            return;
        readSomething_ = true;
        auto drop = [](const char*, std::size_t) {};
        // Reading an input that is no longer good changes nothing, so stop there.
        for (int i = 0; i < count && in.good(); ++i)
            in.ReadLine(drop);
    }

    // From this many lines left in a block on, the reader is asked for
    // them together, which pays once a 64-byte block holds a line end or two.
    static constexpr std::int64_t kManyLines = 4;

    const MergeRequest& request_;
    Reader* left_;
    Reader* right_;
    Writer& out_;
    const bool formatEveryLine_;
    // The first round's number when the rounds are numbered, and the
    // round under way, counted from 0 (-1 before the first).
    const std::optional<std::int64_t> firstNumber_;
    // The copy of each side's blocks when the side is quoted, else null;
    // chosen once, as the merge begins (RunAs).
    QuotedBlock leftQuoted_ = nullptr, rightQuoted_ = nullptr;
    std::int64_t round_ = -1;
    std::int64_t linesWritten_ = 0;
    std::optional<MergeSide> linesLeft_;
    bool readSomething_ = false;
};

#endif
