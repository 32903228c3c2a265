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
#ifndef PLAITWORK_LINE_READERS_H
#define PLAITWORK_LINE_READERS_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/line_readers.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>

#include <unistd.h>

#include "merge/progress_tracker.h"
#include "merge/system_calls.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finds one byte value 64 bytes at a time: a bit per byte, set where the
// byte is `wanted`.  Scanning a block once and then taking its bits one by
// one is much cheaper than a memchr per line when lines are short.
inline std::uint64_t ByteMask(const char* p, char wanted)
{
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(wanted);
    auto part = [&](int offset) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
        return static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern))));
    };
    return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= static_cast<std::uint64_t>(p[i] == wanted) << i;
    return mask;
#endif
}

inline std::uint64_t NewlineMask(const char* p)
{
    return ByteMask(p, '\n');
}

// The number of bits set.  Without the POPCNT instruction in the target
// (x86-64's baseline lacks it), __builtin_popcountll is a call into libgcc,
// which costs more than these few instructions inline.
inline int CountBits(std::uint64_t x)
{
#if defined(__POPCNT__) || !defined(__x86_64__)
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// Reads a file descriptor through one fixed buffer.  With a tracker, each
// buffer read is counted, and a cancelled merge ends the input there.
class FdLineReader {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;
    // Bytes past the end of the buffer that may be loaded, never used.
    static constexpr std::size_t kSlack = 64;

    explicit FdLineReader(int fd, ProgressTracker* progress = nullptr)
        : fd_(fd), buffer_(new char[kBufferSize + kSlack]), progress_(progress)
    {}

    bool good() const { return good_; }
    // True when a read failed (as opposed to reaching the end).
    bool readFailed() const { return readError_ != 0; }
    int readError() const { return readError_; }

    // Reads ahead, so that an input which opens but cannot be read at all
    // is found before anything is written: at least the three bytes of a
    // byte-order mark, unless the input ends first.
    bool Prime()
    {
        while (!atEnd_ && len_ < 3) {
            if (progress_ && !progress_->WaitForInput(fd_)) {
                atEnd_ = true;
                break;
            }
            const ssize_t got = SystemCalls().read(fd_, buffer_.get() + len_, kBufferSize - len_);
            if (got > 0) {
                len_ += static_cast<std::size_t>(got);
                // Counted only: the merge reports nothing before it starts.
                if (progress_)
                    progress_->Read(static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readError_ = errno;
            atEnd_ = true;
        }
        LoadMask();
        return !readFailed();
    }

    // Takes a UTF-8 byte-order mark off the start; true when there was one.
    // Call once, after Prime and before the first line.
    bool SkipByteOrderMark()
    {
        if (pos_ != 0 || len_ < 3 || std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) != 0)
            return false;
        pos_ = 3;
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
            if (pos_ == len_ && !Fill()) {
                if (pendingCr)
                    emit(&cr, 1);
                good_ = false;
                return;
            }
            const char* start = buffer_.get() + pos_;
            const std::size_t newline = FindNewline();
            if (newline != kNone) {
                std::size_t n = newline - pos_;
                TakeNewline(newline);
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
            std::size_t n = len_ - pos_;
            pos_ = len_;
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

    // The common case, kept apart for speed: when the next line lies whole
    // in the buffer and has no CR before its newline, hands it to the
    // writer together with its newline in one piece.  Returns false, having
    // read nothing, when the line needs ReadLine.
    template <class Writer>
    bool CopyWholeLine(Writer& out)
    {
        if (!good_ || pos_ == len_)
            return false;
        const std::size_t newline = FindNewline();
        if (newline == kNone || (newline != pos_ && buffer_[newline - 1] == '\r'))
            return false;
        // The slack after the buffer makes a 64-byte load from here safe.
        out.WriteNearby(buffer_.get() + pos_, newline - pos_ + 1);
        TakeNewline(newline);
        return true;
    }

    // Many lines at once, for blocks of many lines: copies up to `count`
    // whole lines, with their newlines, to the writer in one piece, and
    // returns how many.  The line ends of each 64-byte block are counted
    // from its newline mask, not one by one.  Stops, leaving the rest to
    // CopyWholeLine and ReadLine, before a line that ends in CR LF and
    // before a line that does not end inside the buffer (at the buffer's
    // edge and at the end of the input).
    template <class Writer>
    std::int64_t CopyLines(Writer& out, std::int64_t count)
    {
        if (!good_ || pos_ == len_)
            return 0;
        const std::size_t from = pos_;
        std::int64_t copied = 0;
        while (copied < count) {
            std::uint64_t take = mask_;
            if (take) {
                std::uint64_t crlf = 0;
                if (NextCarriageReturn() < blockStart_ + 64) {
                    // Newlines right after a CR, in this block or (bit 0)
                    // just across its start.  A CR before pos_ cannot
                    // precede an unconsumed newline: pos_ follows a newline
                    // or starts the buffer.
                    const char* block = buffer_.get() + blockStart_;
                    crlf = (ByteMask(block, '\r') << 1) & take;
                    if ((take & 1) && blockStart_ > pos_ && block[-1] == '\r')
                        crlf |= 1;
                }
                if (crlf)
                    take &= (crlf & (0 - crlf)) - 1;  // the lines before the first CR LF
                std::int64_t n = CountBits(take);
                if (n > count - copied) {
                    std::uint64_t first = 0;
                    for (n = count - copied; n > 0; --n) {
                        first |= take & (0 - take);
                        take &= take - 1;
                    }
                    take = first;
                    n = count - copied;
                }
                if (take) {
                    copied += n;
                    mask_ ^= take;
                    pos_ = blockStart_ + static_cast<std::size_t>(64 - __builtin_clzll(take));
                }
                if (mask_)
                    break;  // at a CR LF, or the count is reached
            }
            if (blockStart_ + 64 >= len_)
                break;  // the next line goes past the buffer's edge
            blockStart_ += 64;
            LoadMask();
        }
        if (pos_ != from)
            out.Write(buffer_.get() + from, pos_ - from);
        return copied;
    }

    // Whether CopyLinePairs exists (see MergeCore).
    static constexpr bool kCopiesLinePairs = true;

    // The commonest merge of all, a cycle of one line from each of two
    // inputs, kept apart for speed: copies pairs of lines, one from `first`
    // then one from `second`, each with its newline, for as long as both
    // lines of a pair lie whole in their buffers, are at most 64 bytes long
    // with the newline, do not end in CR LF, and the writer has room for
    // both.  Returns the number of pairs; a pair that needs more care is
    // left whole to CopyWholeLine and ReadLine.  The scanning state lives in
    // locals meanwhile, so the copies into the output (which may alias
    // anything, being bytes) do not make the compiler reload it per line.
    template <class Writer>
    static std::int64_t CopyLinePairs(FdLineReader& first, FdLineReader& second, Writer& out)
    {
        if (!first.good_ || !second.good_)
            return 0;
        Scan a(first), b(second);
        char* const start = out.cursor();
        char* to = start;
        const char* const end = start + out.room();
        std::int64_t pairs = 0;
        for (;;) {
            const std::size_t na = a.NextNewline();
            const std::size_t nb = b.NextNewline();
            if (na == kNone || nb == kNone)
                break;
            const std::size_t la = na - a.pos + 1;
            const std::size_t lb = nb - b.pos + 1;
            if (la > kSlack || lb > kSlack || la + lb > static_cast<std::size_t>(end - to))
                break;
            if ((la > 1 && a.buffer[na - 1] == '\r') || (lb > 1 && b.buffer[nb - 1] == '\r'))
                break;
            CopyShort(to, a.buffer + a.pos, la);
            to += la;
            a.Take(na);
            CopyShort(to, b.buffer + b.pos, lb);
            to += lb;
            b.Take(nb);
            ++pairs;
        }
        a.StoreIn(first);
        b.StoreIn(second);
        out.Advance(static_cast<std::size_t>(to - start));
        return pairs;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // A copy of a line of at most 64 bytes with one fixed-size move, as
    // FdWriter::WriteNearby does; both ends have 64 bytes of room.
    static void CopyShort(char* to, const char* from, std::size_t n)
    {
        if (n <= 16)
            std::memcpy(to, from, 16);
        else
            std::memcpy(to, from, kSlack);
    }

    // The scanning state of a reader, held in locals by CopyLinePairs; the
    // same steps as FindNewline and TakeNewline.
    struct Scan {
        explicit Scan(const FdLineReader& reader)
            : buffer(reader.buffer_.get()),
              pos(reader.pos_),
              len(reader.len_),
              blockStart(reader.blockStart_),
              mask(reader.mask_)
        {}

        std::size_t NextNewline()
        {
            while (!mask) {
                if (blockStart + 64 >= len)
                    return kNone;
                blockStart += 64;
                mask = NewlineMask(buffer + blockStart);
                const std::size_t valid = len - blockStart;
                if (valid < 64)
                    mask &= (std::uint64_t(1) << valid) - 1;
            }
            return blockStart + static_cast<std::size_t>(__builtin_ctzll(mask));
        }

        void Take(std::size_t newline)
        {
            mask &= mask - 1;
            pos = newline + 1;
        }

        void StoreIn(FdLineReader& reader) const
        {
            reader.pos_ = pos;
            reader.blockStart_ = blockStart;
            reader.mask_ = mask;
        }

        const char* buffer;
        std::size_t pos;
        std::size_t len;
        std::size_t blockStart;
        std::uint64_t mask;
    };

    // Offset of the first CR at or after pos_ in the buffer, or len_ when
    // there is none.  Found with one memchr and kept until passed, so input
    // without CRs costs one scan per buffer, not a CR mask per block.
    std::size_t NextCarriageReturn()
    {
        if (carriageReturn_ < pos_ || carriageReturn_ > len_) {
            const void* found = std::memchr(buffer_.get() + pos_, '\r', len_ - pos_);
            carriageReturn_ =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get())
                      : len_;
        }
        return carriageReturn_;
    }

    // Offset of the first newline at or after pos_ in the buffer, or kNone.
    std::size_t FindNewline()
    {
        for (;;) {
            if (mask_)
                return blockStart_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
            if (blockStart_ + 64 >= len_)
                return kNone;
            blockStart_ += 64;
            LoadMask();
        }
    }

    // Consumes the line that ends at newline, the one FindNewline returned.
    void TakeNewline(std::size_t newline)
    {
        mask_ &= mask_ - 1;
        pos_ = newline + 1;
    }

    void LoadMask()
    {
        mask_ = NewlineMask(buffer_.get() + blockStart_);
        const std::size_t valid = len_ - blockStart_;
        if (valid < 64)
            mask_ &= (std::uint64_t(1) << valid) - 1;
    }

    bool Fill()
    {
        if (atEnd_)
            return false;
        for (;;) {
            if (progress_ && !progress_->WaitForInput(fd_)) {
                atEnd_ = true;
                return false;
            }
            const ssize_t got = SystemCalls().read(fd_, buffer_.get(), kBufferSize);
            if (got > 0) {
                if (progress_ && !progress_->Read(static_cast<std::size_t>(got))) {
                    atEnd_ = true;
                    return false;
                }
                pos_ = 0;
                len_ = static_cast<std::size_t>(got);
                blockStart_ = 0;
                carriageReturn_ = kNone;
                LoadMask();
                return true;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readError_ = errno;
            atEnd_ = true;
            return false;
        }
    }

    int fd_;
    std::unique_ptr<char[]> buffer_;
    ProgressTracker* progress_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t blockStart_ = 0;          // the 64-byte block that mask_ describes
    std::uint64_t mask_ = 0;              // its newlines not yet consumed
    std::size_t carriageReturn_ = kNone;  // see NextCarriageReturn
    bool good_ = true;
    bool atEnd_ = false;
    int readError_ = 0;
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
