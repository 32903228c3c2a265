// Padding the shorter file: a merge of two files that goes on to the end of
// the longer one, the shorter giving empty lines for its blocks.  With one
// line from each side it must give what paste -d '\n' gives, for files of
// any lengths, with and without a final line end; other counts and Strip
// Newlines are checked against outputs worked out by hand.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;

class PadShorterTest : public ::testing::Test {
protected:
    static void Write(const std::string& path, const std::string& bytes)
    {
        plaitwork_test::WriteBytes(path, bytes);
    }
    static std::string Read(const std::string& path) { return plaitwork_test::ReadBytes(path); }

    // The padded merge of the two texts through the engine on files, and
    // through the stream reader, which must agree.
    std::string Merged(SideRequest left, SideRequest right, const std::string& leftText,
                       const std::string& rightText, std::int64_t* lines = nullptr,
                       const std::string& padWith = "")
    {
        MergeRequest request = plaitwork_test::Padded(Request(left, right, dir_ + "/out"), padWith);
        request.left.fileName = dir_ + "/left";
        request.right.fileName = dir_ + "/right";
        Write(request.left.fileName, leftText);
        Write(request.right.fileName, rightText);
        const MergeOutcome outcome = RunMerge(request);
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        if (lines != nullptr)
            *lines = outcome.linesWritten;
        std::istringstream l(leftText), r(rightText);
        std::ostringstream streamed;
        MergeStreams(request, &l, &r, streamed);
        const std::string merged = Read(request.outputFileName);
        EXPECT_TRUE(SameBytes(streamed.str(), merged)) << "the stream reader disagrees";
        return merged;
    }

    // What paste -d '\n' makes of the two files the last merge read.
    std::string Pasted()
    {
        const std::string command =
            "paste -d '\\n' '" + dir_ + "/left' '" + dir_ + "/right' > '" + dir_ + "/paste'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return Read(dir_ + "/paste");
    }

    plaitwork_test::TempFolder folder_{"plaitwork-pad"};
    const std::string dir_ = folder_.Name();
};

TEST_F(PadShorterTest, OneLineFromEachSideGivesWhatPasteGives)
{
    const std::vector<std::string> texts = {
        "", "a\n", "a\nb\n", "a\nb", "a\nb\nc\nd\ne\n", "\n\n\n", "one line without end",
    };
    for (const std::string& left : texts) {
        for (const std::string& right : texts) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(left) << " and "
                                              << ::testing::PrintToString(right));
            std::int64_t lines = -1;
            const std::string merged = Merged(FileSide(), FileSide(), left, right, &lines);
            const std::string pasted = Pasted();
            EXPECT_TRUE(SameBytes(merged, pasted));
            std::int64_t lineEnds = 0;
            for (const char c : pasted)
                lineEnds += c == '\n' ? 1 : 0;
            EXPECT_EQ(lines, lineEnds);
        }
    }
}

struct PadCase : plaitwork_test::NamedCase<PadCase> {
    SideRequest left;
    SideRequest right;
    std::string leftText;
    std::string rightText;
    std::string expected;
    std::string padWith = "";  // the text for each missing line
};

class PadShorterShapes : public PadShorterTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadShorterShapes, TheEndedFileGivesEmptyLinesForItsBlocks)
{
    const PadCase& c = GetParam();
    EXPECT_TRUE(SameBytes(Merged(c.left, c.right, c.leftText, c.rightText, nullptr, c.padWith),
                          c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadShorterShapes,
    ::testing::Values(
        // Two lines a block on the left: its last block is half padding,
        // the two after it all padding.
        PadCase{"BlocksOfTwoOnTheShorterSide", FileSide(2), FileSide(), "a\nb\nc\n", "1\n2\n3\n4\n",
                "a\nb\n1\nc\n\n2\n\n\n3\n\n\n4\n"},
        // The longer side's blocks go on to its end, the shorter giving an
        // empty line each time.
        PadCase{"TheRightSideEndsFirst", FileSide(), FileSide(3), "a\nb\nc\nd\n", "1\n2\n3\n4\n",
                "a\n1\n2\n3\nb\n4\n\n\nc\n\n\n\nd\n\n\n\n"},
        // Strip Newlines: an ended side adds nothing, not even a line end.
        PadCase{"AStrippedShorterSideAddsNothing", FileSide(1, 0, 0, true), FileSide(), "a\nb\n",
                "1\n2\n3\n", "a1\nb2\n3\n"},
        // Lines skipped after each block: none are left to skip once the
        // side has ended.
        PadCase{"SkippedLinesOnTheShorterSide", FileSide(1, 1), FileSide(), "a\nx\nb\ny\n",
                "1\n2\n3\n", "a\n1\nb\n2\n\n3\n"},
        // Leading lines skipped: a file of nothing but them is as empty.
        PadCase{"AFileOfHeaderLinesOnly", FileSide(1, 0, 2), FileSide(), "h\nh\n", "1\n2\n",
                "\n1\n\n2\n"},
        // Pad With in place of each missing line, in blocks, after skips,
        // after header lines, on a stripped side and without a final line end.
        PadCase{"PadWithInBlocksOfTwo", FileSide(2), FileSide(), "a\nb\nc\n", "1\n2\n3\n",
                "a\nb\n1\nc\nNULL\n2\nNULL\nNULL\n3\n", "NULL"},
        PadCase{"PadWithAfterSkippedLines", FileSide(1, 1), FileSide(), "a\nx\nb\n", "1\n2\n3\n",
                "a\n1\nb\n2\n-\n3\n", "-"},
        PadCase{"PadWithForAFileOfHeaderLinesOnly", FileSide(1, 0, 2), FileSide(), "h\nh\n",
                "1\n2\n", "()\n1\n()\n2\n", "()"},
        PadCase{"PadWithOnTheStrippedRightSide", FileSide(), FileSide(2, 0, 0, true), "a\nb\nc\n",
                "1\n2\n3", "a\n12b\n3,c\n,,", ","},
        PadCase{"PadWithOfSeveralLines", FileSide(), FileSide(), "a\n", "1\n2\n", "a\n1\n<\n>\n2\n",
                "<\n>"}),
    plaitwork_test::CaseName<PadCase>);

// Off, the merge stops at the end of the shorter file: no round begins
// once the left file has ended, and nothing stands for its lines.
TEST_F(PadShorterTest, OffTheMergeStopsAtTheShorterFile)
{
    MergeRequest request = Request(FileSide(), FileSide(), dir_ + "/out");
    request.left.fileName = dir_ + "/left";
    request.right.fileName = dir_ + "/right";
    Write(request.left.fileName, "a\n");
    Write(request.right.fileName, "1\n2\n3\n");
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    EXPECT_EQ(Read(request.outputFileName), "a\n1\n");
    EXPECT_EQ(Merged(FileSide(), FileSide(), "a\n", "1\n2\n3\n"), "a\n1\n\n2\n\n3\n");
}

// The preview shows the padded merge as Go! writes it.
TEST_F(PadShorterTest, ThePreviewShowsThePaddedLines)
{
    const std::string merged = Merged(FileSide(), FileSide(), "a\n", "1\n2\n");
    MergeRequest request = Request(FileSide(), FileSide(), dir_ + "/out");
    request.padShorter = true;
    request.left.fileName = dir_ + "/left";
    request.right.fileName = dir_ + "/right";
    const PreviewResult preview = PreviewMerge(request, 100);
    EXPECT_EQ(preview.Bytes(), merged);
    EXPECT_EQ(merged, "a\n1\n\n2\n");
}

}  // namespace
