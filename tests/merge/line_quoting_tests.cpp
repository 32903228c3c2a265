// A side's quoting (SideRequest::quote): each line of its file, without its
// line end, is written as an SQL string, a CSV field, HTML text or a JSON
// string, then its line end.  One table of lines holds the bytes each
// quoting must treat: quotes, a backslash, control bytes, ampersands and
// angle brackets, bytes from 0x80 up (valid UTF-8 and not), an empty line
// and a CR inside a line; each quoting gives its expected text for each.
// Every case runs every way the engine writes (every_way.h), on an input
// with LF ends and on one with CR LF ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/line_quoting.h"
#include "merge/merge_engine.h"
#include "merge/slack_buffer.h"
#include "tests/merge/every_way.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::ExpectEveryWay;
using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

const std::vector<std::string> kLines = {
    "O'Brien",
    "say \"hi\", ok",
    "back\\slash",
    std::string("\x01\x1f\t\b\f\n", 5) + std::string(1, '\0') + "z",
    "a & b <c> 'd' \"e\"",
    "Zo\xC3\xAB \xE6\x97\xA5 \xFF",
    "",
    "a\rb",
    "x\x7F",
};

struct QuotingCase : plaitwork_test::NamedCase<QuotingCase> {
    const char* quote;
    std::vector<std::string> quoted;  // each of kLines, quoted
    std::string emptyLine;            // an empty line quoted: the padding's
};

std::vector<QuotingCase> Cases()
{
    return {
        {{"Sql"},
         kQuoteSql,
         {"'O''Brien'", "'say \"hi\", ok'", "'back\\slash'",
          "'" + std::string("\x01\x1f\t\b\f", 5) + std::string(1, '\0') + "z'",
          "'a & b <c> ''d'' \"e\"'", "'Zo\xC3\xAB \xE6\x97\xA5 \xFF'", "''", "'a\rb'", "'x\x7F'"},
         "''"},
        {{"Csv"},
         kQuoteCsv,
         {"\"O'Brien\"", "\"say \"\"hi\"\", ok\"", "\"back\\slash\"",
          "\"" + std::string("\x01\x1f\t\b\f", 5) + std::string(1, '\0') + "z\"",
          "\"a & b <c> 'd' \"\"e\"\"\"", "\"Zo\xC3\xAB \xE6\x97\xA5 \xFF\"", "\"\"", "\"a\rb\"",
          "\"x\x7F\""},
         "\"\""},
        {{"Html"},
         kQuoteHtml,
         {"O&#39;Brien", "say &quot;hi&quot;, ok", "back\\slash",
          std::string("\x01\x1f\t\b\f", 5) + std::string(1, '\0') + "z",
          "a &amp; b &lt;c&gt; &#39;d&#39; &quot;e&quot;", "Zo\xC3\xAB \xE6\x97\xA5 \xFF", "",
          "a\rb", "x\x7F"},
         ""},
        {{"Json"},
         kQuoteJson,
         {"\"O'Brien\"", "\"say \\\"hi\\\", ok\"", "\"back\\\\slash\"",
          "\"\\u0001\\u001f\\t\\b\\f\\u0000z\"", "\"a & b <c> 'd' \\\"e\\\"\"",
          "\"Zo\xC3\xAB \xE6\x97\xA5 \xFF\"", "\"\"", "\"a\\rb\"", "\"x\x7F\""},
         "\"\""},
    };
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

class LineQuoting : public ::testing::TestWithParam<QuotingCase> {
protected:
    plaitwork_test::TempFolder folder_{"plaitwork-quoting"};
    const std::string dir_ = folder_.Name();
};

TEST_P(LineQuoting, EachLineOfTheFileIsQuotedThenEnded)
{
    const QuotingCase& c = GetParam();
    const auto n = static_cast<std::int64_t>(kLines.size());
    for (const MergeSide side : {MergeSide::Left, MergeSide::Right}) {
        SCOPED_TRACE(SideName(side));
        MergeRequest request = Request(PlainSide(), PlainSide());
        SideOf(request, side) = FileSide();
        SideOf(request, side).quote = c.quote;
        for (const char* inputEnd : {"\n", "\r\n"}) {
            SCOPED_TRACE(::testing::PrintToString(std::string(inputEnd)) + " in the input");
            const std::string input = Joined(kLines, inputEnd);
            ExpectEveryWay(request, dir_, input, input, Joined(c.quoted, "\n"), n);
        }
    }
}

// The line ends of the output are the merge's, CR LF too; a stripped side
// has none, and the text around it is as it stands.
TEST_P(LineQuoting, TheLineEndsAreTheMergesOwn)
{
    const QuotingCase& c = GetParam();
    const std::string input = Joined(kLines, "\n");
    MergeRequest request = Request(FileSide(), PlainSide());
    request.left.quote = c.quote;
    request.lineEnds = kLineEndsCrlf;
    ExpectEveryWay(request, dir_, input, "", Joined(c.quoted, "\r\n"),
                   static_cast<std::int64_t>(kLines.size()));

    request = Request(FileSide(1, 0, 0, true), TextSide("(", false, ")", true));
    request.left.quote = c.quote;
    std::vector<std::string> wrapped;
    for (const std::string& line : c.quoted)
        wrapped.push_back("(" + line + ")");
    ExpectEveryWay(request, dir_, input, "", Joined(wrapped, "\n"),
                   static_cast<std::int64_t>(kLines.size()));
}

// Only the quoted side's lines are quoted; the other file's come out as
// they are, even where the reader could copy them.
TEST_P(LineQuoting, TheOtherFileIsWrittenAsItStands)
{
    const QuotingCase& c = GetParam();
    MergeRequest request = Request(FileSide(), FileSide(2));
    request.left.quote = c.quote;
    std::string right, expected;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        right += "it's <" + std::to_string(i) + ">\n\"" + std::to_string(i) + "\"\n";
        expected +=
            c.quoted[i] + "\nit's <" + std::to_string(i) + ">\n\"" + std::to_string(i) + "\"\n";
    }
    ExpectEveryWay(request, dir_, Joined(kLines, "\n"), right, expected,
                   static_cast<std::int64_t>(3 * kLines.size()));
}

// With Pad The Shorter File, each line the ended file lacks is an empty
// line quoted as its lines are; stripped, the quotes alone.
TEST_P(LineQuoting, APaddingLineIsQuotedAsAnEmptyLine)
{
    const QuotingCase& c = GetParam();
    for (const bool strip : {false, true}) {
        SCOPED_TRACE(strip ? "stripped" : "with line ends");
        MergeRequest request = Request(FileSide(1, 0, 0, strip), FileSide());
        request.left.quote = c.quote;
        request.padShorter = true;
        const std::string end = strip ? "" : "\n";
        ExpectEveryWay(
            request, dir_, "O'Brien\n", "1\n2\n3\n",
            c.quoted[0] + end + "1\n" + c.emptyLine + end + "2\n" + c.emptyLine + end + "3\n",
            strip ? 3 : 6);
    }
}

// Each line quoted one byte at a time, as the quotings are defined, to
// measure the engine's quoting of many bytes at once against.
std::string QuotedByteByByte(const std::string& quote, const std::string& line)
{
    std::string text;
    const bool sql = quote == kQuoteSql, csv = quote == kQuoteCsv, json = quote == kQuoteJson;
    for (const char c : line) {
        if ((sql && c == '\'') || (csv && c == '"')) {
            text += std::string(2, c);
        } else if (json && (c == '"' || c == '\\')) {
            text += std::string("\\") + c;
        } else if (json && std::string("\b\f\n\r\t").find(c) != std::string::npos) {
            text += std::string("\\") + "bfnrt"[std::string("\b\f\n\r\t").find(c)];
        } else if (json && static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            text += std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0xF];
        } else if (quote == kQuoteHtml && std::string("&<>\"'").find(c) != std::string::npos) {
            text += c == '&'   ? "&amp;"
                    : c == '<' ? "&lt;"
                    : c == '>' ? "&gt;"
                    : c == '"' ? "&quot;"
                               : "&#39;";
        } else {
            text += c;
        }
    }
    if (quote == kQuoteHtml)
        return text;
    const std::string around = sql ? "'" : "\"";
    return around + text + around;
}

// Lines of every length up to past two 64-byte blocks, each with one of
// the quoting's special bytes at one of the places where the engine's
// quoting of 16 or 64 bytes at once changes (a block's first and last
// byte, the line's first and last), or none, or all special; then the
// same with the next special byte.  Enough of them that the output passes
// the writer's buffer and the input the reader's, and a special byte of
// the next line lies within the bytes looked at past a line's end.
std::vector<std::string> LinesWithSpecialsEverywhere(const std::string& specials)
{
    std::vector<std::string> lines;
    for (const char special : specials) {
        for (std::size_t length = 0; length <= 140; ++length) {
            lines.push_back(std::string(length, 'a'));
            lines.push_back(std::string(length, special));
            for (const std::size_t at :
                 {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{31},
                  std::size_t{62}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                  std::size_t{127}, std::size_t{128}, length - 1}) {
                if (at < length) {
                    std::string line(length, 'b');
                    line[at] = special;
                    lines.push_back(line);
                }
            }
        }
    }
    return lines;
}

std::string SpecialsOf(const std::string& quote)
{
    if (quote == kQuoteSql)
        return "'";
    if (quote == kQuoteCsv)
        return "\"";
    if (quote == kQuoteHtml)
        return "&<>\"'";
    return std::string("\"\\\x01\x1f\t", 5) + std::string(1, '\0');
}

TEST_P(LineQuoting, EveryLengthAndEveryPlaceOfASpecialByte)
{
    const QuotingCase& c = GetParam();
    const std::vector<std::string> lines = LinesWithSpecialsEverywhere(SpecialsOf(c.quote));
    std::vector<std::string> quoted;
    for (const std::string& line : lines)
        quoted.push_back(QuotedByteByByte(c.quote, line));
    MergeRequest request = Request(FileSide(), FileSide(1, 0, 0, true));
    request.right.quote = c.quote;
    const std::string input = Joined(lines, "\n");
    ExpectEveryWay(
        request, dir_, input, input,
        [&] {
            std::string expected;
            for (std::size_t i = 0; i < lines.size(); ++i)
                expected += lines[i] + "\n" + quoted[i];
            return expected;
        }(),
        static_cast<std::int64_t>(lines.size()));
}

// The quoting a byte at a time, the way of a processor without SSE2, gives
// what the quoting of many bytes at once does.
TEST_P(LineQuoting, ByteByByteWhereTheProcessorHasNoSse2)
{
    const QuotingCase& c = GetParam();
    const Quoting quoting = QuotingOf(c.quote);
    SlackBuffer from(256), to(6 * 256);
    for (const std::string& line : LinesWithSpecialsEverywhere(SpecialsOf(c.quote))) {
        std::memcpy(from.data(), line.data(), line.size());
        std::string quoted;
        switch (quoting) {
        case Quoting::Sql:
            quoted.assign(to.data(),
                          QuoteIntoBytewise<Quoting::Sql>(to.data(), from.data(), line.size()));
            break;
        case Quoting::Csv:
            quoted.assign(to.data(),
                          QuoteIntoBytewise<Quoting::Csv>(to.data(), from.data(), line.size()));
            break;
        case Quoting::Html:
            quoted.assign(to.data(),
                          QuoteIntoBytewise<Quoting::Html>(to.data(), from.data(), line.size()));
            break;
        case Quoting::Json:
            quoted.assign(to.data(),
                          QuoteIntoBytewise<Quoting::Json>(to.data(), from.data(), line.size()));
            break;
        case Quoting::None:
            FAIL() << c.quote;
        }
        const std::string around(OpeningOf(quoting));
        EXPECT_TRUE(SameBytes(around + quoted + around, QuotedByteByByte(c.quote, line)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineQuoting, ::testing::ValuesIn(Cases()),
                         plaitwork_test::CaseName<QuotingCase>);

// A line far longer than the reader's buffer comes to the formatting step
// in many pieces: quoted whole all the same, one pair of quotes around it.
TEST(LineQuotingPieces, ALongLineIsQuotedOnceAroundAllItsPieces)
{
    plaitwork_test::TempFolder folder{"plaitwork-quoting"};
    std::string line, quoted;
    for (int i = 0; i < 40000; ++i) {
        line += "it's ";
        quoted += "it''s ";
    }
    MergeRequest request = Request(FileSide(), PlainSide());
    request.left.quote = kQuoteSql;
    ExpectEveryWay(request, folder.Name(), line + "\n" + line, "",
                   "'" + quoted + "'\n'" + quoted + "'\n", 2);
}

}  // namespace
