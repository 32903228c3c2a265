// Where the preview says each new text comes from: the separator and the
// text between rounds as Between, the output's own header and footer as
// Output, a quoted line as its file's lines (quotes and all), a quoted
// padding line as Padding; and each piece holds the bytes as the output
// will have them (quoted, CR LF).
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_preview.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/origin_pieces.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::TextSide;

using Pieces = plaitwork_test::OriginPieces;
// Only L and R are built with a side; the other origins come from a kind alone. The names stay at
// one letter so that a row below reads as the output itself, piece by piece.
constexpr OutputOrigin L = OutputOrigin::LinesOf(MergeSide::Left);
constexpr OutputOrigin R = OutputOrigin::LinesOf(MergeSide::Right);
constexpr OutputOrigin H = OutputOrigin::Of(OriginKind::Header);
constexpr OutputOrigin F = OutputOrigin::Of(OriginKind::Footer);
constexpr OutputOrigin P = OutputOrigin::Of(OriginKind::Padding);
constexpr OutputOrigin B = OutputOrigin::Of(OriginKind::Between);
constexpr OutputOrigin O = OutputOrigin::Of(OriginKind::Output);

// The base class is the first element of the aggregate, so each row opens with its name in braces
// of its own, and the fields follow in the order declared here.
struct TextOriginCase : plaitwork_test::NamedCase<TextOriginCase> {
    MergeRequest request;
    // Bytes for each side's input file, ignored for a side that isn't read from a file.
    std::string left, right;
    Pieces expected;
};

std::vector<TextOriginCase> Cases()
{
    // The left line loses its line end here, so round one reads "a", tab, "1\n". "--\n" stands
    // between the two rounds but not after the last.
    MergeRequest joined = Request(FileSide(1, 0, 0, true), FileSide());
    joined.separator = "\t";
    joined.betweenRounds = "--\n";
    joined.outputHeader = "<";
    joined.outputHeaderNewline = true;
    joined.outputFooter = ">";
    joined.outputFooterNewline = true;

    // The right side is text wrapped around each left line: "{n}. " gives "1. " and then "2. ".
    // Its empty footer must leave no piece.
    MergeRequest numbered = Request(FileSide(), TextSide("{n}. ", false, "", false));
    numbered.numberFrom = "1";
    numbered.betweenRounds = ",\n";
    // Applies to the configured texts too: ",\n" is expected as ",\r\n" and "end\n" as "end\r\n".
    numbered.lineEnds = kLineEndsCrlf;
    numbered.outputFooter = "end\n";

    // One left line against three right ones, so rounds two and three each need padding. Quoting
    // turns an empty padding line into two quote marks, and doubles the marks around hi.
    MergeRequest quoted = Request(FileSide(), FileSide());
    quoted.left.quote = kQuoteCsv;
    quoted.padShorter = true;

    // With no input lines there is no round and so no "<li>". The output's header and footer then
    // touch, and, sharing an origin, are expected as one piece.
    MergeRequest empty = Request(FileSide(), TextSide("<li>", false, "</li>", true));
    empty.outputHeader = "<ul>";
    empty.outputHeaderNewline = true;
    empty.outputFooter = "</ul>";
    empty.outputFooterNewline = true;

    return {
        {{"SeparatorsAndTheOutputsTexts"},
         joined,
         "a\nb\n",
         "1\n2\n",
         {{O, "<\n"},
          {L, "a"},
          {B, "\t"},
          {R, "1\n"},
          {B, "--\n"},
          {L, "b"},
          {B, "\t"},
          {R, "2\n"},
          {O, ">\n"}}},
        {{"NumberedHeadersAndCrLf"},
         numbered,
         "x\ny\n",
         "",
         {{H, "1. "}, {L, "x\r\n"}, {B, ",\r\n"}, {H, "2. "}, {L, "y\r\n"}, {O, "end\r\n"}}},
        {{"QuotedLinesAndQuotedPadding"},
         quoted,
         "say \"hi\"\n",
         "1\n2\n3\n",
         {{L, "\"say \"\"hi\"\"\"\n"},
          {R, "1\n"},
          {P, "\"\"\n"},
          {R, "2\n"},
          {P, "\"\"\n"},
          {R, "3\n"}}},
        {{"AnEmptyFileBetweenTheOutputsTexts"}, empty, "", "", {{O, "<ul>\n</ul>\n"}}},
    };
}

// PrintToString escapes tabs and line ends, so a missing "\r" shows in the failure message.
std::string Show(const Pieces& pieces)
{
    std::string text;
    for (const auto& piece : pieces)
        text += std::string(plaitwork_test::OriginKindName(piece.first.kind)) + " "
                + SideName(piece.first.side) + " " + ::testing::PrintToString(piece.second) + "; ";
    return text;
}

class TextOrigins : public ::testing::TestWithParam<TextOriginCase> {
protected:
    plaitwork_test::TempFolder folder_{"plaitwork-text-origins"};
};

TEST_P(TextOrigins, EachPieceTellsWhereItComesFrom)
{
    const TextOriginCase& c = GetParam();
    // A copy, since the parameter is const and the paths are known only once the folder exists.
    MergeRequest request = c.request;
    const std::string dir = folder_.Name();
    request.outputFileName = dir + "/out";
    if (request.left.fromFile) {
        request.left.fileName = dir + "/left";
        plaitwork_test::WriteBytes(request.left.fileName, c.left);
    }
    if (request.right.fromFile) {
        request.right.fileName = dir + "/right";
        plaitwork_test::WriteBytes(request.right.fileName, c.right);
    }
    const PreviewResult preview = PreviewMerge(request, 200);
    ASSERT_EQ(preview.status, PreviewStatus::Shown);
    Pieces actual;
    // Pieces are kept one for one, unmerged, so a text split in two fails even when its bytes are
    // right.
    for (const PreviewPiece& piece : preview.pieces)
        actual.emplace_back(piece.origin, piece.bytes);
    EXPECT_EQ(actual, c.expected) << "actual   " << Show(actual) << "\nexpected "
                                  << Show(c.expected);
    // Matching pieces alone wouldn't show that the output ends there.
    EXPECT_FALSE(preview.moreFollows);
}

INSTANTIATE_TEST_SUITE_P(Table, TextOrigins, ::testing::ValuesIn(Cases()),
                         plaitwork_test::CaseName<TextOriginCase>);

}  // namespace
