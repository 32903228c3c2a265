// A line written quoted for another program to read back exactly: an SQL
// string literal, a CSV field, HTML text or a JSON string.  OutputFormat
// (output_format.h) writes the opening text, each piece of the line through
// WriteQuoted, then the closing text; the line's end is not part of it.
//
// Each quoting is a loop over the line's bytes that writes the runs of
// bytes needing nothing in one Write each: memchr for the quotings with
// one special byte, a table of the special bytes for the others.
#ifndef PLAITWORK_LINE_QUOTING_H
#define PLAITWORK_LINE_QUOTING_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/line_quoting.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "merge/merge_engine.h"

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

inline std::string_view HtmlEntity(unsigned char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return "&#39;";
    }
}

// A JSON escape of a byte below 0x20, a quote or a backslash.  `buffer`
// holds the \u00XX form.
inline std::string_view JsonEscape(unsigned char c, char (&buffer)[6])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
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

}  // namespace line_quoting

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
