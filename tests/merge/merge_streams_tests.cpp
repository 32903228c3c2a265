// The merge engine on string streams: shapes, cycles, padding and the way
// lines are read and written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"

namespace {

using namespace std::string_literals;
using plaitwork_test::CaseName;
using plaitwork_test::FileSide;
using plaitwork_test::NamedCase;
using plaitwork_test::Padded;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

// Drives the merge engine on in-memory streams, through a table of requests with their inputs and
// through one test of its own. Each row gives the request, the text of each side, the bytes that
// must come out and the line count that must be returned. The table test turns a row into string
// streams, passes a null pointer for a side that reads no file, and merges into a buffer of
// limited size. It then checks that the limit was not reached, then the bytes, then the count. The
// separate test looks at the input stream after the merge, which the table doesn't do.
struct StreamCase : NamedCase<StreamCase> {
    MergeRequest request;
    std::string leftInput;   // used only when request.left.fromFile
    std::string rightInput;  // used only when request.right.fromFile
    // Compared byte for byte, so a missing last line end or a kept carriage return fails the row.
    std::string expectedOutput;
    // In each row this equals the number of '\n' bytes in expectedOutput, not the number of input
    // lines used. Two stripped lines glued to two others, "a1\nb2\n", count 2, and "<x>" counts 0.
    std::int64_t expectedLines;
};

// Header "<" and footer ">", each followed by a line end.
SideRequest Angles()
{
    // Both flags are true, so a cycle with one file line gives three lines, as in "<\nx\n>\n". A
    // three-line file taken one line at a time thus gives 9.
    return TextSide("<", true, ">", true);
}

// The character comes first and the count second, the reverse of the std::string constructor. Both
// convert to each other implicitly, so swapped arguments can still compile.
std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

// Holds no line end. The rows append "\n" or "\r\n" themselves, so the same constant builds both
// the input and the expected output.
const std::string kLong2500 = Repeat('a', 2500);
const std::string kLong70000 = Repeat('b', 70000);

// A row lists its values in the order of the fields: name, request, left input, right input,
// output, count. The three texts have the same type, so swapping two of them still compiles. Texts
// with NUL bytes need the s suffix, since a plain literal converted to std::string would end at
// its first NUL.
std::vector<StreamCase> Cases()
{
    // To work out a row, follow its cycles. With include 2 and skip 1, seven lines give 1 2, drop
    // 3, give 4 5, drop 6, and give 7: five lines. With padding, left l1 l2 against five right
    // lines gives two full rounds, then three rounds with an empty line for the left: 4 + 6 = 10.
    return {
        // ---- two-file shape -------------------------------------------
        {"TwoFilesAlternateLinesAndStopWhenBothEnd", Request(FileSide(), FileSide()), "a\nb\n",
         "1\n2\n", "a\n1\nb\n2\n", 4},
        // The merge stops with the shorter file: no round begins without a
        // left line, and no empty line stands for one.
        {"TwoFilesLeftTwoLinesRightFiveLines", Request(FileSide(), FileSide()), "l1\nl2\n",
         "r1\nr2\nr3\nr4\nr5\n", "l1\nr1\nl2\nr2\n", 4},
        {"TwoFilesLeftTwoLinesRightFiveLinesPadded", Padded(Request(FileSide(), FileSide())),
         "l1\nl2\n", "r1\nr2\nr3\nr4\nr5\n", "l1\nr1\nl2\nr2\n\nr3\n\nr4\n\nr5\n", 10},
        {"TwoFilesBlocksAndSkipsPerSide", Request(FileSide(1, 1), FileSide(2, 0)), "a\nx\nb\ny\n",
         "1\n2\n3\n4\n", "a\n1\n2\nb\n3\n4\n", 6},
        {"TwoFilesHeaderSkipPerSide", Request(FileSide(1, 0, 1), FileSide(1, 0, 2)), "H\na\n",
         "H1\nH2\n1\n", "a\n1\n", 2},
        {"TwoEmptyFilesWriteNothing", Request(FileSide(2), FileSide(3)), "", "", "", 0},
        {"TwoFilesLeftStrippedIsGluedToTheRightLine", Request(FileSide(1, 0, 0, true), FileSide()),
         "a\nb\n", "1\n2\n", "a1\nb2\n", 2},
        {"TwoFilesRightStrippedIsGluedToTheNextLeftLine",
         Request(FileSide(), FileSide(1, 0, 0, true)), "a\nb\n", "1\n2\n", "a\n1b\n2", 2},
        {"TwoFilesNegativeIncludeSideContributesNothing", Request(FileSide(-2), FileSide()),
         "L1\nL2\n", "a\nb\nc\n", "a\nb\nc\n", 3},
        {"TwoFilesRightNegativeIncludeLoopEndsWithLeft", Request(FileSide(), FileSide(-1)), "a\nb",
         "R\n", "a\nb\n", 2},
        {"TwoFilesBothIncludesNegativeRunOneEmptyCycle", Request(FileSide(-1), FileSide(-3)), "a\n",
         "b\n", "", 0},
        {"TwoFilesHeaderSkipBeyondOneFileRunsNoCycle", Request(FileSide(1, 0, 3), FileSide()),
         "a\nb\n", "1\n2\n", "", 0},

        // ---- left-file shape ------------------------------------------
        {"LeftFileWrappedInRightHeaderAndFooter", Request(FileSide(), Angles()), "x\ny\nz\n", "",
         "<\nx\n>\n<\ny\n>\n<\nz\n>\n", 9},
        {"LeftFileWithoutFinalNewlineRunsNoExtraCycle", Request(FileSide(), Angles()), "x\ny\nz",
         "", "<\nx\n>\n<\ny\n>\n<\nz\n>\n", 9},
        {"LeftFileEmptyWritesNothing", Request(FileSide(3), Angles()), "", "", "", 0},
        {"LeftFileHeaderSkipLargerThanFile", Request(FileSide(1, 0, 5), Angles()), "a\nb\n", "", "",
         0},
        {"LeftFileHeaderSkipEqualToFile", Request(FileSide(1, 0, 2), Angles()), "a\nb\n", "", "",
         0},
        {"LeftFileHeaderSkipReachesEndWithoutNewline", Request(FileSide(1, 0, 2), Angles()), "a\nb",
         "", "", 0},
        {"LeftFileNegativeHeaderSkipSkipsNothing", Request(FileSide(1, 0, -4), PlainSide()), "a\n",
         "", "a\n", 1},
        {"LeftFileIncludeTwoSkipOne", Request(FileSide(2, 1), PlainSide()), "1\n2\n3\n4\n5\n6\n7\n",
         "", "1\n2\n4\n5\n7\n", 5},
        {"LeftFileIncludeTwoSkipOneEndingOnASkippedLine", Request(FileSide(2, 1), PlainSide()),
         "1\n2\n3\n4\n5\n6\n", "", "1\n2\n4\n5\n", 4},
        {"LeftFileNegativeSkipSkipsNothing", Request(FileSide(1, -3), PlainSide()), "a\nb\n", "",
         "a\nb\n", 2},
        // A block that the file's end cuts short, its footer still written.
        {"LeftFileIncludeLargerThanRemainingLinesIsCutShort", Request(FileSide(3), Angles()),
         "a\nb\n", "", "<\na\nb\n>\n", 4},
        {"LeftFileHeaderNewlineUnsetGluesHeaderToFirstLine",
         Request(FileSide(), TextSide("<", false, ">", true)), "x\ny\n", "", "<x\n>\n<y\n>\n", 4},
        {"LeftFileFooterNewlineUnsetGluesFooterToNextHeader",
         Request(FileSide(), TextSide("<", true, ">", false)), "x\ny\n", "", "<\nx\n><\ny\n>", 4},
        {"LeftFileStrippedLinesCountNothing",
         Request(FileSide(1, 0, 0, true), TextSide("<", false, ">", true)), "a\nb\n", "",
         "<a>\n<b>\n", 2},
        {"LeftFileHeaderAndFooterBytesWrittenAsGiven",
         Request(FileSide(), TextSide("\xc3\xa9 ", false, " \xc3\xa9", true)), "x", "",
         "\xc3\xa9 x\n \xc3\xa9\n", 2},
        {"LeftFileNegativeIncludeNoSkipStopsAfterOneCycle", Request(FileSide(-1, 0), Angles()),
         "a\nb\n", "", "<\n>\n", 2},
        {"LeftFileNegativeIncludeWithSkipKeepsCycling", Request(FileSide(-1, 1), Angles()),
         "a\nb\n", "", "<\n>\n<\n>\n", 4},

        {"LeftFileEmptyWithLargeIncludeWritesNothing", Request(FileSide(300000), PlainSide()), "",
         "", "", 0},
        {"LeftFileOneLineWithLargeIncludeIsCutShort", Request(FileSide(300000), PlainSide()), "x\n",
         "", "x\n", 1},
        {"TwoFilesPaddedOneLineWithLargeIncludeGivesEmptyLines",
         Padded(Request(FileSide(300000), FileSide())), "x\n", "r\n",
         "x" + std::string(300000, '\n') + "r\n", 300001},
        {"LeftFileEmptyStrippedWritesNothing",
         Request(FileSide(5, 0, 0, true), TextSide("<", false, ">", false)), "", "", "", 0},
        {"LeftFileStrippedBlockPastTheEndWritesNoLineEnds",
         Request(FileSide(5, 0, 0, true), TextSide("<", false, ">", false)), "x\n", "", "<x>", 0},

        // ---- right-file shape -----------------------------------------
        {"RightFileWrappedInLeftHeaderAndFooter",
         [] {
             // The left counts and the right header/footer must not matter.
             SideRequest left = TextSide("<", true, ">", false);
             // Each of these four values would change the output if it were applied to the right
             // file: five lines per block would put x and y between one pair of texts, a header
             // skip of 2 would leave no lines at all, and stripping would glue x to its footer.
             left.includeCount = 5;
             left.skipCount = 3;
             left.headerSkipCount = 2;
             left.stripNewlines = true;
             SideRequest right = FileSide();
             // These texts would show up in the output as RH or RF if the file side's own header
             // or footer were written.
             right.headerText = "RH";
             right.headerNewline = true;
             right.footerText = "RF";
             right.footerNewline = true;
             return Request(left, right);
         }(),
         "", "x\ny\n", "<\nx\n><\ny\n>", 4},
        {"RightFileUsesItsOwnCounts",
         Request(TextSide("[", false, "]", true), FileSide(2, 1, 1, true)), "",
         "h\n1\n2\n3\n4\n5\n", "[12]\n[45]\n", 2},
        {"RightFileNegativeIncludeNoSkipStopsAfterOneCycle",
         Request(TextSide("<", true, ">", true), FileSide(-5, 0)), "", "a\n", "<\n>\n", 2},

        // ---- how lines are read --------------------------------------
        {"LongLineIsCopiedWholeAndReadingGoesOn", Request(FileSide(), PlainSide()),
         kLong2500 + "\nnext\n", "", kLong2500 + "\nnext\n", 2},
        {"LongLinesInBothFiles", Request(FileSide(), FileSide()), kLong70000 + "\nl2\n",
         "r1\n" + kLong2500 + "\n", kLong70000 + "\nr1\nl2\n" + kLong2500 + "\n", 4},
        {"LineOf1999CharactersThenMore", Request(FileSide(), PlainSide()),
         Repeat('c', 1999) + "\n" + Repeat('d', 2000) + "\n", "",
         Repeat('c', 1999) + "\n" + Repeat('d', 2000) + "\n", 2},
        {"NulBytesAreCopied", Request(FileSide(), PlainSide()), "a\0b\n\0\n"s, "", "a\0b\n\0\n"s,
         2},
        {"NulBytesInBothFilesAndAtTheEnd", Request(FileSide(), FileSide()), "\0\0\n"s, "x\0"s,
         "\0\0\nx\0\n"s, 2},
        {"CarriageReturnBeforeNewlineIsDropped", Request(FileSide(), PlainSide()), "a\r\nb\r\n", "",
         "a\nb\n", 2},
        {"CarriageReturnLineFeedFilesMergeCleanly", Request(FileSide(1, 0, 0, true), FileSide()),
         "a\r\nb\r\n", "1\r\n2\r\n", "a1\nb2\n", 2},
        {"CarriageReturnAloneOnALineBecomesAnEmptyLine", Request(FileSide(), PlainSide()),
         "\r\nx\n", "", "\nx\n", 2},
        {"CarriageReturnInsideALineIsKept", Request(FileSide(), PlainSide()), "a\rb\n", "",
         "a\rb\n", 1},
        {"CarriageReturnAtEndWithoutNewlineIsKept", Request(FileSide(), PlainSide()), "a\r", "",
         "a\r\n", 1},
        {"OnlyOneCarriageReturnBeforeNewlineIsDropped", Request(FileSide(), PlainSide()), "a\r\r\n",
         "", "a\r\n", 1},
        {"CarriageReturnBeforeNewlineDroppedInLongLine", Request(FileSide(), PlainSide()),
         kLong2500 + "\r\n", "", kLong2500 + "\n", 1},
    };
}

// An output that takes at most `cap` bytes and then fails, so that a merge
// that would write without end stops with a failed test instead of eating
// all memory.
class CappedBuffer : public std::streambuf {
public:
    // The cap is a total for the buffer's whole life, not a limit for one write.
    explicit CappedBuffer(std::size_t cap) : cap_(cap) {}
    const std::string& str() const { return text_; }

protected:
    // No put area is ever set, so each character written singly arrives here, while blocks go to
    // xsputn. Both must respect the cap.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            // An eof argument brings no character to store. The result must differ from eof,
            // because eof would mean failure.
            return traits_type::not_eof(c);
        }
        if (text_.size() >= cap_) {
            // Returning eof makes the ostream set its badbit, which the test later sees through
            // good().
            return traits_type::eof();
        }
        text_ += traits_type::to_char_type(c);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // Can't wrap below zero, because neither write path lets text_ grow beyond cap_.
        const std::size_t room = cap_ - text_.size();
        const std::size_t take = std::min(room, static_cast<std::size_t>(n));
        text_.append(s, take);
        // A count smaller than n tells the ostream that the write failed. With a cap of 10 and 8
        // bytes held, a write of 5 stores 2 and returns 2.
        return static_cast<std::streamsize>(take);
    }

private:
    std::size_t cap_;
    std::string text_;
};

class MergeStreamsTable : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MergeStreamsTable, WritesExpectedOutputAndCount)
{
    const StreamCase& c = GetParam();
    std::istringstream left(c.leftInput);
    std::istringstream right(c.rightInput);
    // Leaves 1 MiB, 1048576 bytes, beyond the expected size, so output that is only somewhat too
    // long is still held whole and SameBytes can show where it differs.
    CappedBuffer buffer(c.expectedOutput.size() + (1 << 20));
    std::ostream out(&buffer);

    // The pointers follow fromFile, so an input text given for a side that reads no file would be
    // ignored.
    const std::int64_t lines = MergeStreams(c.request, c.request.left.fromFile ? &left : nullptr,
                                            c.request.right.fromFile ? &right : nullptr, out);

    EXPECT_TRUE(out.good()) << "the merge wrote far more than expected";
    EXPECT_TRUE(SameBytes(buffer.str(), c.expectedOutput));
    EXPECT_EQ(lines, c.expectedLines);
}

// GoogleTest needs the generated names to be unique within the suite and made of letters, digits
// and underscores, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Shapes, MergeStreamsTable, ::testing::ValuesIn(Cases()),
                         CaseName<StreamCase>);

// A side with a negative include count and no skip is never read from, so
// its stream stays where it was.
TEST(MergeStreams, NegativeIncludeSideIsNeverRead)
{
    // The skip count stays at its default of 0. With a skip, the side would have to move through
    // its file.
    const MergeRequest request = Request(FileSide(-1), FileSide());
    std::istringstream left("L1\nL2\n");
    std::istringstream right("a\n");
    std::ostringstream out;

    // The one line counted is the right side's "a". The left never reaches its end, so it is the
    // right file that ends the merge.
    EXPECT_EQ(MergeStreams(request, &left, &right, out), 1);
    EXPECT_EQ(out.str(), "a\n");
    // Even a read that only met the end of the stream would set eofbit and fail this check. It
    // also comes before tellg(), which returns -1 on a failed stream.
    EXPECT_TRUE(left.good());
    EXPECT_EQ(left.tellg(), std::streampos(0));
}

}  // namespace
