// Where a merge ends: the cycle after the last line of the inputs is not
// begun, while a side that ends inside a cycle still pads that cycle; and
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

inline std::vector<EndOfInputCase> EndOfInputCases()
{
    // An HTML list item around each line, its line end taken off.
    SideRequest listLines = FileSide(1, 0, 0, true);
    const SideRequest listItem = TextSide("<li>", false, "</li>", true);
    const SideRequest angles = TextSide("<", true, ">", true);
    const std::string eightLines = "1\n2\n3\n4\n5\n6\n7\n8\n";
    return {
        {"FourAndFourLinesEndTogether", Request(FileSide(), FileSide()), "a\nb\nc\nd\n",
         "1\n2\n3\n4\n", "a\n1\nb\n2\nc\n3\nd\n4\n", 8},
        // The left file ends inside the fourth cycle, which still runs.
        {"ThreeAndFourLinesPadTheLastCycle", Request(FileSide(), FileSide()), "a\nb\nc\n",
         "1\n2\n3\n4\n", "a\n1\nb\n2\nc\n3\n\n4\n", 8},
        {"FourAndThreeLinesPadTheLastCycle", Request(FileSide(), FileSide()), "a\nb\nc\nd\n",
         "1\n2\n3\n", "a\n1\nb\n2\nc\n3\nd\n\n", 8},
        {"ListItemsWithoutAnEmptyOneAtTheEnd", Request(listLines, listItem), "x\ny\nz\n", "",
         "<li>x</li>\n<li>y</li>\n<li>z</li>\n", 3},
        {"ListItemsOfAFileWithoutAFinalLineEnd", Request(listLines, listItem), "x\ny\nz", "",
         "<li>x</li>\n<li>y</li>\n<li>z</li>\n", 3},
        {"EmptyFileWrappedGivesAnEmptyOutput", Request(FileSide(), angles), "", "", "", 0},
        {"EmptyRightFileWrappedGivesAnEmptyOutput", Request(angles, FileSide(2)), "", "", "", 0},
        {"TwoEmptyFilesGiveAnEmptyOutput", Request(FileSide(), FileSide()), "", "", "", 0},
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
        // The side that is never read does not keep the merge going.
        {"UnreadSideDoesNotCount", Request(FileSide(-1), FileSide()), "l1\nl2\nl3\n", "a\nb\n",
         "a\nb\n", 2},
        {"BlocksEndWithBothFiles", Request(FileSide(2), FileSide(1, 1)), "a\nb\nc\nd\n",
         "1\nx\n2\ny\n", "a\nb\n1\nc\nd\n2\n", 6},
        // The merge stops at the end of the shorter file: the other's rest is named.
        {"LongerRightFileHasLinesLeft", Request(FileSide(), FileSide()), "l1\nl2\n",
         "r1\nr2\nr3\nr4\nr5\n", "l1\nr1\nl2\nr2\n\nr3\n", 6, MergeSide::Right},
        {"LongerLeftFileHasLinesLeft", Request(FileSide(2), FileSide()), "a\nb\nc\nd\ne\n", "1\n",
         "a\nb\n1\nc\nd\n\n", 6, MergeSide::Left},
        {"LeftLastLineWithoutALineEndHasALineLeft", Request(FileSide(), FileSide()), "a\nb\nc",
         "1\n", "a\n1\nb\n\n", 4, MergeSide::Left},
        {"HeaderSkipPastTheLeftFileLeavesTheRightWhole", Request(FileSide(1, 0, 3), FileSide()),
         "a\n", "1\n2\n", "", 0, MergeSide::Right},
        // Skipped lines were read: only lines after them count as left.
        {"SkipToTheEndLeavesNoLines", Request(FileSide(1, 2), FileSide()), "a\nx\ny\nb\n", "1\n",
         "a\n1\nb\n\n", 4},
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
    args.insert(args.end(), {"-o", output});
    return args;
}

}  // namespace plaitwork_test

#endif
