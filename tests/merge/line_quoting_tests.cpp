// A side's quoting (SideRequest::quote): each line of its file, without its
// line end, is written as an SQL string, a CSV field, HTML text or a JSON
// string, then its line end.  One table of lines holds the bytes each
// quoting must treat: quotes, a backslash, control bytes, ampersands and
// angle brackets, bytes from 0x80 up (valid UTF-8 and not), an empty line
// and a CR inside a line; each quoting gives its expected text for each.
// Every case runs every way the engine writes (every_way.h), on an input
// with LF ends and on one with CR LF ends.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"
#include "tests/merge/every_way.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::ExpectEveryWay;
using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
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
