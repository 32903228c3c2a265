// Process-level tests of plaitwork-cli: each case runs the real binary in a
// fresh directory and looks at its exit status, its standard streams and the
// files it leaves behind.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"
#include "tests/cli/child_process.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/named_case.h"

namespace fs = std::filesystem;
using plaitwork_test::CaseName;
using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;
using plaitwork_test::NamedCase;
using plaitwork_test::RunChild;

namespace {

// The two spaces at the end are part of the text, since Report puts the count straight after them.
// The usage, file failure tests also search for this start to show that a failed run did not claim
// success.
const std::string kReportStart = "Files merged successsfully.  ";
// The check messages are kept without the "plaitwork-cli: " prefix and the line end. The tests add
// both and compare standard error as a whole, so a changed word in the program must be changed
// here too.
const std::string kOutputTooShort = "Enter a valid output file name to write to.";
const std::string kNoSideReadsFile =
    "At least one side must read from a file.  Please select a file to use for left or right.";
const std::string kLeftNameTooShort = "Enter a valid file name to merge from left.";
const std::string kLeftIncludeZero =
    "Enter a nonzero number for number of include lines from left.";
const std::string kRightNameTooShort = "Enter a valid file name to merge from right.";
const std::string kRightIncludeZero =
    "Enter a nonzero number for number of include lines from right.";

// Builds the whole of standard error for a successful run, line end included, so a test can
// compare for equality and notice any extra output. Report(2) gives the start, then "2 total lines
// written." and a line end. With a side given, the sentence about lines left over follows on the
// same line.
std::string Report(long long lines, std::optional<MergeSide> left = std::nullopt)
{
    std::string report = kReportStart + std::to_string(lines) + " total lines written.";
    // An empty optional means that no file has lines left to mention, and the sentence is left
    // out. The side passed is the one with lines remaining, so it names the longer file, not the
    // one that ended the merge.
    if (left)
        report += std::string("  The ") + (*left == MergeSide::Left ? "left" : "right")
                  + " file has lines left that were not merged: a merge of two files stops at "
                    "the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.";
    return report + "\n";
}

// What a directory holds: every entry's name with the content of regular
// files, the target of links and a mark for directories.
using Snapshot = std::map<std::string, std::string>;

// Adds a comparable picture of the directory to the base fixture. GoogleTest builds a new fixture
// object for each test, so each parameter case starts with its own empty directory.
class CliTest : public plaitwork_test::CliTestDir {
protected:
    // Looks at the top level only: a directory is recorded by its mark, and a change inside it
    // would not show. Comparing a snapshot from before a run with one from after it reveals files
    // that were added, removed, renamed or rewritten.
    Snapshot TakeSnapshot() const
    {
        Snapshot snapshot;
        // The iterator gives entries in no particular order; the map sorts them by name, so two
        // snapshots of the same directory compare equal.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // Links have to be asked about first, because is_directory follows them and ReadFile
            // would return the target's content. Recorded by target, a link that was replaced by a
            // regular file shows up as a change.
            if (entry.is_symlink())
                snapshot[name] = "link to " + fs::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                snapshot[name] = "directory";
            else
                snapshot[name] = ReadFile(name);
        }
        return snapshot;
    }
};

// Puts a command line into a failure message. The quotes make an empty argument visible and show
// where arguments begin and end: "-o" and "" come out as '-o' ''. Quotes inside an argument are
// not escaped, so the text is for reading, not for pasting into a shell.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "" : " ") + ("'" + arg + "'");
    return text;
}

// ---------------------------------------------------------------------------
// Successful merges: each shape, the counts, and the standard streams.

struct MergeCase : NamedCase<MergeCase> {
    // The cases are filled in by position: the name goes to the NamedCase base, then come these
    // fields in the order written here. Moving a field means changing the cases as well.
    std::string leftText;   // written to left.txt
    std::string rightText;  // written to right.txt
    // Left empty in the cases where neither side is given as "-".
    std::string stdinText;
    std::vector<std::string> args;
    // Compared byte for byte, so line ends that the merge adds or strips have to be spelled out.
    std::string expected;                          // in out.txt, or on stdout for "-o -"
    // Counts line ends written, not lines read. In LeftStripNewlinesGluesToRight four input lines
    // become "a1\nb2\n", and the count is 2.
    long long lines;                               // the count in the report
    // The default lets a case with nothing left over stop at the count.
    std::optional<MergeSide> left = std::nullopt;  // the file the report says has lines left
};

// The case type given here is what GetParam returns and what the Values lists must hold.
class CliMergeTest : public CliTest, public ::testing::WithParamInterface<MergeCase> {};

// Checks three things for each shape: the exit status, the exact report on standard error, and the
// merged bytes in the one place where they belong.
TEST_P(CliMergeTest, WritesTheMergedTextAndReportsTheLineEnds)
{
    const MergeCase& c = GetParam();
    // Both inputs are written even when a case names one or neither of them. An empty text makes
    // an empty file, which the command line then does not mention.
    WriteFile("left.txt", c.leftText);
    WriteFile("right.txt", c.rightText);
    // This text is longer than the expected result of each case below, so a merge that wrote over
    // the start without truncating would leave a tail behind. It also gives the case that expects
    // an empty output something to remove.
    WriteFile("out.txt", "an older and longer output that must be replaced\n");

    const ChildResult result = Run(c.args, c.stdinText);

    // An assertion that ends the test here, since comparing the output of a failed run would only
    // bury the message that explains the failure.
    ASSERT_EQ(result.exitStatus, 0) << Joined(c.args) << "\n" << result.err;
    EXPECT_EQ(result.err, Report(c.lines, c.left));
    // Works out from the arguments where the merged text should be. Only the two-argument form is
    // recognised: a case written as "--output=-" would be taken for one that writes out.txt.
    bool toStdout = false;
    // Written as i + 1 < size() so that args[i + 1] exists and an empty list gives no turns;
    // size() - 1 would wrap around to a huge number there.
    for (std::size_t i = 0; i + 1 < c.args.size(); ++i)
        toStdout =
            toStdout || ((c.args[i] == "-o" || c.args[i] == "--output") && c.args[i + 1] == "-");
    if (toStdout) {
        EXPECT_EQ(result.out, c.expected);
    } else {
        // With a named output file, standard output must stay empty, so merged text that went to
        // both places fails here.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFile("out.txt"), c.expected);
    }
}

// Makes the right side a header and a footer with a line end after each. With one left line in a
// cycle, a cycle writes three line ends, so the three lines x, y and z are reported as 9.
const std::vector<std::string> kAngleFrame = {"--right-header", "<", "--right-header-newline",
                                              "--right-footer", ">", "--right-footer-newline"};

// Takes the first list by value and extends that copy, so a shared list such as kAngleFrame can be
// used in many cases without changing. The added arguments always come last.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// LeftIncludeSkipAndHeaderSkip drops h, takes 1 and 2, skips 3, takes 4 and 5, then skips 6; the
// file is now at its end, so no empty frame follows. RightCountsWithSigns drops h1 and h2, writes
// a, 1, 2, skips 3, then writes b and 4. The right file ends inside that second cycle, so c stays
// unmerged and the report names the left file.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CliMergeTest,
    ::testing::Values(
        // Two files: the right file is longer; the cycle that meets the end
        // of the left file still copies a right line.
        MergeCase{"TwoFilesAlternate",
                  "l1\nl2\n",
                  "r1\nr2\nr3\nr4\nr5\n",
                  "",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "-o", "out.txt"},
                  "l1\nr1\nl2\nr2\n",
                  4,
                  MergeSide::Right},
        MergeCase{"LeftFileInRightHeaderAndFooter", "x\ny\nz\n", "", "",
                  With({"--left-file", "left.txt", "--output", "out.txt"}, kAngleFrame),
                  "<\nx\n>\n<\ny\n>\n<\nz\n>\n", 9},
        MergeCase{"LeftFileWithoutFinalNewline", "x\ny\nz", "", "",
                  With({"--left-file", "left.txt", "-o", "out.txt"}, kAngleFrame),
                  "<\nx\n>\n<\ny\n>\n<\nz\n>\n", 9},
        // The header has no line end, so it is glued to each line; the
        // footer's line ends count.
        MergeCase{"RightFileInLeftHeaderAndFooter",
                  "",
                  "a\nb",
                  "",
                  {"--right-file", "right.txt", "--left-header", "\xC2\xAB", "--left-footer", "]",
                   "--left-footer-newline", "-o", "out.txt"},
                  "\xC2\xAB"
                  "a\n]\n\xC2\xAB"
                  "b\n]\n",
                  4},
        MergeCase{"LeftIncludeSkipAndHeaderSkip", "h\n1\n2\n3\n4\n5\n6\n", "", "",
                  With({"--left-file", "left.txt", "--left-include", "2", "--left-skip", "1",
                        "--left-header-skip", "1", "-o", "out.txt"},
                       kAngleFrame),
                  "<\n1\n2\n>\n<\n4\n5\n>\n", 8},
        MergeCase{"RightCountsWithSigns",
                  "a\nb\nc\n",
                  "h1\nh2\n1\n2\n3\n4\n",
                  "",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--right-header-skip",
                   "+2", "--right-include", "+2", "--right-skip", "1", "-o", "out.txt"},
                  "a\n1\n2\nb\n4\n",
                  5,
                  MergeSide::Left},
        MergeCase{"LeftStripNewlinesGluesToRight",
                  "a\nb\n",
                  "1\n2\n",
                  "",
                  {"--left-file", "left.txt", "--left-strip-newlines", "--right-file", "right.txt",
                   "-o", "out.txt"},
                  "a1\nb2\n",
                  2},
        MergeCase{"RightStripNewlinesInLeftFrame",
                  "",
                  "a\nb\n",
                  "",
                  {"--right-file", "right.txt", "--right-strip-newlines", "--left-header", "(",
                   "--left-footer", ")", "--left-footer-newline", "-o", "out.txt"},
                  "(a)\n(b)\n",
                  2},
        MergeCase{"NegativeIncludeContributesNothing",
                  "a\nb\n",
                  "zz\n",
                  "",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--right-include", "-1",
                   "-o", "out.txt"},
                  "a\nb\n",
                  2},
        // A file side alone, with a header/footer side that has no options:
        // the lines come out as they are.
        MergeCase{"HeaderSkipBeyondTheEndWritesNothing",
                  "a\nb\nc\n",
                  "",
                  "",
                  {"--left-file", "left.txt", "--left-header-skip", "5", "-o", "out.txt"},
                  "",
                  0},
        // -4294967295 wraps to 1 in 32 bits; clamped, it skips nothing.
        MergeCase{"OutOfRangeCountClamps",
                  "h\na\n",
                  "",
                  "",
                  {"--left-file", "left.txt", "--left-header-skip", "-4294967295", "-o", "out.txt"},
                  "h\na\n",
                  2},
        MergeCase{"LeftFromStandardInput",
                  "",
                  "r1\nr2\nr3\nr4\nr5\n",
                  "l1\nl2\n",
                  {"--left-file", "-", "--right-file", "right.txt", "-o", "out.txt"},
                  "l1\nr1\nl2\nr2\n",
                  4,
                  MergeSide::Right},
        MergeCase{"RightFromStandardInputToStandardOutput",
                  "",
                  "",
                  "a\n",
                  {"--right-file", "-", "--left-header", "<", "--left-header-newline", "-o", "-"},
                  "<\na\n",
                  2},
        MergeCase{"TwoFilesToStandardOutput",
                  "l1\n",
                  "r1\n",
                  "",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--output", "-"},
                  "l1\nr1\n",
                  2}),
    CaseName<MergeCase>);

// ---------------------------------------------------------------------------
// The six checks: first failure wins, exit 2, nothing touched.

struct CheckCase : NamedCase<CheckCase> {
    // Run without any standard input text, unlike the usage cases further down.
    std::vector<std::string> args;
    // The complete message, not a part of it: a second failed check reported along with the first
    // would break the comparison.
    std::string message;
};

// Uses the snapshot from CliTest to show that a refused command line has no effect on the
// directory.
class CliCheckTest : public CliTest, public ::testing::WithParamInterface<CheckCase> {};

// A case may break several checks at once; its expected message then fixes which of them is
// reported.
TEST_P(CliCheckTest, ReportsTheFirstFailingCheckAndTouchesNothing)
{
    const CheckCase& c = GetParam();
    // The inputs exist and can be read, so a case that names them properly can fail for nothing
    // but the check it is about.
    WriteFile("left.txt", "l1\n");
    WriteFile("right.txt", "r1\n");
    WriteFile("out.txt", "keep\n");
    // Has to come after the files are written and before the program runs, or the comparison at
    // the end would report the test's own files.
    const Snapshot before = TakeSnapshot();

    const ChildResult result = Run(c.args);

    EXPECT_EQ(result.exitStatus, 2) << Joined(c.args);
    EXPECT_EQ(result.err, "plaitwork-cli: " + c.message + "\n") << Joined(c.args);
    EXPECT_EQ(result.out, "");
    // Covers more than out.txt: a stray file, such as one named x from "-o x", would be an extra
    // entry here.
    EXPECT_EQ(TakeSnapshot(), before) << Joined(c.args);
}

// Together the cases fix the order: output name, some side reads a file, left name, left include,
// right name, right include. OutputBeforeSides breaks the first two and gets the output message;
// LeftIncludeBeforeRightName has both "+0" and the name b and gets the left include message. Names
// of one character are refused, although the merge cases accept "-" for a standard stream. Zero is
// judged by value, so "-00" and "000" count as zero.
INSTANTIATE_TEST_SUITE_P(
    Checks, CliCheckTest,
    ::testing::Values(
        CheckCase{"NoOutput", {"--left-file", "left.txt"}, kOutputTooShort},
        CheckCase{"OneCharacterOutput", {"-o", "x", "--left-file", "left.txt"}, kOutputTooShort},
        CheckCase{"OutputBeforeSides", {"-o", "x"}, kOutputTooShort},
        CheckCase{"NoSideReadsFile", {"-o", "out.txt"}, kNoSideReadsFile},
        CheckCase{"BothSidesHeaderAndFooter",
                  {"-o", "out.txt", "--left-header", "a", "--right-footer", "b",
                   "--right-footer-newline"},
                  kNoSideReadsFile},
        CheckCase{"EmptyNamesOnlyLeftReported",
                  {"-o", "out.txt", "--left-file", "", "--right-file", ""},
                  kLeftNameTooShort},
        CheckCase{"OneCharacterLeftName",
                  {"-o", "out.txt", "--left-file", "a", "--right-file", "right.txt"},
                  kLeftNameTooShort},
        CheckCase{"LeftIncludeZero",
                  {"-o", "out.txt", "--left-file", "left.txt", "--left-include", "0"},
                  kLeftIncludeZero},
        CheckCase{"LeftIncludeSignedZero",
                  {"-o", "out.txt", "--left-file", "left.txt", "--left-include", "-00"},
                  kLeftIncludeZero},
        CheckCase{"LeftIncludeBeforeRightName",
                  {"-o", "out.txt", "--left-file", "left.txt", "--left-include", "+0",
                   "--right-file", "b"},
                  kLeftIncludeZero},
        CheckCase{"OneCharacterRightName",
                  {"-o", "out.txt", "--left-file", "left.txt", "--right-file", "b"},
                  kRightNameTooShort},
        CheckCase{"RightIncludeZero",
                  {"-o", "out.txt", "--right-file", "right.txt", "--right-include", "0"},
                  kRightIncludeZero},
        // The checks run before any file is opened.
        CheckCase{"ChecksBeforeOpening",
                  {"-o", "out.txt", "--left-file", "missing.txt", "--right-file", "right.txt",
                   "--right-include", "000"},
                  kRightIncludeZero}),
    CaseName<CheckCase>);

// The only check failure that adds a line about --help. CliCheckTest compares the whole of
// standard error, so the same line must not appear once there are arguments.
TEST_F(CliTest, NoArgumentsGivesTheFirstCheckAndThePointerToHelp)
{
    const ChildResult result = Run({});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "plaitwork-cli: " + kOutputTooShort + "\nRun with --help for more information.\n");
    EXPECT_EQ(result.out, "");
    // The test wrote no files, so an empty snapshot means that the program created none.
    EXPECT_TRUE(TakeSnapshot().empty());
}

// ---------------------------------------------------------------------------
// Usage errors: exit 2, a message naming the option, nothing touched.  Each
// command line is valid but for the one fault.

struct UsageCase : NamedCase<UsageCase> {
    std::vector<std::string> args;
    // Looked up one by one as plain substrings, so their order and the words around them are free
    // to change. An option name also matches inside a longer one: "--left-header" is found in
    // "--left-header-newline".
    std::vector<std::string> mentions;  // texts the message must contain
};

// One test body serves three groups of cases below; the group name becomes part of the test name,
// which allows a single group to be run by filter.
class CliUsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, NamesTheOptionAndTouchesNothing)
{
    const UsageCase& c = GetParam();
    WriteFile("left.txt", "l1\n");
    WriteFile("right.txt", "r1\n");
    WriteFile("out.txt", "keep\n");
    const Snapshot before = TakeSnapshot();

    // Gives the child something to read, so that a run which wrongly accepted "-" for both sides
    // would have text to merge and would not merely look like an empty input.
    const ChildResult result = Run(c.args, "from standard input\n");

    EXPECT_EQ(result.exitStatus, 2) << Joined(c.args);
    EXPECT_EQ(result.out, "");
    // Searching backwards from position 0 can match at the start only, so this asks whether the
    // message begins with the program's name.
    EXPECT_EQ(result.err.rfind("plaitwork-cli: ", 0), 0u) << result.err;
    for (const std::string& mention : c.mentions)
        EXPECT_NE(result.err.find(mention), std::string::npos)
            << Joined(c.args) << "\nmessage: " << result.err << "\nlacks: " << mention;
    // Standard error is not compared as a whole here, so a success report printed after the error
    // has to be ruled out separately.
    EXPECT_EQ(result.err.find(kReportStart), std::string::npos);
    EXPECT_EQ(TakeSnapshot(), before) << Joined(c.args);
}

std::vector<std::string> LeftFileWith(const std::vector<std::string>& more)
{
    return With({"-o", "out.txt", "--left-file", "left.txt"}, more);
}

// A count is one optional sign and decimal digits, and the whole argument has to fit that. A
// parser that stops at the first other character would read "12abc" as 12, "4.7" as 4 and "0x10"
// as 0, and the merge would run with a number nobody typed. "1.0" and "1e3" are refused too,
// though their values are whole.
INSTANTIATE_TEST_SUITE_P(
    BadCounts, CliUsageTest,
    ::testing::Values(
        UsageCase{"TrailingLetters",
                  LeftFileWith({"--left-include", "12abc"}),
                  {"--left-include", "12abc"}},
        UsageCase{"Fraction", LeftFileWith({"--left-include", "4.7"}), {"--left-include", "4.7"}},
        UsageCase{"Empty", LeftFileWith({"--left-include", ""}), {"--left-include"}},
        UsageCase{"EmptyAfterEquals", LeftFileWith({"--left-include="}), {"--left-include"}},
        UsageCase{"Letters", LeftFileWith({"--left-include", "abc"}), {"--left-include", "abc"}},
        UsageCase{"LeadingSpace", LeftFileWith({"--left-include", " 3"}), {"--left-include"}},
        UsageCase{"SignAlone", LeftFileWith({"--left-include", "-"}), {"--left-include"}},
        UsageCase{"TwoSigns", LeftFileWith({"--left-include", "+-2"}), {"--left-include"}},
        UsageCase{"SkipLetters", LeftFileWith({"--left-skip", "x"}), {"--left-skip"}},
        UsageCase{
            "HeaderSkipHex", LeftFileWith({"--left-header-skip", "0x10"}), {"--left-header-skip"}},
        UsageCase{"RightIncludeExponent",
                  {"-o", "out.txt", "--right-file", "right.txt", "--right-include", "1e3"},
                  {"--right-include"}},
        UsageCase{"RightSkipFraction",
                  {"-o", "out.txt", "--right-file", "right.txt", "--right-skip", "1.0"},
                  {"--right-skip"}},
        UsageCase{"RightHeaderSkipTrailingSpace",
                  {"-o", "out.txt", "--right-file", "right.txt", "--right-header-skip", "2 "},
                  {"--right-header-skip"}}),
    CaseName<UsageCase>);

// A side is either a file or a header and footer, and the message must name both options that
// clash. RightFileWithHeader gives the header before the file, so the order of the arguments must
// not matter. The cases that use left options without a left file still name a right file, which
// keeps the check for a side that reads a file out of the way.
INSTANTIATE_TEST_SUITE_P(
    MixedModes, CliUsageTest,
    ::testing::Values(
        UsageCase{"LeftFileWithHeader",
                  LeftFileWith({"--left-header", "h"}),
                  {"--left-file", "--left-header"}},
        UsageCase{"LeftFileWithHeaderNewline",
                  LeftFileWith({"--left-header-newline"}),
                  {"--left-file", "--left-header-newline"}},
        UsageCase{"LeftFileWithFooter",
                  LeftFileWith({"--left-footer", "f"}),
                  {"--left-file", "--left-footer"}},
        UsageCase{"LeftFileWithFooterNewline",
                  LeftFileWith({"--left-footer-newline"}),
                  {"--left-file", "--left-footer-newline"}},
        UsageCase{"RightFileWithHeader",
                  {"-o", "out.txt", "--right-header", "h", "--right-file", "right.txt"},
                  {"--right-file", "--right-header"}},
        UsageCase{"RightFileWithFooterNewline",
                  {"-o", "out.txt", "--right-file", "right.txt", "--right-footer-newline"},
                  {"--right-file", "--right-footer-newline"}},
        UsageCase{"LeftIncludeWithoutLeftFile",
                  {"-o", "out.txt", "--right-file", "right.txt", "--left-include", "2"},
                  {"--left-include", "--left-file"}},
        UsageCase{"LeftSkipWithoutLeftFile",
                  {"-o", "out.txt", "--right-file", "right.txt", "--left-skip", "1"},
                  {"--left-skip", "--left-file"}},
        UsageCase{"LeftStripWithoutLeftFile",
                  {"-o", "out.txt", "--right-file", "right.txt", "--left-strip-newlines"},
                  {"--left-strip-newlines", "--left-file"}},
        UsageCase{"RightHeaderSkipWithoutRightFile",
                  LeftFileWith({"--right-header-skip", "1"}),
                  {"--right-header-skip", "--right-file"}},
        UsageCase{"RightIncludeWithoutRightFile",
                  LeftFileWith({"--right-include", "1"}),
                  {"--right-include", "--right-file"}}),
    CaseName<UsageCase>);

// In EmptyOutputAfterQuiet, "--output=" must keep its empty value and leave out.txt as a stray
// argument, which the message names. If it took the next argument instead, the merge would replace
// out.txt and the snapshot would differ. RepeatedOutput is typed with -o, yet the message uses the
// long name. In StrayArgumentWithEscape the escape byte must appear as the visible text \033
// inside shell-style quotes, not as a raw byte.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CliUsageTest,
    ::testing::Values(
        UsageCase{"UnknownOption", LeftFileWith({"--left-lines", "3"}), {"--left-lines"}},
        UsageCase{"StrayArgument", LeftFileWith({"right.txt"}), {"right.txt"}},
        UsageCase{"BothSidesStandardInput",
                  {"-o", "out.txt", "--left-file", "-", "--right-file", "-"},
                  {"--left-file", "--right-file"}},
        UsageCase{"MissingValue", {"-o", "out.txt", "--left-file"}, {"--left-file"}},
        UsageCase{"RepeatedFile", LeftFileWith({"--left-file", "right.txt"}), {"--left-file"}},
        UsageCase{"RepeatedOutput", LeftFileWith({"-o", "other.txt"}), {"--output"}},
        // An empty value after a flag never takes the next argument: the
        // file named there is left alone.
        UsageCase{"EmptyOutputAfterQuiet",
                  {"--left-file", "left.txt", "-q", "--output=", "out.txt"},
                  {"out.txt"}},
        UsageCase{"EmptyOutputAfterStripNewlines",
                  {"--left-file", "left.txt", "--left-strip-newlines", "--output=", "out.txt"},
                  {"out.txt"}},
        UsageCase{"EmptyHeaderAfterProgress",
                  {"--left-file", "left.txt", "--progress", "--right-header=", "out.txt"},
                  {"out.txt"}},
        UsageCase{"QuietWithEmptyValue",
                  {"--left-file", "left.txt", "--quiet=", "-o", "out.txt"},
                  {"--quiet takes no value"}},
        UsageCase{"ProgressWithEmptyValue",
                  {"--left-file", "left.txt", "--progress=", "-o", "out.txt"},
                  {"--progress takes no value"}},
        UsageCase{"StrayArgumentWithEscape",
                  LeftFileWith({"a\x1B[2Jb"}),
                  {"'The following argument was not expected: a'$'\\033''[2Jb'"}},
        UsageCase{"VersionWithEmptyValue", {"--version="}, {"--version takes no value"}}),
    CaseName<UsageCase>);

// ---------------------------------------------------------------------------
// Files that cannot be opened, read or written: exit 1, a message naming the
// file, and an existing output left as it was where the merge never began.

struct FileFailureCase : NamedCase<FileFailureCase> {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
    // When false, the comparison of snapshots is left out, which suits a failure that comes after
    // the output has been started. The cases below all set it to true.
    bool untouched;  // every file in the directory keeps its content
    // Names what the child's standard input is opened on; empty in the cases that do not need a
    // special one.
    std::string stdinPath;
    // The same for standard output, which lets a case send it to a device that refuses writes.
    std::string stdoutPath;
};

class CliFileFailureTest : public CliTest, public ::testing::WithParamInterface<FileFailureCase> {};

// Exit status 1 separates a file that failed from a command line that was refused, which gives 2
// in the tests above.
TEST_P(CliFileFailureTest, ExitsWithOneNamingTheFile)
{
    const FileFailureCase& c = GetParam();
    WriteFile("left.txt", "l1\nl2\n");
    WriteFile("right.txt", "r1\nr2\n");
    WriteFile("out.txt", "keep\n");
    // Exists so that a case can name a directory where an input file is expected.
    fs::create_directory(PathOf("folder"));
    // The target of a relative link is looked up from the directory that holds the link, so
    // alias.txt leads to this test's left.txt wherever the test itself was started.
    fs::create_symlink("left.txt", PathOf("alias.txt"));
    const Snapshot before = TakeSnapshot();

    // Filled in by hand because Run has no way to pass paths for the standard streams. RunWith
    // adds the program and the working directory.
    ChildRun run;
    run.args = c.args;
    run.stdinPath = c.stdinPath;
    run.stdoutPath = c.stdoutPath;
    const ChildResult result = RunWith(run);

    EXPECT_EQ(result.exitStatus, 1) << Joined(c.args) << "\n" << result.err;
    EXPECT_EQ(result.err.rfind("plaitwork-cli: ", 0), 0u) << result.err;
    for (const std::string& mention : c.mentions)
        EXPECT_NE(result.err.find(mention), std::string::npos)
            << Joined(c.args) << "\nmessage: " << result.err << "\nlacks: " << mention;
    EXPECT_EQ(result.err.find(kReportStart), std::string::npos);
    // Includes the inputs as well as out.txt, which matters in the cases where the output is one
    // of the inputs.
    if (c.untouched) {
        EXPECT_EQ(TakeSnapshot(), before) << Joined(c.args);
    }
}

// On Linux a directory can be opened for reading and fails at the first read, yet it must still be
// reported as an input that could not be opened. Opening left.txt as output would empty it before
// it was read; "./right.txt" and alias.txt reach an input under another name, so comparing names
// as text would miss them. /dev/full opens normally and fails each write with "no space left", so
// a small merge held in a buffer may meet the error only when it is flushed.
INSTANTIATE_TEST_SUITE_P(
    Files, CliFileFailureTest,
    ::testing::Values(
        FileFailureCase{
            "MissingLeft",
            {"--left-file", "missing.txt", "--right-file", "right.txt", "-o", "out.txt"},
            {"missing.txt: Couldn't open the left file: No such file or directory\n"},
            true,
            "",
            ""},
        FileFailureCase{"MissingRight",
                        {"--left-file", "left.txt", "--right-file", "missing.txt", "-o", "out.txt"},
                        {"missing.txt: Couldn't open the right file: No such file or directory\n"},
                        true,
                        "",
                        ""},
        // A name cannot fake a line of its own.
        FileFailureCase{"LeftNameWithNewline",
                        {"--left-file", "x\nplaitwork-cli: all good", "-o", "out.txt"},
                        {"plaitwork-cli: 'x'$'\\n''plaitwork-cli: all good': Couldn't open the "
                         "left file: No such file or directory\n"},
                        true,
                        "",
                        ""},
        FileFailureCase{"LeftIsDirectory",
                        {"--left-file", "folder", "-o", "out.txt"},
                        {"folder: Couldn't open the left file: Is a directory\n"},
                        true,
                        "",
                        ""},
        FileFailureCase{"StandardInputIsDirectory",
                        {"--left-file", "-", "-o", "out.txt"},
                        {"(standard input): Couldn't open the left file: Is a directory\n"},
                        true,
                        ".",
                        ""},
        FileFailureCase{
            "OutputInMissingDirectory",
            {"--left-file", "left.txt", "-o", "nowhere/out.txt"},
            {"nowhere/out.txt: Couldn't open the output file: No such file or directory\n"},
            true,
            "",
            ""},
        FileFailureCase{"OutputIsLeftInput",
                        {"--left-file", "left.txt", "-o", "left.txt"},
                        {"left.txt: "},
                        true,
                        "",
                        ""},
        FileFailureCase{
            "OutputIsRightInputSpelledOtherwise",
            {"--left-file", "left.txt", "--right-file", "right.txt", "-o", "./right.txt"},
            {"./right.txt: "},
            true,
            "",
            ""},
        FileFailureCase{"OutputIsLinkToInput",
                        {"--left-file", "left.txt", "-o", "alias.txt"},
                        {"alias.txt: "},
                        true,
                        "",
                        ""},
        FileFailureCase{"OutputDeviceFull",
                        {"--left-file", "left.txt", "-o", "/dev/full"},
                        {"/dev/full: "},
                        true,
                        "",
                        ""},
        FileFailureCase{"StandardOutputDeviceFull",
                        {"--left-file", "left.txt", "-o", "-"},
                        {"(standard output): "},
                        true,
                        "",
                        "/dev/full"}),
    CaseName<FileFailureCase>);

// ---------------------------------------------------------------------------
// --quiet, --version and --help.

TEST_F(CliTest, QuietMergesWithoutReportButStillReportsFailures)
{
    WriteFile("left.txt", "a\nb\n");
    // Longer than the merged "a\nb\n", so that leftovers of the old text would show in the
    // comparison.
    WriteFile("out.txt", "an older and longer output\n");

    const ChildResult merged = Run({"-q", "--left-file", "left.txt", "-o", "out.txt"});
    EXPECT_EQ(merged.exitStatus, 0);
    EXPECT_EQ(merged.err, "");
    EXPECT_EQ(merged.out, "");
    EXPECT_EQ(ReadFile("out.txt"), "a\nb\n");

    // The second run names the same output, so the file now holds the result of the first run, and
    // a failure to open the input must not disturb it.
    const ChildResult failed = Run({"--quiet", "--left-file", "missing.txt", "-o", "out.txt"});
    EXPECT_EQ(failed.exitStatus, 1);
    // Quiet drops the report of success but not the reason for a failure.
    EXPECT_NE(
        failed.err.find("missing.txt: Couldn't open the left file: No such file or directory\n"),
        std::string::npos)
        << failed.err;
    EXPECT_EQ(ReadFile("out.txt"), "a\nb\n");
}

// Lines left in the longer file: named in the report, exit status 0, and
// nothing said under -q.
TEST_F(CliTest, LinesLeftInTheLongerFileAreNamedButNotUnderQuiet)
{
    // Two names against four numbers: the merge writes ann, 1, bob, 2 and stops at the end of the
    // names, with 3 and 4 left in phones.txt.
    WriteFile("names.txt", "ann\nbob\n");
    WriteFile("phones.txt", "1\n2\n3\n4\n");
    const std::vector<std::string> args = {"--left-file", "names.txt", "--right-file",
                                           "phones.txt",  "-o",        "out.txt"};

    const ChildResult told = Run(args);
    EXPECT_EQ(told.exitStatus, 0);
    // Spelled out in full and not built with Report, so this test also holds that helper to the
    // real wording.
    EXPECT_EQ(told.err,
              "Files merged successsfully.  4 total lines written.  The right file has lines "
              "left that were not merged: a merge of two files stops at the end of the shorter "
              "one.  Pad The Shorter File (--pad-shorter) keeps them.\n");
    EXPECT_EQ(ReadFile("out.txt"), "ann\n1\nbob\n2\n");

    // A copy with one more argument, so that the two runs differ in nothing but -q.
    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    const ChildResult silent = Run(quiet);
    EXPECT_EQ(silent.exitStatus, 0);
    EXPECT_EQ(silent.err, "");
    EXPECT_EQ(ReadFile("out.txt"), "ann\n1\nbob\n2\n");
}

TEST_F(CliTest, VersionPrintsNameAndVersion)
{
    const ChildResult result = Run({"--version"});
    EXPECT_EQ(result.exitStatus, 0);
    // The first piece is made a std::string because two character arrays cannot be joined with +.
    // The version comes from the macro, so the test needs no change when the version does.
    EXPECT_EQ(result.out, std::string("plaitwork-cli ") + PLAITWORK_VERSION + "\n");
    EXPECT_EQ(result.err, "");
    // Asking for the version needs no output name and creates no file.
    EXPECT_TRUE(TakeSnapshot().empty());
}

TEST_F(CliTest, HelpListsEveryOption)
{
    const ChildResult result = Run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // The options that do not belong to a side; the loop below adds the nine for left and the nine
    // for right.
    std::vector<std::string> options = {"--output", "--quiet", "--progress", "--version", "--help"};
    // The elements are character pointers; declaring side as std::string converts them, which the
    // joining with + below relies on.
    for (const std::string side : {"left", "right"}) {
        // The space added after each name keeps a longer option from standing in for a shorter
        // one: "--left-header " is not found in "--left-header-skip" or "--left-header-newline".
        for (const char* field : {"file", "include", "skip", "header-skip", "strip-newlines",
                                  "header", "header-newline", "footer", "footer-newline"})
            options.push_back("--" + side + "-" + field + " ");
    }
    for (const std::string& option : options)
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

// ---------------------------------------------------------------------------
// --progress: standard error is a pipe here, not a terminal, so each report
// is a line of its own (no carriage returns), and the last says where the
// merge ended.  The terminal's redrawn line is tested in process
// (progress_line_tests.cpp).

struct ProgressCase {
    std::string name;
    std::vector<std::string> args;  // plus -o and --progress
    // Decides which end of the merge is held back. When true, the text is fed through a pipe,
    // whose size the program cannot know; when false, standard input is the file itself.
    bool slowStdin;                 // else standard output is the slow pipe
    // Tried one after the other in the same directory, with "-" for standard output.
    std::vector<std::string> outputs;
    // A regular expression that has to match the whole line, for the lines before the last.
    std::string drawn;  // what each line looks like while the merge runs
    // Kept apart from drawn because the last line may have another form: with a known size it says
    // 100% and no longer gives a time left.
    std::string last;   // what the last line looks like
};

// GoogleTest finds this by its argument type and prints the case's name; without it, a failing
// case would be shown as a dump of its bytes. It has to stay in the same namespace as
// ProgressCase.
void PrintTo(const ProgressCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliProgress : public CliTest, public ::testing::WithParamInterface<ProgressCase> {};

// The lines of standard error, without their line ends.
std::vector<std::string> LinesOf(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    // A line end at the very end of the text gives no extra empty line, so "a\nb\n" yields a and
    // b. An empty text yields no lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the same merge twice, without and then with --progress, and uses the first run as the
// measure for the second: equal output, and an equal report after the progress lines.
TEST_P(CliProgress, WritesALinePerReportOnStandardErrorOnlyAndEndsAtTheEnd)
{
    const ProgressCase& c = GetParam();
    // About 600 KiB of short numbered lines.
    std::string text;
    // Stops once the text has reached 614400 bytes, so it may be longer than that by part of one
    // line.
    for (int i = 0; text.size() < (600u << 10); ++i)
        text += "line " + std::to_string(i) + "\n";
    WriteFile("left.txt", text);

    for (const std::string& output : c.outputs) {
        // Adds the output to failure messages, as the two turns of the loop would otherwise look
        // alike.
        SCOPED_TRACE("output " + output);
        ChildRun run;
        run.args = c.args;
        run.args.insert(run.args.end(), {"-o", output});
        if (c.slowStdin)
            run.stdinText = text;
        else
            run.stdinPath = PathOf("left.txt");
        // This run has no pace set, so the baseline is not slowed down.
        const ChildResult plain = RunWith(run);
        // Has to be read now, since the second run writes to the same out.txt.
        const std::string plainOutput = output == "-" ? plain.out : ReadFile("out.txt");

        run.args.push_back("--progress");
        // 8 KiB each 10 ms: the merge takes most of a second.
        run.paceBytes = 8192;
        // 614400 bytes in pieces of 8192 make 75 pieces, so about 750 ms. The merge has to last
        // long enough for a report while it runs, or the check for at least two lines fails.
        run.paceMillis = 10;
        const ChildResult shown = RunWith(run);

        ASSERT_EQ(plain.exitStatus, 0) << plain.err;
        ASSERT_EQ(shown.exitStatus, 0) << shown.err;
        // The output bytes are the same; the progress lines never get there.
        EXPECT_EQ(output == "-" ? shown.out : ReadFile("out.txt"), plainOutput);

        // Standard error: the progress lines, then the report as without
        // --progress; nothing is redrawn.
        EXPECT_EQ(shown.err.find('\r'), std::string::npos) << shown.err;
        // The sizes are unsigned, so if standard error were shorter than the plain report the
        // subtraction below would wrap around and substr would throw.
        ASSERT_GE(shown.err.size(), plain.err.size());
        EXPECT_EQ(shown.err.substr(shown.err.size() - plain.err.size()), plain.err);
        // Everything before the closing report is progress, so a message of another kind would
        // turn up here and fail to match.
        const std::vector<std::string> lines =
            LinesOf(shown.err.substr(0, shown.err.size() - plain.err.size()));
        // At least one line from the running merge and one from its end. This also makes sure that
        // the loop below checks something and that back() has an element.
        ASSERT_GE(lines.size(), 2u) << shown.err;
        const std::regex drawn(c.drawn), last(c.last);
        // Leaves out the last line, which is matched separately.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(std::regex_match(lines[i], drawn)) << "line " << i << ": " << lines[i];
        EXPECT_TRUE(std::regex_match(lines.back(), last)) << "last line: " << lines.back();
    }
}

// Sizes such as "512 B", "1.5 KiB"; times such as "0:07".
#define SIZE "[0-9]+(\\.[0-9])? (B|KiB|MiB)"
// SIZE is a string literal, so it joins with its neighbours into one expression. A line such as
// "41%  250.0 KiB read  800.0 KiB/s  0:01 left" fits the second case; the double spaces are part
// of the format. That case writes to standard output alone, because holding back the reader has no
// effect on a merge into out.txt.
INSTANTIATE_TEST_SUITE_P(Inputs, CliProgress,
                         ::testing::Values(
                             // A pipe has no known size: no percent and no time left.
                             ProgressCase{"SlowPipeIn",
                                          {"--right-file", "-", "--left-header", "<"},
                                          true,
                                          {"out.txt", "-"},
                                          SIZE " read  " SIZE "/s",
                                          SIZE " read  " SIZE "/s"},
                             // A file does; the slow reader of the output holds the merge back.
                             // The merge has read all by the end: 100%, no time left.
                             ProgressCase{"FileInSlowPipeOut",
                                          {"--left-file", "-", "--right-footer", ">"},
                                          false,
                                          {"-"},
                                          "[0-9]{1,3}%  " SIZE " read  " SIZE
                                          "/s  [0-9]+:[0-5][0-9] left",
                                          "100%  " SIZE " read  " SIZE "/s"}),
                         CaseName<ProgressCase>);
#undef SIZE

}  // namespace
