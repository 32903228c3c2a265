// Count parsing, the request checks and their messages, character counting
// and the texts shown for the outcome of a merge.
#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"

namespace {

using namespace std::string_literals;
using plaitwork_test::CaseName;
using plaitwork_test::FileSide;
using plaitwork_test::NamedCase;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;

// ---- ParseCount ------------------------------------------------------------

struct ParseCase {
    // Kept as a std::string so that rows can hold built texts, such as 400 nines or 30 zeros
    // followed by 17.
    std::string text;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the row when a test
// fails. PrintToString quotes and escapes the text, so a row of blanks or one starting with a tab
// stays readable.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text) << " -> " << c.expected;
}

// Has no state of its own; it only ties the row type to the TEST_P below.
class ParseCountTable : public ::testing::TestWithParam<ParseCase> {};

// Two rules are checked at once: parsing stops at the first character that does not fit, without
// an error, and a value outside the int range becomes the nearest end of that range.
TEST_P(ParseCountTable, ParsesLikeAtoiAndClamps)
{
    EXPECT_EQ(ParseCount(GetParam().text), GetParam().expected);
}

// The large rows tell clamping from wrapping. 4294967297 is 2^32 + 1, which would come out as 1 if
// cut to 32 bits, and 18446744073709551617 is 2^64 + 1, which would come out as 1 if cut to 64
// bits; both must give INT_MAX. The rows of 400 nines rule out any fixed-width accumulator that is
// only checked at the end.
INSTANTIATE_TEST_SUITE_P(
    AtoiStyle, ParseCountTable,
    ::testing::Values(ParseCase{"0", 0}, ParseCase{"1", 1}, ParseCase{"42", 42},
                      ParseCase{"-3", -3}, ParseCase{"+7", 7}, ParseCase{"0009", 9},
                      ParseCase{"-0", 0},
                      // digits up to the first other character
                      ParseCase{"12abc", 12}, ParseCase{"4.7", 4}, ParseCase{"12 34", 12},
                      ParseCase{"1e3", 1}, ParseCase{"0x10", 0},
                      // no digit where one is expected
                      ParseCase{"", 0}, ParseCase{"abc", 0}, ParseCase{"+", 0}, ParseCase{"-", 0},
                      ParseCase{"- 3", 0}, ParseCase{"+-3", 0}, ParseCase{"--3", 0},
                      ParseCase{"x12", 0}, ParseCase{"   ", 0},
                      // leading white space of every kind
                      ParseCase{"  +7", 7}, ParseCase{"\t-2x", -2}, ParseCase{"\n\v\f\r 5", 5},
                      // the 32-bit range and beyond
                      ParseCase{"2147483647", INT_MAX}, ParseCase{"-2147483648", INT_MIN},
                      ParseCase{"2147483646", INT_MAX - 1}, ParseCase{"-2147483647", INT_MIN + 1},
                      ParseCase{"2147483648", INT_MAX}, ParseCase{"-2147483649", INT_MIN},
                      ParseCase{"4294967297", INT_MAX}, ParseCase{"-4294967297", INT_MIN},
                      ParseCase{"99999999999", INT_MAX}, ParseCase{"-99999999999", INT_MIN},
                      ParseCase{"18446744073709551617", INT_MAX},
                      ParseCase{"-18446744073709551617", INT_MIN},
                      ParseCase{std::string(400, '9'), INT_MAX},
                      ParseCase{"-" + std::string(400, '9') + "abc", INT_MIN},
                      // many leading zeros are not a large number
                      ParseCase{std::string(30, '0') + "17", 17},
                      ParseCase{"-" + std::string(30, '0') + "17", -17}));

// ---- CheckMergeRequest -----------------------------------------------------

const RequestCheck kPassed{CheckKind::Passed};
// Carries no side, because the output name belongs to neither; the same holds for the check that
// some side reads a file.
const RequestCheck kOutputNameTooShort{CheckKind::OutputNameTooShort};
const RequestCheck kNoSideReadsFile{CheckKind::NoSideReadsFile};
// The checks on a file side share one kind for left and right, so the side is part of the expected
// value: a right-hand failure reported as left does not compare equal.
const RequestCheck kLeftNameTooShort{CheckKind::FileNameTooShort, MergeSide::Left};
const RequestCheck kLeftIncludeIsZero{CheckKind::IncludeIsZero, MergeSide::Left};
const RequestCheck kRightNameTooShort{CheckKind::FileNameTooShort, MergeSide::Right};
const RequestCheck kRightIncludeIsZero{CheckKind::IncludeIsZero, MergeSide::Right};

// An aggregate with a base class is initialized base first, so the leading string of each row goes
// to NamedCase and the fields below follow in order. Reordering these fields would break the rows.
struct CheckCase : NamedCase<CheckCase> {
    MergeRequest request;
    CheckOptions options;
    RequestCheck expected;
};

// Accepts a single "-" as a name. The rows show that it lifts the length rule for that one text
// only: "o" and the empty name still fail with it.
CheckOptions Dash()
{
    CheckOptions options;
    options.dashIsStandardStream = true;
    return options;
}

// A preview writes no output, so its name goes unchecked.
CheckOptions Preview()
{
    // Starts from the default options and changes one flag, so a row using this differs from a
    // plain row in the output name check alone.
    CheckOptions options;
    options.outputNameUnused = true;
    return options;
}

// A side that reads a file, with both skip counts zero and nothing stripped. The include count
// defaults to 1, which passes its check, so a row giving only a name can fail on that name alone.
SideRequest NamedFile(std::string name, int include = 1)
{
    // The zeros are the skip after each block and the skip at the head of the file;
    // SkipCountsAreNotChecked gives them negative values instead.
    return FileSide(include, 0, 0, false, std::move(name));
}

// Rows follow the order in which the checks run: output name, some file side, left name, left
// include, right name, right include. Rows named "...Before..." break two rules at once, and the
// expected value is the earlier one. A new check needs rows like these on both sides of its place
// in the order.
std::vector<CheckCase> CheckCases()
{
    // Written as byte escapes so that the test does not depend on the encoding the compiler
    // assumes for the source. Each is one character but several bytes, so a check that measured
    // bytes would wrongly let it pass the two-character minimum.
    const std::string e = "\xc3\xa9";              // é, two bytes
    // Joined with the two-byte character this makes a name of two characters in five bytes, which
    // must pass.
    const std::string nihon = "\xe6\x97\xa5";      // 日, three bytes
    const std::string smile = "\xf0\x9f\x98\x80";  // one four-byte character
    const CheckOptions plain;
    return {
        // check 1: output name
        {"EmptyOutputWithNoFileSideFailsOnOutputFirst", Request(PlainSide(), PlainSide(), ""),
         plain, kOutputNameTooShort},
        {"OneCharacterOutput", Request(NamedFile("in.txt"), PlainSide(), "o"), plain,
         kOutputNameTooShort},
        {"OneTwoByteCharacterOutput", Request(NamedFile("in.txt"), PlainSide(), e), plain,
         kOutputNameTooShort},
        {"OneFourByteCharacterOutput", Request(NamedFile("in.txt"), PlainSide(), smile), plain,
         kOutputNameTooShort},
        {"OutputBeforeLeftName", Request(NamedFile(""), NamedFile(""), "o"), plain,
         kOutputNameTooShort},
        {"TwoCharacterOutputPasses", Request(NamedFile("in.txt"), PlainSide(), "ab"), plain,
         kPassed},
        {"TwoBlanksOutputPasses", Request(NamedFile("in.txt"), PlainSide(), "  "), plain, kPassed},
        {"TwoMultiByteCharactersOutputPasses", Request(NamedFile("in.txt"), PlainSide(), nihon + e),
         plain, kPassed},
        {"DashOutputRejectedWithoutOption", Request(NamedFile("in.txt"), PlainSide(), "-"), plain,
         kOutputNameTooShort},
        {"DashOutputPassesWithOption", Request(NamedFile("in.txt"), PlainSide(), "-"), Dash(),
         kPassed},
        {"OtherOneCharacterOutputRejectedWithOption",
         Request(NamedFile("in.txt"), PlainSide(), "o"), Dash(), kOutputNameTooShort},
        {"EmptyOutputRejectedWithOption", Request(NamedFile("in.txt"), PlainSide(), ""), Dash(),
         kOutputNameTooShort},

        {"PreviewSkipsTheOutputName", Request(NamedFile("in.txt"), PlainSide(), ""), Preview(),
         kPassed},
        {"PreviewRunsTheOtherChecks", Request(NamedFile("in.txt", 0), PlainSide(), "o"), Preview(),
         kLeftIncludeIsZero},
        {"PreviewNeedsAFileSide", Request(PlainSide(), PlainSide(), ""), Preview(),
         kNoSideReadsFile},

        // check 2: a file side
        {"NoSideReadsFile", Request(PlainSide(), PlainSide(), "out.txt"), plain, kNoSideReadsFile},
        {"NoSideReadsFileWhatTheFileFieldsHold",
         [] {
             // A lambda called on the spot, since PlainSide() has to be changed before it goes
             // into the row. The file name and include count set here would pass their own checks,
             // yet they do not turn the side into one that reads a file.
             SideRequest left = PlainSide();
             left.fileName = "left.txt";
             left.includeCount = 3;
             return Request(left, PlainSide(), "out.txt");
         }(),
         plain, kNoSideReadsFile},

        // checks 3 and 4: left side
        {"BothFileNamesEmptyReportsLeftOnly", Request(NamedFile(""), NamedFile(""), "out.txt"),
         plain, kLeftNameTooShort},
        {"OneCharacterLeftName", Request(NamedFile("a"), PlainSide(), "out.txt"), plain,
         kLeftNameTooShort},
        {"OneMultiByteCharacterLeftName", Request(NamedFile(nihon), PlainSide(), "out.txt"), plain,
         kLeftNameTooShort},
        {"TwoBlanksLeftNamePasses", Request(NamedFile("  "), PlainSide(), "out.txt"), plain,
         kPassed},
        {"DashLeftNameRejectedWithoutOption", Request(NamedFile("-"), PlainSide(), "out.txt"),
         plain, kLeftNameTooShort},
        {"DashLeftNamePassesWithOption", Request(NamedFile("-"), PlainSide(), "out.txt"), Dash(),
         kPassed},
        {"LeftNameBeforeLeftInclude", Request(NamedFile("a", 0), PlainSide(), "out.txt"), plain,
         kLeftNameTooShort},
        {"LeftIncludeZero", Request(NamedFile("in.txt", 0), PlainSide(), "out.txt"), plain,
         kLeftIncludeIsZero},
        {"LeftIncludeBeforeRightName", Request(NamedFile("in.txt", 0), NamedFile(""), "out.txt"),
         plain, kLeftIncludeIsZero},
        {"LeftIncludeNegativePasses", Request(NamedFile("in.txt", -2), PlainSide(), "out.txt"),
         plain, kPassed},
        {"SkipCountsAreNotChecked",
         Request(FileSide(1, -7, INT_MIN, false, "in.txt"), FileSide(1, 0, -1, true, "r.txt"),
                 "out.txt"),
         plain, kPassed},

        // checks 5 and 6: right side
        {"OneCharacterRightName", Request(NamedFile("in.txt"), NamedFile("r"), "out.txt"), plain,
         kRightNameTooShort},
        {"OnlyRightReadsFileWithShortName", Request(PlainSide(), NamedFile(""), "out.txt"), plain,
         kRightNameTooShort},
        {"DashRightNamePassesWithOption", Request(PlainSide(), NamedFile("-"), "out.txt"), Dash(),
         kPassed},
        {"DashBothNamesPassWithOption", Request(NamedFile("-"), NamedFile("-"), "-"), Dash(),
         kPassed},
        {"RightNameBeforeRightInclude", Request(NamedFile("in.txt"), NamedFile("", 0), "out.txt"),
         plain, kRightNameTooShort},
        {"RightIncludeZero", Request(NamedFile("in.txt"), NamedFile("r.txt", 0), "out.txt"), plain,
         kRightIncludeIsZero},
        {"OnlyRightReadsFileIncludeZero", Request(PlainSide(), NamedFile("r.txt", 0), "out.txt"),
         plain, kRightIncludeIsZero},
        {"RightIncludeNegativePasses",
         Request(NamedFile("in.txt"), NamedFile("r.txt", INT_MIN), "out.txt"), plain, kPassed},

        // a header/footer side is not examined for a name or counts
        {"HeaderFooterRightSideNotExamined",
         [] {
             // On a file side an empty name and an include count of 0 would each fail. The
             // expected pass shows that neither is looked at when the side supplies a header and
             // footer.
             SideRequest right = PlainSide();
             right.fileName = "";
             right.includeCount = 0;
             return Request(NamedFile("in.txt"), right, "out.txt");
         }(),
         plain, kPassed},
        {"HeaderFooterLeftSideNotExamined",
         [] {
             // The mirror of the row above: a one-character name and a count of 0 on the left must
             // not stop the checks from going on to the right side, which is valid.
             SideRequest left = PlainSide();
             left.fileName = "x";
             left.includeCount = 0;
             return Request(left, NamedFile("r.txt"), "out.txt");
         }(),
         plain, kPassed},
    };
}

class CheckMergeRequestTable : public ::testing::TestWithParam<CheckCase> {};

// Each row is a whole request, so the test sees which check reports first as well as whether one
// fails.
TEST_P(CheckMergeRequestTable, FirstFailingCheckWins)
{
    const CheckCase& c = GetParam();
    // Compares kind and side together, so one assertion covers both.
    EXPECT_EQ(CheckMergeRequest(c.request, c.options), c.expected);
    // Without options, "-" is a name like any other: the rows with plain
    // options hold for the default argument too.
    if (!c.options.dashIsStandardStream && !c.options.outputNameUnused) {
        // Runs only for rows with both flags off. A row using Dash() or Preview() may expect
        // another result than the default argument gives: an output of "-" passes with Dash() but
        // is too short without it.
        EXPECT_EQ(CheckMergeRequest(c.request), c.expected) << "with the default options";
    }
}

// CaseName takes the test's name from its row, so the row names must be unique and made of
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Checks, CheckMergeRequestTable, ::testing::ValuesIn(CheckCases()),
                         CaseName<CheckCase>);

TEST(CheckMessage, TextsOfEachCheck)
{
    // Pairs each check result with its full text. Left and right have separate entries because the
    // side's name is part of the sentence, and a passed check has no text at all.
    const std::pair<RequestCheck, std::string> texts[] = {
        {kPassed, ""},
        {kOutputNameTooShort, "Enter a valid output file name to write to."},
        {kNoSideReadsFile,
         "At least one side must read from a file.  Please select a file to use for left or "
         "right."},
        {kLeftNameTooShort, "Enter a valid file name to merge from left."},
        {kLeftIncludeIsZero, "Enter a nonzero number for number of include lines from left."},
        {kRightNameTooShort, "Enter a valid file name to merge from right."},
        {kRightIncludeIsZero, "Enter a nonzero number for number of include lines from right."},
    };
    for (const auto& [check, text] : texts) {
        // Prints the check on failure, since the loop would otherwise not tell which entry
        // differed.
        EXPECT_EQ(CheckMessage(check), text) << ::testing::PrintToString(check);
    }
}

// ---- CountCharacters ---------------------------------------------------------

TEST(CountCharacters, CountsCodePointsNotBytes)
{
    // The empty text counts as 0, which is why an empty name falls under the "too short" check and
    // needs no check of its own.
    EXPECT_EQ(CountCharacters(""), 0u);
    EXPECT_EQ(CountCharacters("a"), 1u);
    EXPECT_EQ(CountCharacters("  "), 2u);
    EXPECT_EQ(CountCharacters("out.txt"), 7u);
    EXPECT_EQ(CountCharacters("\xc3\xa9"), 1u);                  // é
    // Two characters of three bytes each: 6 bytes, count 2.
    EXPECT_EQ(CountCharacters("\xe6\x97\xa5\xe6\x9c\xac"), 2u);  // 日本
    EXPECT_EQ(CountCharacters("\xf0\x9f\x98\x80"), 1u);          // four-byte character
    // ASCII bytes on both sides of a two-byte character: 4 bytes, count 3. Only the bytes that
    // begin a character may add to the count.
    EXPECT_EQ(CountCharacters("a\xc3\xa9z"), 3u);
    // The s suffix keeps the NUL inside the string. A plain literal would be converted up to the
    // NUL and arrive as just "a", with a count of 1; here the NUL counts as a character like any
    // other.
    EXPECT_EQ(CountCharacters("a\0b"s), 3u);
}

// ---- DescribeOutcome ---------------------------------------------------------

struct OutcomeCase : NamedCase<OutcomeCase> {
    // Takes either a plain MergeStatus or one of the constants that also name a side, so one table
    // covers both sorts of outcome.
    SidedStatus status;
    // 64 bits wide, because rows go past the 32-bit range: 3000000000 does not fit a signed 32-bit
    // count and 12345678901234 not an unsigned one.
    std::int64_t lines;
    std::string message;
    std::string caption;
    // The default lets rows without leftover lines omit the field. It has to stay last for that to
    // work.
    std::optional<MergeSide> linesLeft = std::nullopt;
};

class DescribeOutcomeTable : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(DescribeOutcomeTable, MessageAndCaption)
{
    // The request is the same for all rows; the row supplies only the outcome and the texts
    // expected for it.
    const OutcomeCase& c = GetParam();
    // Distinct names, so a caption taken from the wrong field shows.
    const MergeRequest request =
        Request(FileSide(1, 0, 0, false, "left name.txt"),
                FileSide(1, 0, 0, false, "right name.txt"), "output name.txt");
    MergeOutcome outcome;
    // Applies the row's status to the outcome, including the side where the row names one.
    SetStatus(outcome, c.status);
    outcome.linesWritten = c.lines;
    outcome.linesLeft = c.linesLeft;

    // Builds the texts from these two values alone: no merge runs, so the failures need no real
    // files.
    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    EXPECT_EQ(shown.message, c.message);
    // The caption is empty after a successful merge and otherwise the name of the file concerned.
    // An output failure shows the output name, and a failed read or open shows the name on the
    // side that failed.
    EXPECT_EQ(shown.caption, c.caption);
}

// The expected texts are compared character for character, double blanks included, so a change of
// wording has to be made here too. Lines left over in one file add a note to a successful merge
// and leave the caption empty.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DescribeOutcomeTable,
    ::testing::Values(
        OutcomeCase{"MergedNone", MergeStatus::Merged, 0,
                    "Files merged successsfully.  0 total lines written.", ""},
        OutcomeCase{"MergedSix", MergeStatus::Merged, 6,
                    "Files merged successsfully.  6 total lines written.", ""},
        OutcomeCase{"MergedAtInt32Max", MergeStatus::Merged, 2147483647,
                    "Files merged successsfully.  2147483647 total lines written.", ""},
        OutcomeCase{"MergedAboveInt32", MergeStatus::Merged, 3000000000LL,
                    "Files merged successsfully.  3000000000 total lines written.", ""},
        OutcomeCase{"MergedAboveUInt32", MergeStatus::Merged, 12345678901234LL,
                    "Files merged successsfully.  12345678901234 total lines written.", ""},
        OutcomeCase{"MergedWithLinesLeftInTheRightFile", MergeStatus::Merged, 50,
                    "Files merged successsfully.  50 total lines written.  The right file has "
                    "lines left that were not merged: a merge of two files stops at the end of "
                    "the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.",
                    "", MergeSide::Right},
        OutcomeCase{"MergedWithLinesLeftInTheLeftFile", MergeStatus::Merged, 4,
                    "Files merged successsfully.  4 total lines written.  The left file has "
                    "lines left that were not merged: a merge of two files stops at the end of "
                    "the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.",
                    "", MergeSide::Left},
        // A failed merge says what failed, not what it did not get to.
        OutcomeCase{"WriteFailedWithLinesLeft", MergeStatus::OutputWriteFailed, 5,
                    "Couldn't write the output file.  The output file is unchanged.",
                    "output name.txt", MergeSide::Right},
        OutcomeCase{"LeftOpenFailed", kLeftOpenFailed, 0, "Couldn't open the left file.",
                    "left name.txt"},
        OutcomeCase{"RightOpenFailed", kRightOpenFailed, 0, "Couldn't open the right file.",
                    "right name.txt"},
        OutcomeCase{"OutputOpenFailed", MergeStatus::OutputOpenFailed, 0,
                    "Couldn't open the output file.", "output name.txt"},
        OutcomeCase{"LeftReadFailed", kLeftReadFailed, 3,
                    "Couldn't read all of the left file.  The output file is unchanged.",
                    "left name.txt"},
        OutcomeCase{"RightReadFailed", kRightReadFailed, 3,
                    "Couldn't read all of the right file.  The output file is unchanged.",
                    "right name.txt"},
        OutcomeCase{"OutputIsInput", MergeStatus::OutputIsInput, 0,
                    "The output file is one of the input files.  Choose another output file.",
                    "output name.txt"},
        OutcomeCase{"OutputWriteFailed", MergeStatus::OutputWriteFailed, 5,
                    "Couldn't write the output file.  The output file is unchanged.",
                    "output name.txt"}),
    CaseName<OutcomeCase>);

}  // namespace
