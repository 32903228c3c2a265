// Where a merge ends: a round begins only while every file it reads has a
// line left, and a block its file's end cuts short is not filled, unless
// the shorter file is padded (with empty lines or the pad-with text); and
// which file a merge of two files left lines in.  One table, run through
// the engine and the preview (tests/merge) and through plaitwork-cli
// (tests/cli), so that all three stop at the same place and say the same.
#ifndef PLAITWORK_TESTS_MERGE_END_OF_INPUT_CASES_H
#define PLAITWORK_TESTS_MERGE_END_OF_INPUT_CASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "merge/merge_engine.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"

namespace plaitwork_test {

struct EndOfInputCase : NamedCase<EndOfInputCase> {
    MergeRequest request;  // the file names are the test's to give
    std::string left;      // the left file, when that side reads one
    std::string right;     // the right file, when that side reads one
    std::string expected;
    std::int64_t lines;
    std::optional<MergeSide> linesLeft = std::nullopt;
};

// The first `count` lines of each text, one from each in turn, each with
// its newline.
inline std::string Alternated(const std::string& left, const std::string& right, int count)
{
    std::string text;
    std::size_t l = 0, r = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t lEnd = left.find('\n', l) + 1, rEnd = right.find('\n', r) + 1;
        text += left.substr(l, lEnd - l) + right.substr(r, rEnd - r);
        l = lEnd;
        r = rEnd;
    }
    return text;
}

inline MergeRequest WithCrLf(MergeRequest request)
{
    request.lineEnds = kLineEndsCrlf;
    return request;
}

inline std::vector<EndOfInputCase> EndOfInputCases()
{
    // An HTML list item around each line, its line end taken off.
    SideRequest listLines = FileSide(1, 0, 0, true);
    const SideRequest listItem = TextSide("<li>", false, "</li>", true);
    const SideRequest angles = TextSide("<", true, ">", true);
    const std::string eightLines = "1\n2\n3\n4\n5\n6\n7\n8\n";
    const std::string zones = NumberedLines("zone", 312), locales = NumberedLines("locale", 500);
    return {
        {"FourAndFourLinesEndTogether", Request(FileSide(), FileSide()), "a\nb\nc\nd\n",
         "1\n2\n3\n4\n", "a\n1\nb\n2\nc\n3\nd\n4\n", 8},
        // No round begins without a line of each file: nothing stands for
        // the lines the shorter lacks, and the longer's rest is named.
        {"ThreeAndFiveLinesStopAfterTheThird", Request(FileSide(), FileSide()), "a1\na2\na3\n",
         "b1\nb2\nb3\nb4\nb5\n", "a1\nb1\na2\nb2\na3\nb3\n", 6, MergeSide::Right},
        {"ThreeAndFiveLinesPadded", Padded(Request(FileSide(), FileSide())), "a1\na2\na3\n",
         "b1\nb2\nb3\nb4\nb5\n", "a1\nb1\na2\nb2\na3\nb3\n\nb4\n\nb5\n", 10},
        {"FourAndThreeLinesStopAfterTheThird", Request(FileSide(), FileSide()), "a\nb\nc\nd\n",
         "1\n2\n3\n", "a\n1\nb\n2\nc\n3\n", 6, MergeSide::Left},
        {"FourAndThreeLinesPadded", Padded(Request(FileSide(), FileSide())), "a\nb\nc\nd\n",
         "1\n2\n3\n", "a\n1\nb\n2\nc\n3\nd\n\n", 8},
        {"ZonesAndLocalesStopWithTheZones", Request(FileSide(), FileSide()), zones, locales,
         Alternated(zones, locales, 312), 624, MergeSide::Right},
        // Blocks of three with an empty footer: the last block is cut
        // short, its footer still written.
        {"SevenLinesInBlocksOfThree", Request(FileSide(3), TextSide("", false, "", true)),
         "1\n2\n3\n4\n5\n6\n7\n", "", "1\n2\n3\n\n4\n5\n6\n\n7\n\n", 10},
        {"ListItemsWithoutAnEmptyOneAtTheEnd", Request(listLines, listItem), "x\ny\nz\n", "",
         "<li>x</li>\n<li>y</li>\n<li>z</li>\n", 3},
        {"ListItemsOfAFileWithoutAFinalLineEnd", Request(listLines, listItem), "x\ny\nz", "",
         "<li>x</li>\n<li>y</li>\n<li>z</li>\n", 3},
        {"EmptyFileWrappedGivesAnEmptyOutput", Request(FileSide(), angles), "", "", "", 0},
        {"EmptyRightFileWrappedGivesAnEmptyOutput", Request(angles, FileSide(2)), "", "", "", 0},
        {"TwoEmptyFilesGiveAnEmptyOutput", Request(FileSide(), FileSide()), "", "", "", 0},
        {"TwoEmptyFilesPaddedGiveAnEmptyOutput", Padded(Request(FileSide(), FileSide())), "", "",
         "", 0},
        {"AnEmptyLeftFileStopsTheMerge", Request(FileSide(), FileSide()), "", "1\n2\n", "", 0,
         MergeSide::Right},
        {"AnEmptyLeftFilePadded", Padded(Request(FileSide(), FileSide())), "", "1\n2\n",
         "\n1\n\n2\n", 4},
        {"HeaderSkipOfEveryLineGivesAnEmptyOutput", Request(FileSide(1, 0, 2), angles), "a\nb\n",
         "", "", 0},
        // Rows of three: the last row is complete, or cut short by the end.
        {"SkipsThatEndWithTheFile", Request(FileSide(1, 2, 2), PlainSide()), eightLines, "",
         "3\n6\n", 2},
        {"SkipsThatEndPartWay", Request(FileSide(1, 2, 2), PlainSide()), "1\n2\n3\n4\n5\n6\n7\n",
         "", "3\n6\n", 2},
        // A cycle that only skips reads too: none is begun after the last line.
        {"SkipOnlyCyclesStopAtTheEnd", Request(FileSide(-1, 1), angles), "a\nb\n", "",
         "<\n>\n<\n>\n", 4},
        // A cycle that reads nothing still runs once, whatever the file holds.
        {"CycleThatReadsNothingRunsOnceOnAnEmptyFile", Request(FileSide(-1), angles), "", "",
         "<\n>\n", 2},
        {"TwoFilesOfWhichNeitherIsReadRunOnce", Request(FileSide(-1), FileSide(-1)), "a\n", "1\n",
         "", 0},
        {"TwoFilesOfWhichNeitherIsReadRunOncePadded", Padded(Request(FileSide(-1), FileSide(-1))),
         "a\n", "1\n", "", 0},
        // The side that is never read does not keep the merge going.
        {"UnreadSideDoesNotCount", Request(FileSide(-1), FileSide()), "l1\nl2\nl3\n", "a\nb\n",
         "a\nb\n", 2},
        {"UnreadSideDoesNotCountPadded", Padded(Request(FileSide(), FileSide(-1))), "a\nb\n",
         "l1\nl2\nl3\n", "a\nb\n", 2},
        {"BlocksEndWithBothFiles", Request(FileSide(2), FileSide(1, 1)), "a\nb\nc\nd\n",
         "1\nx\n2\ny\n", "a\nb\n1\nc\nd\n2\n", 6},
        // A block that its file's end cuts short, on either side: the other
        // side's block of that round is still written, and no round follows.
        {"LeftBlockCutShort", Request(FileSide(3), FileSide()), "1\n2\n3\n4\n", "a\nb\nc\n",
         "1\n2\n3\na\n4\nb\n", 6, MergeSide::Right},
        {"RightBlockCutShort", Request(FileSide(), FileSide(3)), "a\nb\nc\n", "1\n2\n3\n4\n",
         "a\n1\n2\n3\nb\n4\n", 6, MergeSide::Left},
        {"RightBlockPadded", Padded(Request(FileSide(), FileSide(3))), "a\nb\nc\n", "1\n2\n3\n4\n",
         "a\n1\n2\n3\nb\n4\n\n\nc\n\n\n\n", 12},
        // Lines skipped after a block: the file that ends in them stops the merge.
        {"SkipsCutShortByTheEnd", Request(FileSide(1, 2), FileSide()), "a\nx\ny\nb\nx\n",
         "1\n2\n3\n", "a\n1\nb\n2\n", 4, MergeSide::Right},
        {"HeaderSkipsOnBothSides", Request(FileSide(1, 0, 1), FileSide(1, 0, 2)), "h\na\nb\n",
         "h\nh\n1\n", "a\n1\n", 2, MergeSide::Left},
        // The merge stops at the end of the shorter file: the other's rest is named.
        {"LongerRightFileHasLinesLeft", Request(FileSide(), FileSide()), "l1\nl2\n",
         "r1\nr2\nr3\nr4\nr5\n", "l1\nr1\nl2\nr2\n", 4, MergeSide::Right},
        {"LongerLeftFileHasLinesLeft", Request(FileSide(2), FileSide()), "a\nb\nc\nd\ne\n", "1\n",
         "a\nb\n1\n", 3, MergeSide::Left},
        {"LeftLastLineWithoutALineEndHasALineLeft", Request(FileSide(), FileSide()), "a\nb\nc",
         "1\n", "a\n1\n", 2, MergeSide::Left},
        {"RightLastLineWithoutALineEnd", Request(FileSide(), FileSide()), "a\nb\nc\n", "1\n2",
         "a\n1\nb\n2\n", 4, MergeSide::Left},
        {"HeaderSkipPastTheLeftFileLeavesTheRightWhole", Request(FileSide(1, 0, 3), FileSide()),
         "a\n", "1\n2\n", "", 0, MergeSide::Right},
        // Skipped lines were read: only lines after them count as left.
        {"SkipToTheEndLeavesNoLines", Request(FileSide(1, 2), FileSide()), "a\nx\ny\n", "1\n",
         "a\n1\n", 2},
        // Pad With: the text as it stands for each missing line, then the
        // line end unless the side strips them.
        {"PadWithForEachMissingLine", Padded(Request(FileSide(), FileSide()), "NULL"), "a\n",
         "1\n2\n3\n", "a\n1\nNULL\n2\nNULL\n3\n", 6},
        {"PadWithOnAStrippedSide", Padded(Request(FileSide(), FileSide(1, 0, 0, true)), "-\t"),
         "a\nb\nc\n", "1\n", "a\n1b\n-\tc\n-\t", 3},
        {"PadWithOfTwoLines", Padded(Request(FileSide(2), FileSide()), "x\ny"), "a\n", "1\n2\n",
         "a\nx\ny\n1\nx\ny\nx\ny\n2\n", 6},
        {"PadWithOfTwoLinesWithCrLf", WithCrLf(Padded(Request(FileSide(2), FileSide()), "x\ny")),
         "a\n", "1\n2\n", "a\r\nx\r\ny\r\n1\r\nx\r\ny\r\nx\r\ny\r\n2\r\n", 6},
        {"PaddingWithCrLf", WithCrLf(Padded(Request(FileSide(), FileSide(2)))), "a\nb\nc\n",
         "1\n2\n3\n", "a\r\n1\r\n2\r\nb\r\n3\r\n\r\nc\r\n\r\n\r\n", 9},
        {"CutShortWithCrLf", WithCrLf(Request(FileSide(), FileSide(2))), "a\nb\nc\n", "1\n2\n3\n",
         "a\r\n1\r\n2\r\nb\r\n3\r\n", 5, MergeSide::Left},
    };
}

// The plaitwork-cli arguments for a request, its files named `left` and
// `right` ("-" for standard input) and its output `output`.
inline std::vector<std::string> CommandLineFor(const MergeRequest& request, const std::string& left,
                                               const std::string& right, const std::string& output)
{
    std::vector<std::string> args;
    const auto side = [&args](const std::string& prefix, const SideRequest& s,
                              const std::string& file) {
        if (s.fromFile) {
            args.insert(args.end(), {"--" + prefix + "-file", file, "--" + prefix + "-include",
                                     std::to_string(s.includeCount), "--" + prefix + "-skip",
                                     std::to_string(s.skipCount), "--" + prefix + "-header-skip",
                                     std::to_string(s.headerSkipCount)});
            if (s.stripNewlines)
                args.push_back("--" + prefix + "-strip-newlines");
            return;
        }
        args.push_back("--" + prefix + "-header=" + s.headerText);
        if (s.headerNewline)
            args.push_back("--" + prefix + "-header-newline");
        args.push_back("--" + prefix + "-footer=" + s.footerText);
        if (s.footerNewline)
            args.push_back("--" + prefix + "-footer-newline");
    };
    side("left", request.left, left);
    side("right", request.right, right);
    if (request.padShorter)
        args.push_back("--pad-shorter");
    if (!request.padWith.empty())
        args.push_back("--pad-with=" + request.padWith);
    if (request.lineEnds != kLineEndsLf)
        args.push_back("--line-ends=" + request.lineEnds);
    args.insert(args.end(), {"-o", output});
    return args;
}

}  // namespace plaitwork_test

#endif
