/*
 * Turns a buffer of text into bit maps of its newlines and CR LF ends, 64 bytes to a word, and
 * counts the newlines before each word. The portable, SSE2 and AVX2 scans differ only in how they
 * compare bytes; each passes its two words per block to Store and trims the last word with
 * ClearPastEnd. MarkLineEnds calls the scan through an atomic pointer, filled on first use from
 * the variants that ScannerVariantsHere lists, or replaced by UseScannerVariant. The counting also
 * asks which variant is in use.
 */
#include "merge/line_scanner.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if !defined(PLAITWORK_PORTABLE_SCANNER) && defined(__SSE2__)
#define PLAITWORK_SCANNER_SSE2 1
#include <emmintrin.h>
#endif
#if !defined(PLAITWORK_PORTABLE_SCANNER) && defined(__x86_64__) && defined(__GNUC__)
// Needs no AVX2 compiler flag: the functions concerned carry a target attribute, and the processor
// is asked at run time.
#define PLAITWORK_SCANNER_AVX2 1
#include <immintrin.h>
#endif

namespace {

using Scan = bool (*)(const char*, std::size_t, std::uint64_t*, std::uint64_t*);

// Stores the maps' word w from a block's newline and CR bits.  `carry` is
// the previous block's last CR, for a CR LF pair across the two blocks.
// `any` gathers the CR LF ends, so that a buffer without one is known as
// such (bytes past the data, cleared later, may add a false alarm).
inline void Store(std::uint64_t newline, std::uint64_t cr, std::uint64_t& carry, std::uint64_t& any,
                  std::uint64_t* newlines, std::uint64_t* crlfEnds, std::size_t w)
{
    newlines[w] = newline;
    // Shifting moves a CR at byte i onto byte i + 1, where its newline would be. With a CR at byte
    // 63 and a newline at byte 64, carry is 1 and bit 0 of the second word is set.
    crlfEnds[w] = newline & ((cr << 1) | carry);
    any |= crlfEnds[w];
    carry = cr >> 63;
}

// Clears the bits from len on in the last word.
inline void ClearPastEnd(std::size_t len, std::uint64_t* newlines, std::uint64_t* crlfEnds)
{
    // The last word is full here, and keep would be 0 for a word past those the scan wrote.
    if (len % 64 == 0)
        return;
    // For len 70 this is (1 << 6) - 1 = 0x3f, applied to word 1, which keeps bytes 64 to 69.
    const std::uint64_t keep = (std::uint64_t(1) << (len % 64)) - 1;
    newlines[len / 64] &= keep;
    crlfEnds[len / 64] &= keep;
}

// Eight bytes at once in a 64-bit integer: a bit per byte equal to
// `pattern`'s bytes, exact (no false hits after a match, unlike the
// shorter test for "some byte is zero").
inline std::uint64_t EqualBytes(std::uint64_t bytes, std::uint64_t pattern)
{
    const std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t diff = bytes ^ pattern;
    // Each byte's sum is at most 0x7f + 0x7f = 0xfe, so no carry reaches the next byte; that is
    // what makes the test exact.
    const std::uint64_t nonzero = ((diff & low7) + low7) | diff;  // top bit set where diff != 0
    const std::uint64_t hits = (~nonzero & ~low7) >> 7;           // bit 0 of each equal byte
    // The product moves bit 8k to bit 56 + k. A match in byte 2 alone gives 1 << 16, then 1 << 58,
    // and the shift leaves 4, which is bit 2.
    return (hits * 0x0102040810204080u) >> 56;                    // gathered into 8 bits
}

bool ScanPortable(const char* data, std::size_t len, std::uint64_t* newlines,
                  std::uint64_t* crlfEnds)
{
    std::uint64_t carry = 0, any = 0;
    // An empty buffer runs no block, writes no word and returns false; len 65 runs two blocks.
    for (std::size_t w = 0; w * 64 < len; ++w) {
        const char* block = data + w * 64;
        std::uint64_t newline = 0, cr = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Only for little-endian, where the first byte in memory is the lowest of the integer, so
        // that bit i stands for byte i.
        for (unsigned part = 0; part < 8; ++part) {
            std::uint64_t bytes;
            std::memcpy(&bytes, block + 8 * part, 8);
            newline |= EqualBytes(bytes, 0x0a0a0a0a0a0a0a0au) << (8 * part);
            cr |= EqualBytes(bytes, 0x0d0d0d0d0d0d0d0du) << (8 * part);
        }
#else
        for (unsigned i = 0; i < 64; ++i) {
            newline |= static_cast<std::uint64_t>(block[i] == '\n') << i;
            cr |= static_cast<std::uint64_t>(block[i] == '\r') << i;
        }
#endif
        Store(newline, cr, carry, any, newlines, crlfEnds, w);
    }
    ClearPastEnd(len, newlines, crlfEnds);
    return any != 0;
}

#if defined(PLAITWORK_SCANNER_SSE2)
bool ScanSse2(const char* data, std::size_t len, std::uint64_t* newlines, std::uint64_t* crlfEnds)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t carry = 0, any = 0;
    for (std::size_t w = 0; w * 64 < len; ++w) {
        const char* block = data + w * 64;
        std::uint64_t newline = 0, crs = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
            // Each comparison yields 16 bits, byte 0 lowest; part 3 lands in bits 48 to 63.
            newline |= static_cast<std::uint64_t>(
                           static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))))
                       << (16 * part);
            crs |= static_cast<std::uint64_t>(
                       static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))))
                   << (16 * part);
        }
        Store(newline, crs, carry, any, newlines, crlfEnds, w);
    }
    ClearPastEnd(len, newlines, crlfEnds);
    return any != 0;
}
#endif

#if defined(PLAITWORK_SCANNER_AVX2)
// One bit per byte of 32. The mask comes back as an int, negative when byte 31 matches; without
// the step through uint32_t, widening would set the upper 32 bits too and mark false matches in
// the block's high half.
__attribute__((target("avx2"))) inline std::uint64_t Bits(__m256i matches)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(matches)));
}

// May be called only on a processor with AVX2. Runs and FirstChoice ensure this by accepting only
// what ScannerVariantsHere lists.
__attribute__((target("avx2"))) bool ScanAvx2(const char* data, std::size_t len,
                                              std::uint64_t* newlines, std::uint64_t* crlfEnds)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    std::uint64_t carry = 0, any = 0;
    for (std::size_t w = 0; w * 64 < len; ++w) {
        const char* block = data + w * 64;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        const std::uint64_t newline =
            Bits(_mm256_cmpeq_epi8(low, lf)) | Bits(_mm256_cmpeq_epi8(high, lf)) << 32;
        const std::uint64_t crs =
            Bits(_mm256_cmpeq_epi8(low, cr)) | Bits(_mm256_cmpeq_epi8(high, cr)) << 32;
        Store(newline, crs, carry, any, newlines, crlfEnds, w);
    }
    ClearPastEnd(len, newlines, crlfEnds);
    return any != 0;
}
#endif

Scan ScanOf(ScannerVariant variant)
{
    switch (variant) {
#if defined(PLAITWORK_SCANNER_SSE2)
    case ScannerVariant::Sse2:
        return ScanSse2;
#endif
#if defined(PLAITWORK_SCANNER_AVX2)
    case ScannerVariant::Avx2:
        return ScanAvx2;
#endif
    default:
        return ScanPortable;
    }
}

bool Runs(ScannerVariant variant)
{
    for (const ScannerVariant here : ScannerVariantsHere())
        if (here == variant)
            return true;
    return false;
}

// The widest variant here, unless PLAITWORK_SCANNER names another one.
ScannerVariant FirstChoice()
{
    const std::vector<ScannerVariant> here = ScannerVariantsHere();
    // A name that matches no listed variant is ignored, and the widest one is taken.
    if (const char* wanted = std::getenv("PLAITWORK_SCANNER")) {
        for (const ScannerVariant variant : here)
            if (std::strcmp(wanted, ScannerVariantName(variant)) == 0)
                return variant;
    }
    return here.back();
}

// Set once on first use (or by UseScannerVariant); atomic because two
// readers on two threads may be the first at once.
std::atomic<Scan> chosenScan{nullptr};
// Means nothing while chosenScan is null, so ScannerVariantInUse tests the pointer first.
std::atomic<ScannerVariant> chosenVariant{ScannerVariant::Portable};

void Choose(ScannerVariant variant)
{
    // Stored before the pointer, whose release store then makes it visible to a thread that loads
    // that pointer with acquire.
    chosenVariant.store(variant, std::memory_order_relaxed);
    chosenScan.store(ScanOf(variant), std::memory_order_release);
}

}  // namespace

bool MarkLineEnds(const char* data, std::size_t len, std::uint64_t* newlines,
                  std::uint64_t* crlfEnds)
{
    Scan scan = chosenScan.load(std::memory_order_acquire);
    if (!scan) {
        static const ScannerVariant first = FirstChoice();
        Scan expected = nullptr;
        // Succeeds only while nothing is chosen, so a choice made meanwhile by UseScannerVariant
        // is not overwritten; the load below picks up whichever scan won.
        if (chosenScan.compare_exchange_strong(expected, ScanOf(first)))
            chosenVariant.store(first, std::memory_order_relaxed);
        scan = chosenScan.load(std::memory_order_acquire);
    }
    return scan(data, len, newlines, crlfEnds);
}

namespace {

// Running totals, stored before each word is added: words with 3, 0 and 5 newlines give 0, 3, 3,
// 8. `before` therefore needs words + 1 entries.
void CountPortable(const std::uint64_t* newlines, std::size_t words, std::uint32_t* before)
{
    std::uint32_t sum = 0;
    for (std::size_t w = 0; w < words; ++w) {
        before[w] = sum;
        sum += static_cast<std::uint32_t>(CountBits(newlines[w]));
    }
    before[words] = sum;
}

#if defined(PLAITWORK_SCANNER_AVX2)
// The same with the POPCNT instruction, which x86-64's baseline lacks.
__attribute__((target("popcnt"))) void CountWithPopcnt(const std::uint64_t* newlines,
                                                       std::size_t words, std::uint32_t* before)
{
    std::uint32_t sum = 0;
    for (std::size_t w = 0; w < words; ++w) {
        before[w] = sum;
        sum += static_cast<std::uint32_t>(__builtin_popcountll(newlines[w]));
    }
    before[words] = sum;
}
#endif

}  // namespace

void CountLineEnds(const std::uint64_t* newlines, std::size_t words, std::uint32_t* before)
{
#if defined(PLAITWORK_SCANNER_AVX2)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    // The processor test must come first to guard CountWithPopcnt. Asking for the variant may
    // itself make the first choice of scanner.
    if (popcnt && ScannerVariantInUse() != ScannerVariant::Portable) {
        CountWithPopcnt(newlines, words, before);
        return;
    }
#endif
    CountPortable(newlines, words, before);
}

std::vector<ScannerVariant> ScannerVariantsHere()
{
    // The order matters: FirstChoice takes the last entry as the widest, and relies on the list
    // never being empty.
    std::vector<ScannerVariant> here{ScannerVariant::Portable};
#if defined(PLAITWORK_SCANNER_SSE2)
    // Needs no run-time test, since the compiler already targets SSE2 for the whole build when
    // this is defined.
    here.push_back(ScannerVariant::Sse2);
#endif
#if defined(PLAITWORK_SCANNER_AVX2)
    if (__builtin_cpu_supports("avx2"))
        here.push_back(ScannerVariant::Avx2);
#endif
    return here;
}

ScannerVariant ScannerVariantInUse()
{
    if (!chosenScan.load(std::memory_order_acquire))
        Choose(FirstChoice());
    return chosenVariant.load(std::memory_order_relaxed);
}

void UseScannerVariant(ScannerVariant variant)
{
    // A variant that cannot run here falls back to the default choice, which still heeds
    // PLAITWORK_SCANNER.
    Choose(Runs(variant) ? variant : FirstChoice());
}

// FirstChoice compares PLAITWORK_SCANNER with these exact strings, so changing one changes what
// the variable accepts.
const char* ScannerVariantName(ScannerVariant variant)
{
    switch (variant) {
    case ScannerVariant::Sse2:
        return "sse2";
    case ScannerVariant::Avx2:
        return "avx2";
    default:
        return "portable";
    }
}
