// Which way each line of the output goes: copied by the reader's fast paths
// with the input's own "\n", or written by the formatting step
// (merge/output_format.h), which alone writes a formatted line's end.  With
// MergeOptions::formatEveryLine (MergeCore's formatEveryLine) no line end
// may come from the input's bytes, and a side whose line ends are stripped
// never has its lines copied.  file_and_stream_agree_tests.cpp shows that
// both ways write the same bytes; these tests show that the forced way is
// really taken, so that comparison is not one way against itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "merge/line_readers.h"
#include "merge/merge_core.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

// Keeps the output, and counts the line ends that arrived inside the
// bytes written (a line copied as the input holds it) apart from those
// written as line ends (NewLine, NewLines).  It takes line pairs, as the
// file writer does, so that the pairs' copy is one of the ways seen.
class RouteRecorder {
public:
    RouteRecorder() : buffer_(kRoom) {}

    static constexpr bool kTakesLinePairs = true;
    OutputSpace Space() { return OutputSpace{buffer_.data(), buffer_.data() + kRoom}; }
    void Filled(const char* upTo)
    {
        Copied(buffer_.data(), static_cast<std::size_t>(upTo - buffer_.data()));
    }

    void SetOrigin(OutputOrigin) {}
    void WriteNearby(const char* data, std::size_t n) { Copied(data, n); }
    void Write(const char* data, std::size_t n) { Copied(data, n); }
    void NewLine()
    {
        text_ += '\n';
        ++writtenLineEnds;
    }
    void NewLines(std::int64_t count)
    {
        text_.append(static_cast<std::size_t>(count), '\n');
        writtenLineEnds += count;
    }
    bool failed() const { return false; }

    const std::string& text() const { return text_; }

    std::int64_t copiedLineEnds = 0;   // "\n" bytes handed over inside text
    std::int64_t writtenLineEnds = 0;  // NewLine, NewLines

private:
    static constexpr std::size_t kRoom = 1 << 20;

    void Copied(const char* data, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            copiedLineEnds += data[i] == '\n';
        text_.append(data, n);
    }
    SlackBuffer buffer_;
    std::string text_;
};

// Lines of `width` letters, `count` of them, each ending in `end`.
std::string LinesOf(int count, int width, const char* end = "\n")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(static_cast<std::size_t>(width), static_cast<char>('a' + i % 26)) + end;
    return text;
}

// A reader over `text`, through a pipe that holds it whole.
class PipeInput {
public:
    explicit PipeInput(const std::string& text)
    {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(ends[1]);
        fd_ = ends[0];
        reader_.emplace(fd_);
        EXPECT_TRUE(reader_->Prime());
    }
    ~PipeInput() { ::close(fd_); }
    FdLineReader* reader() { return &*reader_; }

private:
    int fd_ = -1;
    std::optional<FdLineReader> reader_;
};

struct RouteCase : plaitwork_test::NamedCase<RouteCase> {
    MergeRequest request;
    std::string left, right;  // empty where the side reads no file
    bool copiesWhereItCan;    // the reader copies some lines when not forced
};

std::vector<RouteCase> RouteCases()
{
    const std::string shortLines = LinesOf(300, 12), longLines = LinesOf(200, 90);
    return {
        {{"PairsOfShortLines"}, Request(FileSide(1), FileSide(1)), shortLines, shortLines, true},
        {{"PairsOfLongLines"}, Request(FileSide(1), FileSide(1)), longLines, longLines, true},
        {{"BlocksOfManyLines"}, Request(FileSide(40), FileSide(3)), shortLines, longLines, true},
        {{"LinesBetweenAHeaderAndAFooter"},
         Request(FileSide(1), TextSide("<", true, ">", true)),
         shortLines,
         "",
         true},
        {{"CrLfEndsEverywhere"},
         Request(FileSide(1), FileSide(5)),
         LinesOf(300, 12, "\r\n"),
         LinesOf(300, 7, "\r\n"),
         false},
        // The stripped side's lines are never copied, the other side's are.
        {{"OneSideStripped"},
         Request(FileSide(1, 0, 0, true), FileSide(1)),
         shortLines,
         shortLines,
         true},
        {{"BothSidesStripped"},
         Request(FileSide(4, 0, 0, true), FileSide(1, 0, 0, true)),
         shortLines,
         longLines,
         false},
    };
}

class MergeRoute : public ::testing::TestWithParam<RouteCase> {
protected:
    RouteRecorder Merge(bool formatEveryLine, std::int64_t& lines)
    {
        const RouteCase& c = GetParam();
        PipeInput left(c.left), right(c.right);
        RouteRecorder out;
        MergeCore<FdLineReader, RouteRecorder> merge(
            c.request, c.request.left.fromFile ? left.reader() : nullptr,
            c.request.right.fromFile ? right.reader() : nullptr, out, formatEveryLine);
        lines = merge.Run();
        return out;
    }
};

TEST_P(MergeRoute, FormattingEveryLineWritesEachLineEndItselfAndTheSameBytes)
{
    std::int64_t copiedLines = 0, formattedLines = 0;
    const RouteRecorder copied = Merge(false, copiedLines);
    const RouteRecorder formatted = Merge(true, formattedLines);
    EXPECT_EQ(formatted.copiedLineEnds, 0);
    EXPECT_EQ(formatted.writtenLineEnds, formattedLines);
    EXPECT_GT(formatted.text().size(), 1000u);
    EXPECT_TRUE(SameBytes(formatted.text(), copied.text()));
    EXPECT_EQ(formattedLines, copiedLines);
    if (GetParam().copiesWhereItCan)
        EXPECT_GT(copied.copiedLineEnds, 0);
    else
        EXPECT_EQ(copied.copiedLineEnds, 0);
}

// A stripped side's line ends never reach the output, whichever way: its
// lines are not copied with them.
TEST(MergeRouteOfAStrippedSide, CopiesOnlyTheOtherSidesLines)
{
    const std::string left = LinesOf(300, 12), right = LinesOf(300, 40);
    PipeInput leftInput(left), rightInput(right);
    RouteRecorder out;
    // The merge keeps a reference to its request.
    const MergeRequest request = Request(FileSide(1, 0, 0, true), FileSide(1));
    MergeCore<FdLineReader, RouteRecorder> merge(request, leftInput.reader(), rightInput.reader(),
                                                 out);
    EXPECT_EQ(merge.Run(), 300);
    EXPECT_EQ(out.copiedLineEnds, 300);
    EXPECT_EQ(out.writtenLineEnds, 0);
    std::string expected;
    for (std::size_t at = 0, bt = 0; at < left.size(); at += 13, bt += 41)
        expected += left.substr(at, 12) + right.substr(bt, 41);
    EXPECT_TRUE(SameBytes(out.text(), expected));
}

INSTANTIATE_TEST_SUITE_P(Table, MergeRoute, ::testing::ValuesIn(RouteCases()),
                         plaitwork_test::CaseName<RouteCase>);

}  // namespace
