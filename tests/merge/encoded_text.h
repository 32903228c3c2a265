// Text in UTF-8, UTF-16 and UTF-32 of either byte order, encoded by hand
// from code points, for the tests of inputs that are decoded as they are
// read.  A code point is encoded as given, whatever it is, so that a lone
// surrogate or a value past U+10FFFF makes the bad input to test with.
#ifndef PLAITWORK_TESTS_MERGE_ENCODED_TEXT_H
#define PLAITWORK_TESTS_MERGE_ENCODED_TEXT_H

#include <cstdint>
#include <string>

#include "merge/input_encoding.h"

namespace plaitwork_test {

inline std::string Utf8(const std::u32string& text)
{
    std::string bytes;
    for (const char32_t c : text) {
        const auto put = [&bytes](std::uint32_t b) { bytes += static_cast<char>(b); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// `text` in `encoding`, without a mark; UTF-8 for Bytes.  A code point
// from U+10000 on becomes a surrogate pair in UTF-16.
inline std::string Encoded(InputEncoding encoding, const std::u32string& text)
{
    if (encoding == InputEncoding::Bytes)
        return Utf8(text);
    const bool little = encoding == InputEncoding::Utf16Le || encoding == InputEncoding::Utf32Le;
    const bool utf16 = encoding == InputEncoding::Utf16Le || encoding == InputEncoding::Utf16Be;
    std::string bytes;
    // One unit of `size` bytes in the encoding's byte order.
    const auto unit = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (little ? i : size - 1 - i);
            bytes += static_cast<char>(value >> shift & 0xFF);
        }
    };
    for (const char32_t c : text) {
        if (!utf16) {
            unit(c, 4);
        } else if (c < 0x10000) {
            unit(c, 2);
        } else {
            const std::uint32_t v = c - 0x10000;
            unit(0xD800 + (v >> 10), 2);
            unit(0xDC00 + (v & 0x3FF), 2);
        }
    }
    return bytes;
}

// Lines of ASCII, a two-byte é, three-byte CJK characters and an emoji (a
// surrogate pair in UTF-16), each with a newline; the same without the
// last one; and with CR LF line ends.
inline const std::u32string kMixedText =
    U"plain ascii\n\u00e9t\u00e9\n\u4e2d\u6587\n\U0001F600 smile\U0001F600\n";
inline const std::u32string kMixedTextNoFinalLineEnd = U"a\u00e9\n\u4e2d\n\U0001F600";
inline const std::u32string kMixedTextCrLf = U"\u00e9a\r\n\U0001F600\r\n\u4e2d\r\nz\r\n";

// `text` in `encoding` after the encoding's byte-order mark.
inline std::string WithMark(InputEncoding encoding, const std::u32string& text)
{
    return Encoded(encoding, U"\uFEFF" + text);
}

// Short lines ("abc" and a newline) in UTF-16 or UTF-32, for a file that
// goes wrong at a chosen byte: `bad` (code points encoded as they are)
// begins at byte `offset` of the file, counted from 0 at its mark's first
// byte, and must lie on a unit's first byte.  The line that holds it ends
// with "z" and a newline, and `linesAfter` lines follow.  `line` is that
// line's number, from 0.
struct TextGoingBad {
    std::u32string text;  // without the mark
    std::int64_t line;
};

inline TextGoingBad TextWithBadSequenceAt(InputEncoding encoding, std::int64_t offset,
                                          const std::u32string& bad, int linesAfter)
{
    const bool utf16 = encoding == InputEncoding::Utf16Le || encoding == InputEncoding::Utf16Be;
    // Each character before it is ASCII, one unit; the mark is one more.
    const std::int64_t unit = utf16 ? 2 : 4;
    const std::int64_t before = offset / unit - 1;
    const std::u32string line = U"abc\n";
    const std::int64_t lineLength = static_cast<std::int64_t>(line.size());
    TextGoingBad result;
    result.line = before / lineLength;
    for (std::int64_t i = 0; i < result.line; ++i)
        result.text += line;
    result.text += line.substr(0, static_cast<std::size_t>(before % lineLength));
    result.text += bad + U"z\n";
    for (int i = 0; i < linesAfter; ++i)
        result.text += line;
    return result;
}

}  // namespace plaitwork_test

#endif
