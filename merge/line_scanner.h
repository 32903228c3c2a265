// The one search for line ends in the reader (line_readers.h).  Each buffer
// the reader fills is scanned once, as a whole, into two bit maps: one bit
// per byte, set where the byte is a newline, and where it is a newline
// right after a CR.  Every path of the reader (one line at a time, whole
// blocks of lines, pairs of lines from two inputs) then walks those maps
// through a LineCursor, 64 bytes to a word, instead of looking at bytes.
//
// The scan is the only part that depends on the processor: AVX2 where the
// processor has it (chosen when first used), SSE2 on any x86-64, and a
// portable version anywhere else (or everywhere, with the CMake option
// PLAITWORK_PORTABLE_SCANNER).  All give the same maps.
#ifndef PLAITWORK_LINE_SCANNER_H
#define PLAITWORK_LINE_SCANNER_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/line_scanner.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class ScannerVariant { Portable, Sse2, Avx2 };

// Marks data[0, len): bit i % 64 of newlines[i / 64] is set where data[i]
// is '\n', and of crlfEnds[i / 64] where it is a '\n' right after a '\r'
// (a CR before data[0] is not seen).  Bits from len on are clear.  Writes
// (len + 63) / 64 words to each map, and loads whole 64-byte blocks: up to
// 63 bytes past len, so data must have slack (SlackBuffer).  Returns false
// when no newline follows a CR (true may be a false alarm).
bool MarkLineEnds(const char* data, std::size_t len, std::uint64_t* newlines,
                  std::uint64_t* crlfEnds);

// Counts the newlines of a map of `words` words: before[w] is the number in
// words 0 to w - 1, for w from 0 to `words` (which is the total).  With
// the POPCNT instruction where the processor has it, unless the portable
// scanner is in use.
void CountLineEnds(const std::uint64_t* newlines, std::size_t words, std::uint32_t* before);

// The variants this build holds that this processor can run, the portable
// one first; the one in use, and a way to choose another (for tests and
// for measuring; the choice must be one of ScannerVariantsHere).  The
// environment variable PLAITWORK_SCANNER (portable, sse2 or avx2) chooses
// at start-up, when it names one of them.
std::vector<ScannerVariant> ScannerVariantsHere();
ScannerVariant ScannerVariantInUse();
void UseScannerVariant(ScannerVariant variant);
const char* ScannerVariantName(ScannerVariant variant);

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

// A place in a marked buffer, and the walk from one line end to the next.
// A small value: a path that copies many lines holds it in a local, so
// that its stores into the output (bytes, which may alias anything) do
// not make the compiler reload it for every line.
struct LineCursor {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const char* data = nullptr;
    const std::uint64_t* newlines = nullptr;
    const std::uint64_t* crlfEnds = nullptr;
    std::size_t pos = 0;       // the first byte not consumed
    std::size_t len = 0;       // the bytes in the buffer
    std::size_t word = 0;      // the map word that mask comes from
    std::uint64_t mask = 0;    // its newlines not yet consumed
    std::size_t crlf = kNone;  // a CR LF end at or after pos, the first one (see NextCrLf)

    // Offset of the first newline at or after pos, or kNone.
    std::size_t NextNewline() { return FirstBit(newlines, len, word, mask); }

    // Consumes the line that ends at `newline`, the one NextNewline gave.
    void Take(std::size_t newline)
    {
        mask &= mask - 1;
        pos = newline + 1;
    }

    // Whether the newline at `newline` ends a CR LF pair in this buffer.
    bool EndsCrLf(std::size_t newline) const
    {
        return (crlfEnds[newline / 64] >> (newline % 64)) & 1;
    }

    // Offset of the first newline at or after pos that ends a CR LF pair,
    // or kNone.  Kept in `crlf`, so that a walk through a buffer looks at
    // each word of its CR LF map at most once.
    std::size_t NextCrLf()
    {
        if (crlf != kNone && crlf < pos)
            crlf = FindCrLf(pos);
        return crlf;
    }

    // The first CR LF end at or after `from`, or kNone, from the map.
    std::size_t FindCrLf(std::size_t from) const
    {
        std::size_t w = from / 64;
        if (w * 64 >= len)
            return kNone;
        std::uint64_t m = crlfEnds[w] & (~std::uint64_t(0) << (from % 64));
        return FirstBit(crlfEnds, len, w, m);
    }

    // The first set bit of a map of data[0, len), from word w on, where m
    // holds the bits of word w still wanted; kNone when there is none.
    // Leaves w at the word of that bit and m with it.
    static std::size_t FirstBit(const std::uint64_t* map, std::size_t len, std::size_t& w,
                                std::uint64_t& m)
    {
        while (!m) {
            if ((w + 1) * 64 >= len)
                return kNone;
            m = map[++w];
        }
        return w * 64 + static_cast<std::size_t>(__builtin_ctzll(m));
    }

    // Moves to `to`, at most len, with the map word and mask to match.
    void MoveTo(std::size_t to)
    {
        pos = to;
        word = to / 64;
        mask = word * 64 < len ? newlines[word] & (~std::uint64_t(0) << (to % 64)) : 0;
    }
};

// The newlines among the 64 bytes from `from` on, bit 0 for the byte at
// `from`, from a newline map: two map words and no branch.  The map must
// have a clear word after the data's last one (LineEndMarks), and no bits
// past the data.  A free function, so that a loop can hold the map in a
// local that its byte stores cannot be thought to change.
inline std::uint64_t NewlinesAhead(const std::uint64_t* newlines, std::size_t from)
{
    const std::size_t w = from / 64;
    const unsigned shift = from % 64;
#if defined(__SIZEOF_INT128__)
    // One double-width shift (x86-64's shrd).
    __extension__ using Both = unsigned __int128;
    const Both both = static_cast<Both>(newlines[w + 1]) << 64 | newlines[w];
    return static_cast<std::uint64_t>(both >> shift);
#else
    // (x << 1) << (63 - shift) is x << (64 - shift), and 0 when shift is 0.
    return (newlines[w] >> shift) | ((newlines[w + 1] << 1) << (63 - shift));
#endif
}

// The two maps of one buffer, sized for its capacity, and the count of
// line ends before each word of the newline map, counted only when asked
// for (LineEndsBefore): only blocks of many lines need it.
class LineEndMarks {
public:
    // One word more than the data can fill, and one more again that stays
    // clear behind the data (NewlinesAhead).
    explicit LineEndMarks(std::size_t capacity)
        : newlines_(new std::uint64_t[capacity / 64 + 2]()),
          crlfEnds_(new std::uint64_t[capacity / 64 + 2]()),
          before_(new std::uint32_t[capacity / 64 + 2]())
    {}

    // Scans data[0, len) (len at most the capacity) and returns a cursor
    // at its start.
    LineCursor Mark(const char* data, std::size_t len)
    {
        const bool crlf = MarkLineEnds(data, len, newlines_.get(), crlfEnds_.get());
        newlines_[(len + 63) / 64] = 0;
        words_ = (len + 63) / 64;
        counted_ = false;
        LineCursor cursor;
        cursor.data = data;
        cursor.newlines = newlines_.get();
        cursor.crlfEnds = crlfEnds_.get();
        cursor.len = len;
        cursor.mask = len ? newlines_[0] : 0;
        cursor.crlf = crlf ? cursor.FindCrLf(0) : LineCursor::kNone;
        return cursor;
    }

    // before[w]: the newlines in the words before word w, for every word of
    // the data and the one after it (see CountLineEnds).
    const std::uint32_t* LineEndsBefore()
    {
        if (!counted_) {
            CountLineEnds(newlines_.get(), words_, before_.get());
            counted_ = true;
        }
        return before_.get();
    }

private:
    std::unique_ptr<std::uint64_t[]> newlines_;
    std::unique_ptr<std::uint64_t[]> crlfEnds_;
    std::unique_ptr<std::uint32_t[]> before_;
    std::size_t words_ = 0;
    bool counted_ = false;
};

#endif
