// A UTF-8 byte-order mark at the start of an input file: taken off its first
// line, and given once at the start of the output.  RunMerge (files) and
// MergeStreams (streams) must agree on every case.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "replace/system_calls.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::TextSide;

// A std::string rather than a literal, so that the rows below can join it to their texts with +.
const std::string kMark = "\xEF\xBB\xBF";

struct MarkCase {
    const char* name;
    std::string left;
    std::string right;  // unused when the right side is not a file
    SideRequest leftSide;
    SideRequest rightSide;
    std::string expected;
};

// GoogleTest finds this by argument lookup and prints a failing row by its name instead of dumping
// the struct's bytes.
void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ByteOrderMark : public ::testing::TestWithParam<MarkCase> {
protected:
    // ASSERT_TRUE needs a function that returns void, and it leaves only this one: after a failed
    // write the caller goes on, with the test already marked as failed.
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    // The case's request on files in the test's directory, the inputs written.
    MergeRequest FileRequest(const MarkCase& c)
    {
        // Both names are set and both files written even when a side gives text; fromFile decides
        // which are read.
        MergeRequest request = Request(c.leftSide, c.rightSide, dir_ + "/out");
        request.left.fileName = dir_ + "/left";
        request.right.fileName = dir_ + "/right";
        Write(request.left.fileName, c.left);
        Write(request.right.fileName, c.right);
        return request;
    }

    // A missing output reads as an empty string, which no row expects, so it cannot pass for a
    // match.
    std::string Output() const
    {
        std::ifstream in(dir_ + "/out", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Must stay declared before dir_, which is initialized from it.
    plaitwork_test::TempFolder folder_{"plaitwork-mark"};
    const std::string dir_ = folder_.Name();
};

TEST_P(ByteOrderMark, StartsTheOutputOnceAndNowhereElse)
{
    const MarkCase& c = GetParam();
    const MergeRequest request = FileRequest(c);

    const MergeOutcome outcome = RunMerge(request);
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(Output(), c.expected) << "files";

    std::istringstream left(c.left), right(c.right);
    std::ostringstream out;
    // A side that reads no file gets a null stream. The row holds no line count; the two ways only
    // have to agree on one.
    const std::int64_t lines = MergeStreams(request, request.left.fromFile ? &left : nullptr,
                                            request.right.fromFile ? &right : nullptr, out);
    EXPECT_EQ(out.str(), c.expected) << "streams";
    EXPECT_EQ(lines, outcome.linesWritten);
}

// A pipe may hand the mark over a byte at a time: it is still one mark.
ssize_t OneByteRead(int fd, void* buffer, std::size_t count)
{
    return ::read(fd, buffer, count < 1 ? count : 1);
}

// The first read yields just EF, so the mark has to be gathered over three reads. The rows with
// part of a mark check the opposite: bytes held back while waiting must still come out as text.
TEST_P(ByteOrderMark, IsFoundWhenReadsReturnOneByteEach)
{
    const MarkCase& c = GetParam();
    const MergeRequest request = FileRequest(c);
    // The table of calls is shared by the whole program, so it is put back right after the merge,
    // before any expectation and any later test.
    const EngineSystemCalls saved = SystemCalls();
    SystemCalls().read = OneByteRead;
    const MergeOutcome outcome = RunMerge(request);
    SystemCalls() = saved;
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(Output(), c.expected);
}

const SideRequest kFile = FileSide();

// The mark belongs to the output, not to the line it was found on. In OnlyTheRightFileMarked it
// moves from "c" to before "a", and in HeaderSkipCountsTheMarkedLine it stays although its line
// "h" is dropped. A mark alone makes no line, so no newline follows it, whereas EF BB alone is an
// unfinished line of text and gets one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteOrderMark,
    ::testing::Values(
        MarkCase{"BothFilesMarked", kMark + "a\nb\n", kMark + "c\nd\n", kFile, kFile,
                 kMark + "a\nc\nb\nd\n"},
        MarkCase{"OnlyTheRightFileMarked", "a\n", kMark + "c\n", kFile, kFile, kMark + "a\nc\n"},
        MarkCase{"BeforeTheHeaderInTheOneFileShape", kMark + "x\n", "", kFile,
                 TextSide("<", true, "", false), kMark + "<\nx\n"},
        MarkCase{"RightFileShape", "", kMark + "x", TextSide("[", false, "]", true), kFile,
                 kMark + "[x\n]\n"},
        MarkCase{"HeaderSkipCountsTheMarkedLine", kMark + "h\nx\n", "", FileSide(1, 0, 1),
                 PlainSide(), kMark + "x\n"},
        MarkCase{"MarkAloneIsAnEmptyFile", kMark, "", kFile, PlainSide(), kMark},
        MarkCase{"MarkThenCrLf", kMark + "\r\nz", "", kFile, PlainSide(), kMark + "\nz\n"},
        MarkCase{"PartOfAMarkIsText", "\xEF\xBBx\n", "", kFile, PlainSide(), "\xEF\xBBx\n"},
        MarkCase{"TwoBytesOfAMarkAlone", "\xEF\xBB", "", kFile, PlainSide(), "\xEF\xBB\n"},
        MarkCase{"MarkAfterTheStartIsText", "a\n" + kMark + "b\n", "", kFile, PlainSide(),
                 "a\n" + kMark + "b\n"},
        MarkCase{"NoMarkNoneAdded", "a\n", "c\n", kFile, kFile, "a\nc\n"}),
    plaitwork_test::CaseName<MarkCase>);

}  // namespace
