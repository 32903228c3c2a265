// Line sources for the merge.  Both hand each line to a callback in one or
// more pieces, so a line of any length streams through without being held
// in memory whole.  A CR right before a newline is dropped; the newline
// itself is consumed and never handed on.
//
// "good" follows the standard stream's notion: an input stays good after a
// line that ended with a newline, even the last one; only the next read
// meets the end.  A read from an input that is no longer good yields an
// empty line.
//
// A UTF-8 byte-order mark at the very start of an input is taken off by
// SkipByteOrderMark, called once before the first line is read.
//
// The file reader decodes an input that begins with a UTF-16 or UTF-32
// mark to UTF-8 as it fills its buffer (input_decoder.h), so that the rest
// of the reader sees UTF-8, the mark decoded to the UTF-8 mark.  Any other
// input is read as its bytes.  The stream reader reads bytes only.
//
// A sequence that does not decode fails the reading once the reader needs
// the bytes from it on, for a line or to see whether another line follows;
// the decoder, a buffer ahead, may have met it long before.  So whether a
// merge fails depends on the lines it reads, not on where a buffer ends:
// the bytes after the last line it reads are never its failure.
#ifndef PLAITWORK_LINE_READERS_H
#define PLAITWORK_LINE_READERS_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/line_readers.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "merge/input_decoder.h"
#include "merge/line_scanner.h"
#include "merge/progress_tracker.h"
#include "merge/slack_buffer.h"
#include "replace/system_calls.h"

// The copy of line pairs (FdLineReader::CopyLinePairs): two cursors, one
// per input, and the place in the writer's buffer.  Each pair is a line
// from `a` then one from `b`; the walk stops before a pair with a line that
// is not whole in its buffer, is longer than kSlack with its newline, or
// ends at a CR LF end (firstCrLfA, firstCrLfB: kNone for none), and when
// `to` passes pairLimit, past which a pair may not fit.  Both walks
// copy the same pairs; each leaves the cursors and `to` after the last one.
// Each holds what it uses in locals while it copies: its byte stores could
// alias the members, which the compiler would then reload at every line.
struct PairWalk {
    LineCursor a, b;
    std::size_t firstCrLfA, firstCrLfB;
    char* to;
    const char* pairLimit;

    // Lines of a few bytes, several to a map word: each line end is the
    // next bit of a mask of the word's line ends.  The step to the next
    // word, about once per several lines, is a branch well predicted.
    // Each side is four pointers and a mask, so that both fit in registers.
    std::int64_t ShortLines()
    {
        struct Side {
            const std::uint64_t* word;  // the map word that mask comes from
            const char* base;           // the byte of its bit 0
            const char* line;           // the start of the next line
            const char* crlf;           // the first CR LF end, or the end of the data
            std::uint64_t mask;         // the word's line ends from `line` on

            explicit Side(const LineCursor& at, std::size_t firstCrLf)
                : word(at.newlines + at.word),
                  base(at.data + 64 * at.word),
                  line(at.data + at.pos),
                  crlf(at.data + (firstCrLf == LineCursor::kNone ? at.len : firstCrLf)),
                  mask(at.mask)
            {}

            // The next line's newline, or nullptr when it is not within
            // the 64 bytes from the line's start, or is a CR LF end.
            const char* NextEnd()
            {
                if (!mask) {
                    // The word after the data's last is clear: this stops there.
                    mask = *++word;
                    base += 64;
                    if (!mask)
                        return nullptr;
                }
                const char* end = base + __builtin_ctzll(mask);
                return end < crlf ? end : nullptr;
            }
        };
        Side sa(a, firstCrLfA), sb(b, firstCrLfB);
        const char* const lastPair = pairLimit;
        char* out = to;
        std::int64_t pairs = 0;
        while (out <= lastPair) {
            const char* endA = sa.NextEnd();
            const char* endB = sb.NextEnd();
            if (!endA || !endB)
                break;
            const std::size_t lengthA = static_cast<std::size_t>(endA - sa.line) + 1;
            const std::size_t lengthB = static_cast<std::size_t>(endB - sb.line) + 1;
            if (((lengthA - 1) | (lengthB - 1)) >= kSlack)
                break;  // both lengths are at least 1
            CopyShort(out, sa.line, lengthA);
            out += lengthA;
            CopyShort(out, sb.line, lengthB);
            out += lengthB;
            sa.line = endA + 1;
            sb.line = endB + 1;
            sa.mask &= sa.mask - 1;
            sb.mask &= sb.mask - 1;
            ++pairs;
        }
        a.MoveTo(static_cast<std::size_t>(sa.line - a.data));
        b.MoveTo(static_cast<std::size_t>(sb.line - b.data));
        to = out;
        return pairs;
    }

    // Longer lines, about one to a map word or fewer: each line end is
    // found in the 64 bytes from the line's start (NewlinesAhead).  That
    // takes no branch on where a line ends, which for such lines would be
    // mispredicted about every other line; but each line's end waits on
    // the previous one's, which makes it the slower walk for short lines.
    std::int64_t Lines()
    {
        const char* const dataA = a.data;
        const char* const dataB = b.data;
        const std::uint64_t* const mapA = a.newlines;
        const std::uint64_t* const mapB = b.newlines;
        const std::size_t crlfA = firstCrLfA, crlfB = firstCrLfB;
        const char* const lastPair = pairLimit;
        std::size_t posA = a.pos, posB = b.pos;
        char* out = to;
        std::int64_t pairs = 0;
        while (out <= lastPair) {
            const std::uint64_t aheadA = NewlinesAhead(mapA, posA);
            const std::uint64_t aheadB = NewlinesAhead(mapB, posB);
            if (!aheadA || !aheadB)
                break;  // a line longer than kSlack, or not whole in the buffer
            const std::size_t lengthA = static_cast<std::size_t>(__builtin_ctzll(aheadA)) + 1;
            const std::size_t lengthB = static_cast<std::size_t>(__builtin_ctzll(aheadB)) + 1;
            if (posA + lengthA > crlfA || posB + lengthB > crlfB)
                break;
            CopyShort(out, dataA + posA, lengthA);
            out += lengthA;
            posA += lengthA;
            CopyShort(out, dataB + posB, lengthB);
            out += lengthB;
            posB += lengthB;
            ++pairs;
        }
        a.MoveTo(posA);
        b.MoveTo(posB);
        to = out;
        return pairs;
    }
};

// Reads a file descriptor through one fixed buffer, scanned for line ends
// once per fill (line_scanner.h).  With a tracker, each buffer read is
// counted, and a cancelled merge ends the input there.
class FdLineReader {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // `bufferSize`: kBufferSize unless a test wants its buffer edges closer
    // together; nothing in the reader depends on the size but the edges.
    // At least InputDecoder::kMinCapacity, so that a decoded character
    // always fits.
    explicit FdLineReader(int fd, ProgressTracker* progress = nullptr,
                          std::size_t bufferSize = kBufferSize)
        : fd_(fd),
          bufferSize_(std::max(bufferSize, InputDecoder::kMinCapacity)),
          buffer_(bufferSize_),
          marks_(bufferSize_),
          progress_(progress),
          regularFile_(IsRegularFile(fd)),
          waitsForInput_(progress && !regularFile_)
    {
        at_ = marks_.Mark(buffer_.data(), 0);
    }

    bool good() const { return good_; }
    // True when a read failed (as opposed to reaching the end): a read
    // error (readError) or a sequence that does not decode, reached
    // (decodeFailure).
    bool readFailed() const { return readError_ != 0 || decodeFailure_; }
    int readError() const { return readError_; }
    DecodeFailure decodeFailure() const { return decodeFailure_; }
    // Bytes unless the input began with a UTF-16 or UTF-32 mark (after Prime).
    InputEncoding encoding() const
    {
        return decoder_ ? decoder_->encoding() : InputEncoding::Bytes;
    }

    // Reads ahead, so that an input which opens but cannot be read at all
    // is found before anything is written: at least the bytes that tell a
    // byte-order mark, unless the input ends first.  An input with a UTF-16
    // or UTF-32 mark is decoded from here on.  False on a read error only:
    // a sequence that does not decode fails the reading where the merge
    // meets it, after the lines before it.
    bool Prime()
    {
        std::size_t len = at_.len;
        while (MarkNeedsMoreBytes(buffer_.data(), len)) {
            // Counted as any read is; the merge reports nothing before it
            // starts, but a preview's observer may already stop it.
            const std::size_t got = ReadRaw(buffer_.data() + len, bufferSize_ - len);
            if (!got)
                break;
            len += got;
        }
        const InputEncoding encoding = EncodingOfMark(buffer_.data(), len);
        if (encoding == InputEncoding::Bytes || readError_) {
            at_ = marks_.Mark(buffer_.data(), len);
            return readError_ == 0;
        }
        // What was read so far, the mark included, is the decoder's first
        // input; the mark alone decodes, so this fills the buffer.
        decoder_ = std::make_unique<InputDecoder>(encoding, bufferSize_);
        readError_ = decoder_->openError();
        if (readError_)
            return false;
        decoder_->Take(buffer_.data(), len);
        if (!Fill())
            at_ = marks_.Mark(buffer_.data(), 0);
        return true;
    }

    // Whether any byte is left to read, so that a cycle that would read
    // only what has ended is not begun.  Between lines only.  Costs nothing
    // while the buffer holds bytes; once it is used up, the next buffer is
    // read here rather than by the next line's read, which would read it
    // anyway (for a pipe that means waiting for data or its end, as that
    // read would, cancellable with a tracker).  A read that fails counts
    // as no byte left; readFailed() then says so.  Bytes that do not
    // decode are bytes left, and fail nothing here: the read of the line
    // that holds them fails, so a merge that stops at the end of the other
    // file, which may ask this one first, does not fail on them.
    // The test of the buffer is inlined, the rest, once a buffer, is not.
    __attribute__((always_inline)) bool HasBytesLeft()
    {
        return at_.pos != at_.len || HasBytesBeyond();
    }

    // HasBytesLeft now that the buffer is used up.
    __attribute__((noinline)) bool HasBytesBeyond()
    {
        if (!good_)
            return false;
        if (!decoder_)
            return Fill();
        return FillDecoded(false) || decoder_->failure();
    }

    // HasBytesLeft without ever waiting, for the end of a merge: a regular
    // file is read on to see (its reads do not wait); of a pipe or terminal
    // only what is already in the buffer counts.  Bytes that do not decode
    // are bytes left, but no line the merge reads: they fail nothing.
    bool HasBytesLeftNow()
    {
        if (at_.pos != at_.len)
            return true;
        if (!good_ || !regularFile_)
            return false;
        if (!decoder_)
            return Fill();
        return FillDecoded(false) || decoder_->failure();
    }

    // Takes a UTF-8 byte-order mark off the start; true when there was one.
    // Call once, after Prime and before the first line.
    bool SkipByteOrderMark()
    {
        if (at_.pos != 0 || at_.len < 3 || std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) != 0)
            return false;
        at_.pos = 3;  // none of the three is a newline: the map needs no change
        return true;
    }

    template <class Emit>
    void ReadLine(Emit&& emit)
    {
        if (!good_)
            return;
        static const char cr = '\r';
        bool pendingCr = false;  // a CR at the end of the buffer, not yet known to precede '\n'
        for (;;) {
            if (at_.pos == at_.len && !Fill()) {
                if (pendingCr)
                    emit(&cr, 1);
                good_ = false;
                return;
            }
            const char* start = at_.data + at_.pos;
            const std::size_t newline = at_.NextNewline();
            if (newline != LineCursor::kNone) {
                std::size_t n = newline - at_.pos;
                at_.Take(newline);
                if (n == 0)
                    return;  // a pending CR preceded the newline: dropped
                if (pendingCr)
                    emit(&cr, 1);
                if (start[n - 1] == '\r')
                    --n;
                if (n)
                    emit(start, n);
                return;
            }
            std::size_t n = at_.len - at_.pos;
            at_.pos = at_.len;
            if (pendingCr) {
                emit(&cr, 1);
                pendingCr = false;
            }
            if (start[n - 1] == '\r') {
                pendingCr = true;
                --n;
            }
            if (n)
                emit(start, n);
        }
    }

    // ReadLine's common case, for the lines the formatting step writes
    // (output_format.h): when the next line lies whole in the buffer,
    // consumes it and gives its text in place, without its end (a CR
    // before the newline dropped), so that the step writes it or quotes it
    // straight from the buffer instead of through a callback.  Returns
    // false, having read nothing, when the line needs ReadLine.  The text
    // lies in the buffer, which has slack (slack_buffer.h): kSlack bytes
    // may be loaded from any of its bytes.
    __attribute__((always_inline)) bool TakeWholeLine(const char*& text, std::size_t& n)
    {
        if (!good_ || at_.pos == at_.len)
            return false;
        const std::size_t newline = at_.NextNewline();
        if (newline == LineCursor::kNone)
            return false;
        text = at_.data + at_.pos;
        n = newline - at_.pos;
        if (n && text[n - 1] == '\r')
            --n;
        at_.Take(newline);
        return true;
    }

    // The common case, kept apart for speed: when the next line lies whole
    // in the buffer and does not end in CR LF, hands it to the writer
    // together with its newline in one piece.  Returns false, having read
    // nothing, when the line needs ReadLine.  Always inlined, as the
    // writer's WriteNearby and Write are: the merge's loops for every kind
    // of request share one unit's inlining budget, and left to the
    // compiler these calls in the plain loops went out of line once the
    // loops for the texts around the lines were added (a wrap measured 4 to
    // 10 % more instructions).
    template <class Writer>
    __attribute__((always_inline)) bool CopyWholeLine(Writer& out)
    {
        if (!good_ || at_.pos == at_.len)
            return false;
        const std::size_t newline = at_.NextNewline();
        if (newline == LineCursor::kNone || at_.EndsCrLf(newline))
            return false;
        // The buffer's slack makes a 64-byte load from here safe.
        out.WriteNearby(at_.data + at_.pos, newline - at_.pos + 1);
        at_.Take(newline);
        return true;
    }

    // Many lines at once, for blocks of many lines: copies up to `count`
    // whole lines, with their newlines, to the writer in one piece, and
    // returns how many.  The lines are counted, not walked: the buffer's
    // count of line ends before each map word (LineEndsBefore) gives the
    // word that holds the last line's end.  Stops, leaving the rest to
    // CopyWholeLine and ReadLine, before a line that ends in CR LF and
    // before a line that does not end inside the buffer (at the buffer's
    // edge and at the end of the input).  (A CR before the buffer cannot
    // precede a newline not yet consumed: ReadLine takes that line whole.)
    template <class Writer>
    std::int64_t CopyLines(Writer& out, std::int64_t count)
    {
        if (!good_ || at_.pos == at_.len || count < 1)
            return 0;
        const std::uint32_t* const before = marks_.LineEndsBefore();
        const std::uint64_t* const newlines = at_.newlines;
        // The line ends before a place in the buffer (at most len).
        auto rank = [&](std::size_t place) {
            const std::uint64_t below = (std::uint64_t(1) << (place % 64)) - 1;
            return before[place / 64]
                   + static_cast<std::uint32_t>(CountBits(newlines[place / 64] & below));
        };
        const std::size_t from = at_.pos;
        const std::uint32_t first = rank(from);
        // Lines that end before the first CR LF end (or the buffer's end).
        const std::size_t crlf = at_.NextCrLf();
        const std::uint32_t whole = rank(crlf == LineCursor::kNone ? at_.len : crlf) - first;
        const std::uint32_t n =
            count < static_cast<std::int64_t>(whole) ? static_cast<std::uint32_t>(count) : whole;
        if (n == 0)
            return 0;
        // The word that holds line end number first + n - 1 (from 0), and
        // that end within it.
        const std::uint32_t last = first + n - 1;
        std::size_t word = from / 64;
        while (before[word + 1] <= last)
            ++word;
        std::uint64_t ends = newlines[word];
        for (std::uint32_t skip = last - before[word]; skip; --skip)
            ends &= ends - 1;
        const std::size_t end = word * 64 + static_cast<std::size_t>(__builtin_ctzll(ends));
        at_.MoveTo(end + 1);
        out.Write(at_.data + from, end + 1 - from);
        return n;
    }

    // Whether CopyLinePairs exists (see MergeCore).
    static constexpr bool kCopiesLinePairs = true;

    // The commonest merge of all, a cycle of one line from each of two
    // inputs, kept apart for speed: copies pairs of lines, one from `first`
    // then one from `second`, each with its newline, straight into the
    // writer's buffer (Space, Filled), for as long as both lines of a pair
    // lie whole in their buffers, are at most kSlack bytes long with the
    // newline, do not end in CR LF, and the writer has room for a pair of
    // such lines.  Returns the number of pairs; a pair that needs more care
    // is left whole to CopyWholeLine and ReadLine.
    template <class Writer>
    __attribute__((noinline)) static std::int64_t CopyLinePairs(FdLineReader& first,
                                                                FdLineReader& second, Writer& out)
    {
        if (!first.good_ || !second.good_)
            return 0;
        const OutputSpace space = out.Space();
        if (space.end - space.to < static_cast<std::ptrdiff_t>(2 * kSlack))
            return 0;
        PairWalk walk{first.at_,
                      second.at_,
                      first.at_.NextCrLf(),
                      second.at_.NextCrLf(),
                      space.to,
                      space.end - 2 * kSlack};
        // Two walks, each much the faster on its own kind of line (see
        // PairWalk), chosen by the lines just ahead on both sides.
        const int ahead = CountBits(NewlinesAhead(walk.a.newlines, walk.a.pos))
                          + CountBits(NewlinesAhead(walk.b.newlines, walk.b.pos));
        const std::int64_t pairs = ahead >= 8 ? walk.ShortLines() : walk.Lines();
        first.at_ = walk.a;
        second.at_ = walk.b;
        out.Filled(walk.to);
        return pairs;
    }

private:
    // A read from a regular file never waits for a writer, so it needs no
    // poll() first to stay cancellable (ProgressTracker::WaitForInput).
    static bool IsRegularFile(int fd)
    {
        struct stat info;
        return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    }

    // The next buffer, marked; false at the end of the input, on a
    // failure and once the merge is cancelled.  An input read as bytes
    // pays one branch here for the decoded ones.
    bool Fill()
    {
        if (decoder_)
            return FillDecoded(true);
        const std::size_t got = ReadRaw(buffer_.data(), bufferSize_);
        if (!got)
            return false;
        at_ = marks_.Mark(buffer_.data(), got);
        return true;
    }

    // Fill for a decoded input: the buffer gets UTF-8 from the raw bytes
    // held, and raw bytes are read when the decoder has too few to make
    // any (the first time, or an incomplete sequence left at a read's end).
    // The decoder stops at a bad sequence and makes the bytes before it
    // first, so it is met here only once they are used up: with `reached`
    // the reading has come to it and fails; without, it is only looked at.
    __attribute__((noinline)) bool FillDecoded(bool reached)
    {
        for (;;) {
            if (const std::size_t made = decoder_->Decode(buffer_.data())) {
                at_ = marks_.Mark(buffer_.data(), made);
                return true;
            }
            if (!decoder_->failure()) {
                char* to = decoder_->RawSpace();
                if (const std::size_t got = ReadRaw(to, decoder_->RawRoom())) {
                    decoder_->RawRead(got);
                    continue;
                }
                // Bytes still held at the end are an incomplete sequence;
                // after a read error they are only unfinished.
                if (inputEnded_)
                    decoder_->EndOfInput();
            }
            if (reached)
                decodeFailure_ = decoder_->failure();
            return false;
        }
    }

    // Reads up to `room` bytes to `to` and returns how many, counted as
    // read in the raw input; 0 at the end of the input (inputEnded_), on a
    // read error (readError_) or once the merge is cancelled, each of which
    // ends the reading (atEnd_).
    std::size_t ReadRaw(char* to, std::size_t room)
    {
        if (atEnd_)
            return 0;
        for (;;) {
            if (waitsForInput_ && !progress_->WaitForInput(fd_)) {
                atEnd_ = true;
                return 0;
            }
            const ssize_t got = SystemCalls().read(fd_, to, room);
            if (got > 0) {
                if (progress_ && !progress_->Read(static_cast<std::size_t>(got))) {
                    atEnd_ = true;
                    return 0;
                }
                return static_cast<std::size_t>(got);
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readError_ = errno;
            else
                inputEnded_ = true;
            atEnd_ = true;
            return 0;
        }
    }

    int fd_;
    std::size_t bufferSize_;
    SlackBuffer buffer_;
    LineEndMarks marks_;
    LineCursor at_;  // where the reader is in the buffer
    ProgressTracker* progress_;
    bool regularFile_;    // reads never wait
    bool waitsForInput_;  // polls before each read (pipes, terminals, devices)
    bool good_ = true;
    bool atEnd_ = false;       // no more reads: the input ended, failed or was cancelled
    bool inputEnded_ = false;  // a read met the end of the input
    int readError_ = 0;
    std::unique_ptr<InputDecoder> decoder_;  // an input with a UTF-16 or UTF-32 mark
    DecodeFailure decodeFailure_;            // the decoder's, once the reading reached it
};

// Reads a standard input stream, one reused string per line.
class StreamLineReader {
public:
    explicit StreamLineReader(std::istream& in) : in_(in) {}

    bool good() const { return in_.good(); }
    bool readFailed() const { return in_.bad(); }

    // Looks at the first bytes through the stream buffer, which leaves the
    // stream's state alone: an empty input stays good until its first read.
    // Bytes that begin like a mark but are not one go back into the first line.
    bool SkipByteOrderMark()
    {
        static const char mark[] = "\xEF\xBB\xBF";
        std::streambuf* buffer = in_.rdbuf();
        if (!buffer || !in_.good())
            return false;
        for (int i = 0; i < 3; ++i) {
            const auto c = buffer->sgetc();
            if (c == std::char_traits<char>::eof()
                || std::char_traits<char>::to_char_type(c) != mark[i])
                return false;
            startBytes_ += mark[i];
            buffer->sbumpc();
        }
        startBytes_.clear();
        return true;
    }

    // As FdLineReader::HasBytesLeft; a peek leaves the stream's state alone.
    bool HasBytesLeft()
    {
        if (!in_.good())
            return false;
        if (!startBytes_.empty())
            return true;
        std::streambuf* buffer = in_.rdbuf();
        return buffer && buffer->sgetc() != std::char_traits<char>::eof();
    }

    // Only what the stream's buffer already holds, so a stream that waits
    // for its data is never waited on.
    bool HasBytesLeftNow()
    {
        if (!in_.good())
            return false;
        std::streambuf* buffer = in_.rdbuf();
        return !startBytes_.empty() || (buffer && buffer->in_avail() > 0);
    }

    static constexpr bool kCopiesLinePairs = false;

    template <class Writer>
    bool CopyWholeLine(Writer&)
    {
        return false;
    }
    template <class Writer>
    std::int64_t CopyLines(Writer&, std::int64_t)
    {
        return 0;
    }
    bool TakeWholeLine(const char*&, std::size_t&) { return false; }

    template <class Emit>
    void ReadLine(Emit&& emit)
    {
        if (!in_.good())
            return;
        std::getline(in_, line_);
        if (!startBytes_.empty()) {
            line_.insert(0, startBytes_);
            startBytes_.clear();
        }
        std::size_t n = line_.size();
        // Without eof the newline was found, so a CR before it is a CR LF end.
        if (!in_.eof() && n && line_[n - 1] == '\r')
            --n;
        if (n)
            emit(line_.data(), n);
    }

private:
    std::istream& in_;
    std::string line_;
    std::string startBytes_;  // taken while looking for a mark, not one
};

#endif
