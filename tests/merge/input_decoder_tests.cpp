// The decoder of inputs that begin with a UTF-16 or UTF-32 byte-order mark:
// which mark is which, the same UTF-8 however the raw bytes arrive and
// however small the buffer, and where a bad sequence stops it.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/input_decoder.h"
#include "tests/merge/encoded_text.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::Encoded;
using plaitwork_test::SameBytes;
using plaitwork_test::Utf8;
using plaitwork_test::WithMark;

struct Decoded {
    std::string text;
    DecodeFailure failure;
};

// Decodes `raw` as a reader would: the first `first` bytes handed over at
// once (the reader's first buffer), the rest read at most `readSize` bytes
// at a time into the space the decoder offers.
Decoded DecodeInReads(InputEncoding encoding, const std::string& raw, std::size_t capacity,
                      std::size_t first, std::size_t readSize)
{
    InputDecoder decoder(encoding, capacity);
    EXPECT_EQ(decoder.openError(), 0);
    first = std::min(first, raw.size());
    decoder.Take(raw.data(), first);
    std::size_t at = first;
    std::vector<char> buffer(capacity);
    Decoded decoded;
    for (;;) {
        const std::size_t made = decoder.Decode(buffer.data());
        EXPECT_LE(made, capacity);
        if (made) {
            decoded.text.append(buffer.data(), made);
            continue;
        }
        if (decoder.failure())
            break;
        if (at == raw.size()) {
            decoder.EndOfInput();
            break;
        }
        char* to = decoder.RawSpace();
        const std::size_t room = decoder.RawRoom();
        // With nothing made, a read must be possible, or the reader would stall.
        EXPECT_GT(room, 0u);
        if (room == 0)
            break;
        const std::size_t n = std::min({readSize, room, raw.size() - at});
        std::memcpy(to, raw.data() + at, n);
        decoder.RawRead(n);
        at += n;
    }
    decoded.failure = decoder.failure();
    return decoded;
}

// ASCII, a two-byte é, a three-byte CJK character and an emoji (a
// surrogate pair in UTF-16), over lines of each kind of end.
const std::u32string kSample =
    U"plain ascii\n\u00e9t\u00e9\n\u4e2d\u6587\r\n\U0001F600 smile\U0001F600\n"
    U"\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\n";

struct MarkCase {
    const char* name;
    std::string bytes;
    InputEncoding expected;
    bool needsMoreBytes;  // were these all the input has read so far
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkOf : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkOf, NamesTheEncoding)
{
    const MarkCase& c = GetParam();
    EXPECT_EQ(EncodingOfMark(c.bytes.data(), c.bytes.size()), c.expected);
    EXPECT_EQ(MarkNeedsMoreBytes(c.bytes.data(), c.bytes.size()), c.needsMoreBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkOf,
    ::testing::Values(
        MarkCase{"Utf32LeBeforeUtf16Le", std::string("\xFF\xFE\0\0", 4), InputEncoding::Utf32Le,
                 false},
        MarkCase{"Utf32Be", std::string("\0\0\xFE\xFF", 4), InputEncoding::Utf32Be, false},
        MarkCase{"Utf16LeThenText", std::string("\xFF\xFE\x61\0", 4), InputEncoding::Utf16Le,
                 false},
        MarkCase{"Utf16LeMarkAlone", "\xFF\xFE", InputEncoding::Utf16Le, true},
        MarkCase{"Utf16LeThenOneNul", std::string("\xFF\xFE\0", 3), InputEncoding::Utf16Le, true},
        MarkCase{"Utf16Be", "\xFE\xFF", InputEncoding::Utf16Be, true},
        MarkCase{"Utf8MarkIsBytes", "\xEF\xBB\xBF\x61", InputEncoding::Bytes, false},
        MarkCase{"PartOfAUtf32BeMarkIsBytes", std::string("\0\0\xFE", 3), InputEncoding::Bytes,
                 true},
        MarkCase{"OneByteOfAMarkIsBytes", "\xFF", InputEncoding::Bytes, true},
        MarkCase{"MarkBytesSwappedIsBytes", std::string("\xFE\0\0\xFF", 4), InputEncoding::Bytes,
                 false},
        MarkCase{"EmptyIsBytes", "", InputEncoding::Bytes, true},
        MarkCase{"TextIsBytes", "text", InputEncoding::Bytes, false},
        MarkCase{"ThreeBytesOfTextAreEnough", "abc", InputEncoding::Bytes, false},
        MarkCase{"Utf16LeThenALetterIsEnough", "\xFF\xFE\x61", InputEncoding::Utf16Le, false}),
    plaitwork_test::CaseName<MarkCase>);

struct TextCase {
    const char* name;
    InputEncoding encoding;
    std::u32string text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodesToUtf8 : public ::testing::TestWithParam<TextCase> {};

// Sequences straddle every kind of edge: of a read (1 byte on), of the
// first buffer handed over, and of a buffer too small for two characters.
TEST_P(DecodesToUtf8, HoweverTheBytesArrive)
{
    const TextCase& c = GetParam();
    const std::string raw = WithMark(c.encoding, c.text);
    const std::string expected = Utf8(U"\uFEFF" + c.text);
    for (const std::size_t capacity : {std::size_t{4}, std::size_t{5}, std::size_t{7},
                                       std::size_t{64}, std::size_t{256 * 1024}}) {
        for (const std::size_t first : {std::size_t{2}, std::size_t{4}, std::size_t{7}, capacity}) {
            for (const std::size_t readSize :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, raw.size()}) {
                SCOPED_TRACE("capacity " + std::to_string(capacity) + ", first "
                             + std::to_string(first) + ", reads of " + std::to_string(readSize));
                const Decoded decoded = DecodeInReads(c.encoding, raw, capacity, first, readSize);
                EXPECT_FALSE(decoded.failure);
                ASSERT_TRUE(SameBytes(decoded.text, expected));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodesToUtf8,
    ::testing::Values(TextCase{"Utf16Le", InputEncoding::Utf16Le, kSample},
                      TextCase{"Utf16Be", InputEncoding::Utf16Be, kSample},
                      TextCase{"Utf32Le", InputEncoding::Utf32Le, kSample},
                      TextCase{"Utf32Be", InputEncoding::Utf32Be, kSample},
                      TextCase{"Utf16LeNoFinalLineEnd", InputEncoding::Utf16Le, U"a\n\U0001F600"},
                      TextCase{"Utf32BeNoFinalLineEnd", InputEncoding::Utf32Be, U"a\n\u00e9"},
                      TextCase{"Utf16LeMarkAlone", InputEncoding::Utf16Le, U""},
                      TextCase{"Utf32LeMarkAlone", InputEncoding::Utf32Le, U""},
                      // A mark after the first is text, as in UTF-8.
                      TextCase{"Utf16BeSecondMarkIsText", InputEncoding::Utf16Be, U"\uFEFFx\n"}),
    plaitwork_test::CaseName<TextCase>);

struct BadCase {
    const char* name;
    InputEncoding encoding;
    std::string raw;
    std::u32string goodPart;  // what decodes before the bad sequence, mark included
    std::int64_t offset;      // of the bad sequence's first byte
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopsAtABadSequence : public ::testing::TestWithParam<BadCase> {};

TEST_P(StopsAtABadSequence, WithItsOffsetAfterTheTextBeforeIt)
{
    const BadCase& c = GetParam();
    for (const std::size_t capacity : {std::size_t{4}, std::size_t{64}}) {
        for (const std::size_t readSize : {std::size_t{1}, std::size_t{3}, c.raw.size()}) {
            SCOPED_TRACE("capacity " + std::to_string(capacity) + ", reads of "
                         + std::to_string(readSize));
            const Decoded decoded = DecodeInReads(c.encoding, c.raw, capacity, 2, readSize);
            EXPECT_TRUE(SameBytes(decoded.text, Utf8(c.goodPart)));
            EXPECT_EQ(decoded.failure.encoding, c.encoding);
            EXPECT_EQ(decoded.failure.offset, c.offset);
        }
    }
}

constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kHighSurrogate = 0xD83D;
const InputEncoding k16Le = InputEncoding::Utf16Le;
const InputEncoding k16Be = InputEncoding::Utf16Be;
const InputEncoding k32Le = InputEncoding::Utf32Le;
const InputEncoding k32Be = InputEncoding::Utf32Be;

INSTANTIATE_TEST_SUITE_P(
    Cases, StopsAtABadSequence,
    ::testing::Values(
        BadCase{"Utf16LeOddByteAtTheEnd", k16Le, WithMark(k16Le, U"ab\n") + "c", U"\uFEFFab\n", 8},
        BadCase{"Utf16BeOddByteAfterTheMark", k16Be, WithMark(k16Be, U"") + "c", U"\uFEFF", 2},
        BadCase{"Utf16LeLoneLowSurrogate", k16Le,
                WithMark(k16Le, U"a\u00e9" + std::u32string(1, kLowSurrogate) + U"b\n"),
                U"\uFEFFa\u00e9", 6},
        BadCase{"Utf16BeHighSurrogateThenALetter", k16Be,
                WithMark(k16Be, U"\u4e2d" + std::u32string(1, kHighSurrogate) + U"b\n"),
                U"\uFEFF\u4e2d", 4},
        BadCase{"Utf16LeHighSurrogateAtTheEnd", k16Le,
                WithMark(k16Le, U"x\n" + std::u32string(1, kHighSurrogate)), U"\uFEFFx\n", 6},
        BadCase{"Utf32LeBeyondU10FFFF", k32Le,
                WithMark(k32Le, U"a" + std::u32string(1, char32_t{0x110000}) + U"b"), U"\uFEFFa",
                8},
        BadCase{"Utf32BeSurrogate", k32Be,
                WithMark(k32Be, U"\U0001F600" + std::u32string(1, kLowSurrogate)),
                U"\uFEFF\U0001F600", 8},
        BadCase{"Utf32LeThreeBytesAtTheEnd", k32Le,
                WithMark(k32Le, U"z") + std::string("\x41\0\0", 3), U"\uFEFFz", 8}),
    plaitwork_test::CaseName<BadCase>);

// Each read offered holds as much as fills one buffer with the widest
// characters (UTF-16's three-byte ones, UTF-32's four-byte ones), and no
// more: it decodes whole into the buffer, and all but filling it.
TEST(InputDecoder, ReadsAsMuchAsFillsOneBuffer)
{
    struct Widest {
        InputEncoding encoding;
        char32_t character;
    };
    for (const Widest w : {Widest{k16Le, U'\u4e2d'}, Widest{k16Be, U'\u4e2d'},
                           Widest{k32Le, U'\U0001F600'}, Widest{k32Be, U'\U0001F600'}}) {
        for (const std::size_t capacity :
             {std::size_t{300}, std::size_t{301}, std::size_t{302}, std::size_t{256 * 1024}}) {
            SCOPED_TRACE(std::string(InputEncodingName(w.encoding)) + ", capacity "
                         + std::to_string(capacity));
            InputDecoder decoder(w.encoding, capacity);
            const std::string raw = Encoded(w.encoding, std::u32string(capacity, w.character));
            const std::size_t room = decoder.RawRoom();
            ASSERT_LE(room, raw.size());
            std::memcpy(decoder.RawSpace(), raw.data(), room);
            decoder.RawRead(room);
            std::vector<char> buffer(capacity);
            const std::size_t made = decoder.Decode(buffer.data());
            EXPECT_GT(made + 4, capacity) << "the read left the buffer far from full";
            EXPECT_EQ(decoder.RawRoom(), room) << "raw bytes were left over";
            EXPECT_EQ(decoder.Decode(buffer.data()), 0u);
        }
    }
}

}  // namespace
