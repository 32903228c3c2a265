// A line written quoted for another program to read back exactly: an SQL
// string literal, a CSV field, HTML text or a JSON string.  OutputFormat
// (output_format.h) writes the opening text, the line quoted, then the
// closing text; the line's end is not part of it.
//
// A line that lies whole in the reader's buffer (nearly every line) is
// quoted by QuoteInto straight into the writer's buffer: its special
// bytes found 16 at a time with SSE2, the runs between them moved whole.
// Any other line comes in pieces, each quoted by WriteQuotedAs, a loop
// that writes the runs of bytes needing nothing in one Write each: memchr
// for the quotings with one special byte, a table of the special bytes for
// the others.
#ifndef PLAITWORK_LINE_QUOTING_H
#define PLAITWORK_LINE_QUOTING_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/line_quoting.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "merge/merge_engine.h"
#include "merge/slack_buffer.h"

enum class Quoting { None, Sql, Csv, Html, Json };

// The quoting a SideRequest::quote names; None for "none" and for any text
// that is not one of the values (which the checks refuse before a merge).
// Asked for each line of a quoted side, so compared as views of known
// length, which the compiler turns into a few loads.
inline Quoting QuotingOf(const std::string& text)
{
    const std::string_view value(text);
    if (value == std::string_view(kQuoteSql))
        return Quoting::Sql;
    if (value == std::string_view(kQuoteCsv))
        return Quoting::Csv;
    if (value == std::string_view(kQuoteHtml))
        return Quoting::Html;
    if (value == std::string_view(kQuoteJson))
        return Quoting::Json;
    return Quoting::None;
}

// Whether a side's lines may need quoting, in one test of one byte: the
// values' first letters tell "none" from every other.  A text that is
// none of the values (refused by the checks) goes to QuotingOf, which
// writes it as None.
inline bool MayQuote(const SideRequest& side)
{
    return side.quote[0] != 'n';
}

// What goes before and after each quoted line; also the whole of a quoted
// empty line.
constexpr std::string_view OpeningOf(Quoting quoting)
{
    switch (quoting) {
    case Quoting::Sql:
        return "'";
    case Quoting::Csv:
    case Quoting::Json:
        return "\"";
    case Quoting::None:
    case Quoting::Html:
        break;
    }
    return "";  // not a null view: the writers copy from it
}

constexpr std::string_view ClosingOf(Quoting quoting)
{
    return OpeningOf(quoting);
}

namespace line_quoting {

// The bytes that a table-driven quoting writes otherwise.
using ByteTable = std::array<bool, 256>;

constexpr ByteTable HtmlSpecials()
{
    ByteTable table{};
    for (const char c : {'&', '<', '>', '"', '\''})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr ByteTable JsonSpecials()
{
    ByteTable table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = true;
    table[static_cast<unsigned char>('"')] = true;
    table[static_cast<unsigned char>('\\')] = true;
    return table;
}

inline constexpr ByteTable kHtmlSpecials = HtmlSpecials();
inline constexpr ByteTable kJsonSpecials = JsonSpecials();

// The replacements of the special bytes.  Each lies in at least 6 bytes
// (zeros after the short ones), so that EscapeInto copies 6 bytes, one
// fixed-size move, and steps on by the replacement's size.
inline std::string_view HtmlEntity(unsigned char c)
{
    switch (c) {
    case '&':
        return {"&amp;\0", 5};
    case '<':
        return {"&lt;\0\0", 4};
    case '>':
        return {"&gt;\0\0", 4};
    case '"':
        return {"&quot;", 6};
    default:
        return {"&#39;\0", 5};
    }
}

// A JSON escape of a byte below 0x20, a quote or a backslash.  `buffer`
// holds the \u00XX form.
inline std::string_view JsonEscape(unsigned char c, char (&buffer)[6])
{
    switch (c) {
    case '"':
        return {"\\\"\0\0\0\0", 2};
    case '\\':
        return {"\\\\\0\0\0\0", 2};
    case '\b':
        return {"\\b\0\0\0\0", 2};
    case '\f':
        return {"\\f\0\0\0\0", 2};
    case '\n':
        return {"\\n\0\0\0\0", 2};
    case '\r':
        return {"\\r\0\0\0\0", 2};
    case '\t':
        return {"\\t\0\0\0\0", 2};
    default:
        break;
    }
    static const char kHex[] = "0123456789abcdef";
    std::memcpy(buffer, "\\u00", 4);
    buffer[4] = kHex[c >> 4];
    buffer[5] = kHex[c & 0xF];
    return {buffer, 6};
}

// Writes data with each `quote` byte doubled.
template <class Writer>
void WriteDoubling(Writer& out, char quote, const char* data, std::size_t n)
{
    const char* const end = data + n;
    while (data < end) {
        const void* found = std::memchr(data, quote, static_cast<std::size_t>(end - data));
        if (!found) {
            out.Write(data, static_cast<std::size_t>(end - data));
            return;
        }
        const char* at = static_cast<const char*>(found) + 1;
        out.Write(data, static_cast<std::size_t>(at - data));
        out.Write(&quote, 1);
        data = at;
    }
}

// Writes data with each byte the table marks replaced by escape(byte).
template <class Writer, class Escape>
void WriteEscaping(Writer& out, const ByteTable& specials, Escape&& escape, const char* data,
                   std::size_t n)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (!specials[c])
            continue;
        if (i > from)
            out.Write(data + from, i - from);
        const std::string_view replacement = escape(c);
        out.Write(replacement.data(), replacement.size());
        from = i + 1;
    }
    if (from < n)
        out.Write(data + from, n - from);
}

// Whether a byte is written otherwise than as it stands.
template <Quoting quoting>
bool IsSpecial(unsigned char c)
{
    if constexpr (quoting == Quoting::Sql)
        return c == '\'';
    else if constexpr (quoting == Quoting::Csv)
        return c == '"';
    else if constexpr (quoting == Quoting::Html)
        return kHtmlSpecials[c];
    else if constexpr (quoting == Quoting::Json)
        return kJsonSpecials[c];
    else
        return false;
}

// Writes the replacement of a special byte at `to` and returns its end.
template <Quoting quoting>
char* EscapeInto(char* to, unsigned char c)
{
    if constexpr (quoting == Quoting::Sql || quoting == Quoting::Csv) {
        to[0] = static_cast<char>(c);
        to[1] = static_cast<char>(c);
        return to + 2;
    } else {
        char buffer[6];
        const std::string_view replacement =
            quoting == Quoting::Html ? HtmlEntity(c) : JsonEscape(c, buffer);
        std::memcpy(to, replacement.data(), 6);
        return to + replacement.size();
    }
}

#ifdef __SSE2__
// The special bytes among 16, one bit each.
template <Quoting quoting>
unsigned SpecialsIn(__m128i bytes)
{
    auto is = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    __m128i marked;
    if constexpr (quoting == Quoting::Sql) {
        marked = is('\'');
    } else if constexpr (quoting == Quoting::Csv) {
        marked = is('"');
    } else if constexpr (quoting == Quoting::Html) {
        marked = _mm_or_si128(_mm_or_si128(is('&'), is('<')),
                              _mm_or_si128(_mm_or_si128(is('>'), is('"')), is('\'')));
    } else {
        // Below 0x20: the byte is its own minimum with 0x1F.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
        marked = _mm_or_si128(control, _mm_or_si128(is('"'), is('\\')));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(marked));
}

// The special bytes among the 64 from `data` on, one bit each.
template <Quoting quoting>
std::uint64_t SpecialsIn64(const char* data)
{
    std::uint64_t specials = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
        specials |= std::uint64_t(SpecialsIn<quoting>(bytes)) << (16 * i);
    }
    return specials;
}

// QuoteInto for a line shorter than 64 bytes, the common one: its special
// bytes are found at once, and the runs between them move with CopyShort.
// A doubled quote is the run up to and with the quote, and then the next
// run begins at the quote again.
template <Quoting quoting>
__attribute__((always_inline)) inline char* QuoteShortInto(char* to, const char* data,
                                                           std::size_t n)
{
    std::uint64_t specials = SpecialsIn64<quoting>(data) & ((std::uint64_t(1) << n) - 1);
    std::size_t from = 0;
    for (; specials; specials &= specials - 1) {
        const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(specials));
        if constexpr (quoting == Quoting::Sql || quoting == Quoting::Csv) {
            CopyShort(to, data + from, at + 1 - from);
            to += at + 1 - from;
            from = at;
        } else {
            CopyShort(to, data + from, at - from);
            to = EscapeInto<quoting>(to + (at - from), static_cast<unsigned char>(data[at]));
            from = at + 1;
        }
    }
    CopyShort(to, data + from, n - from);
    return to + (n - from);
}
#endif

}  // namespace line_quoting

// The most bytes a quoting writes for one byte of a line ("&quot;",
// "\u001f").
constexpr std::size_t GrowthOf(Quoting quoting)
{
    switch (quoting) {
    case Quoting::Sql:
    case Quoting::Csv:
        return 2;
    case Quoting::Html:
    case Quoting::Json:
        return 6;
    case Quoting::None:
        break;
    }
    return 1;
}

// Writes a whole line's text, data[0, n), quoted (without the opening and
// the closing) straight into memory at `to`, and returns where it ends.
// `to` has room for GrowthOf(quoting) * n bytes and kSlack more past them.
// A byte at a time: the way on a processor without SSE2, and the measure
// of the way with it (line_quoting_tests.cpp).
template <Quoting quoting>
char* QuoteIntoBytewise(char* to, const char* data, std::size_t n)
{
    using namespace line_quoting;
    for (const char* const end = data + n; data < end; ++data) {
        const unsigned char c = static_cast<unsigned char>(*data);
        if (IsSpecial<quoting>(c))
            to = EscapeInto<quoting>(to, c);
        else
            *to++ = static_cast<char>(c);
    }
    return to;
}

template <Quoting quoting>
__attribute__((noinline)) char* QuoteLongInto(char* to, const char* data, std::size_t n);

// The same, for a line that lies in a slack buffer (the reader's), so
// that kSlack bytes may be loaded from any of its bytes and from its end.
// With SSE2, a line shorter than 64 bytes has its special bytes found at
// once (QuoteShortInto), a longer one 16 bytes at a time (QuoteLongInto):
// the bytes are copied as they stand and looked at together, and only
// where one of them is special is the copy cut there and the byte
// replaced.  Always inlined: the merge's loop for a quoted side
// (MergeCore::QuotedLinesOf) holds the common line's quoting whole.

template <Quoting quoting>
__attribute__((always_inline)) inline char* QuoteInto(char* to, const char* data, std::size_t n)
{
#ifdef __SSE2__
    if (n < 64)
        return line_quoting::QuoteShortInto<quoting>(to, data, n);
    return QuoteLongInto<quoting>(to, data, n);
#else
    return QuoteIntoBytewise<quoting>(to, data, n);
#endif
}

#ifdef __SSE2__
// QuoteInto for a line of 64 bytes or more: 16 bytes at a time.
template <Quoting quoting>
char* QuoteLongInto(char* to, const char* data, std::size_t n)
{
    using namespace line_quoting;
    const char* const end = data + n;
    while (data < end) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        const std::size_t rest = static_cast<std::size_t>(end - data);
        unsigned specials = SpecialsIn<quoting>(bytes);
        if (rest < 16)
            specials &= (1u << rest) - 1;
        if (!specials) {
            const std::size_t step = rest < 16 ? rest : 16;
            data += step;
            to += step;
            continue;
        }
        const unsigned at = static_cast<unsigned>(__builtin_ctz(specials));
        to = EscapeInto<quoting>(to + at, static_cast<unsigned char>(data[at]));
        data += at + 1;
    }
    return to;
}
#endif

// Writes one piece of a line's text quoted: between the opening and the
// closing text, which the caller writes.  A line may come in several pieces
// (a long line, a buffer's edge); each byte's quoting depends on that byte
// alone, so the pieces are quoted one by one.  The quoting is a constant
// here, so that the merge chooses it once a line, not once a piece.
template <Quoting quoting, class Writer>
void WriteQuotedAs(Writer& out, const char* data, std::size_t n)
{
    using namespace line_quoting;
    if constexpr (quoting == Quoting::Sql) {
        WriteDoubling(out, '\'', data, n);
    } else if constexpr (quoting == Quoting::Csv) {
        WriteDoubling(out, '"', data, n);
    } else if constexpr (quoting == Quoting::Html) {
        WriteEscaping(out, kHtmlSpecials, HtmlEntity, data, n);
    } else if constexpr (quoting == Quoting::Json) {
        char buffer[6];
        WriteEscaping(
            out, kJsonSpecials, [&buffer](unsigned char c) { return JsonEscape(c, buffer); }, data,
            n);
    } else {
        out.Write(data, n);
    }
}

#endif
