// CR LF line ends (MergeRequest::lineEnds = "crlf"): every line end of the
// output is CR LF, whichever way a line comes out (copied lines go through
// the formatting step then), the padding's, the headers' and footers', and
// a newline inside a header or footer text; the merge still counts each as
// one line end.  Each case is run on files (with and without every line
// formatted), through the stream reader and through the preview.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

struct CrLfCase : plaitwork_test::NamedCase<CrLfCase> {
    SideRequest left;
    SideRequest right;
    bool padShorter;
    std::string leftText, rightText;  // of the sides that read files
    std::string expected;
    std::int64_t lineEnds;
};

std::vector<CrLfCase> Cases()
{
    return {
        {{"CopiedLines"},
         FileSide(),
         FileSide(),
         false,
         "a\nb\n",
         "1\n2\n",
         "a\r\n1\r\nb\r\n2\r\n",
         4},
        {{"BlocksOfManyLines"},
         FileSide(3),
         FileSide(1),
         false,
         "a\nb\nc\nd\ne\nf\n",
         "1\n2\n",
         "a\r\nb\r\nc\r\n1\r\nd\r\ne\r\nf\r\n2\r\n",
         8},
        {{"StrippedLines"},
         FileSide(1, 0, 0, true),
         FileSide(),
         false,
         "a\nb\n",
         "1\n2\n",
         "a1\r\nb2\r\n",
         2},
        {{"SkipsAndHeaderSkip"},
         FileSide(1, 1, 1),
         PlainSide(),
         false,
         "h\na\nx\nb\ny\n",
         "",
         "a\r\nb\r\n",
         2},
        {{"HeaderAndFooterWithNewlineAfter"},
         TextSide("<ul>", true, "</ul>", true),
         FileSide(2),
         false,
         "",
         "a\nb\nc\nd\n",
         "<ul>\r\na\r\nb\r\n</ul>\r\n<ul>\r\nc\r\nd\r\n</ul>\r\n",
         8},
        // A newline inside a text is written as CR LF too; one the text
        // already gives as CR LF stays as it is.  Only the line ends the
        // merge writes after a text are counted, as with LF.
        {{"TextsHoldingNewlines"},
         FileSide(),
         TextSide("h1\nh2", true, "f1\r\nf2\n", false),
         false,
         "a\n",
         "",
         "h1\r\nh2\r\na\r\nf1\r\nf2\r\n",
         2},
        {{"FooterWithoutNewlineAfter"},
         TextSide("", false, "f1\r\nf2\n", false),
         FileSide(),
         false,
         "",
         "a\n",
         "a\r\nf1\r\nf2\r\n",
         1},
        {{"PaddingLines"},
         FileSide(),
         FileSide(2),
         true,
         "a\n",
         "1\n2\n3\n4\n",
         "a\r\n1\r\n2\r\n\r\n3\r\n4\r\n",
         6},
        {{"FilesWithoutAFinalLineEnd"},
         FileSide(),
         FileSide(),
         false,
         "a\nb",
         "1\n2",
         "a\r\n1\r\nb\r\n2\r\n",
         4},
        // An input's CR LF is one line end: it does not become CR CR LF.  A
        // CR inside a line is the line's text.
        {{"InputsWithCrLfLines"},
         FileSide(),
         FileSide(),
         false,
         "a\r\nb\r\n",
         "1\rz\r\n2\n",
         "a\r\n1\rz\r\nb\r\n2\r\n",
         4},
        {{"LongLinesAcrossTheReadersBuffer"},
         FileSide(),
         FileSide(),
         false,
         std::string(100000, 'x') + "\n",
         std::string(70000, 'y') + "\n",
         std::string(100000, 'x') + "\r\n" + std::string(70000, 'y') + "\r\n",
         2},
    };
}

class CrLfLineEnds : public ::testing::TestWithParam<CrLfCase> {
protected:
    static std::string Read(const std::string& path) { return plaitwork_test::ReadBytes(path); }

    MergeRequest RequestOf(const CrLfCase& c)
    {
        MergeRequest request = Request(c.left, c.right, dir_ + "/out");
        request.padShorter = c.padShorter;
        request.lineEnds = kLineEndsCrlf;
        plaitwork_test::WriteSideFiles(request, dir_, c.leftText, c.rightText);
        return request;
    }

    plaitwork_test::TempFolder folder_{"plaitwork-crlf"};
    const std::string dir_ = folder_.Name();
};

TEST_P(CrLfLineEnds, EveryWayWritesCrLfAndCountsEachOnce)
{
    const CrLfCase& c = GetParam();
    const MergeRequest request = RequestOf(c);
    ASSERT_TRUE(CheckMergeRequest(request).passed());
    for (const bool formatEveryLine : {false, true}) {
        SCOPED_TRACE(formatEveryLine ? "every line formatted" : "lines copied where they may be");
        MergeOptions options;
        options.formatEveryLine = formatEveryLine;
        const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
        ASSERT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_TRUE(SameBytes(Read(request.outputFileName), c.expected));
        EXPECT_EQ(outcome.linesWritten, c.lineEnds);
    }
    std::istringstream left(c.leftText), right(c.rightText);
    std::ostringstream streamed;
    EXPECT_EQ(MergeStreams(request, request.left.fromFile ? &left : nullptr,
                           request.right.fromFile ? &right : nullptr, streamed),
              c.lineEnds);
    EXPECT_TRUE(SameBytes(streamed.str(), c.expected)) << "the stream reader";
    const PreviewResult preview = PreviewMerge(request, 1000);
    EXPECT_TRUE(SameBytes(preview.Bytes(), c.expected)) << "the preview";
}

INSTANTIATE_TEST_SUITE_P(Table, CrLfLineEnds, ::testing::ValuesIn(Cases()),
                         plaitwork_test::CaseName<CrLfCase>);

TEST(LineEndsCheck, RefusesAValueThatIsNeitherLfNorCrlf)
{
    MergeRequest request = Request(FileSide(1, 0, 0, false, "left.txt"), PlainSide());
    for (const char* good : {kLineEndsLf, kLineEndsCrlf}) {
        request.lineEnds = good;
        EXPECT_TRUE(CheckMergeRequest(request).passed()) << good;
    }
    for (const char* bad : {"mac", "", "CRLF", "crlf ", "cr"}) {
        request.lineEnds = bad;
        const RequestCheck check = CheckMergeRequest(request);
        EXPECT_EQ(check.kind, CheckKind::LineEndsUnknown) << bad;
        EXPECT_EQ(CheckMessage(check), "The line ends must be lf or crlf.");
    }
}

}  // namespace
