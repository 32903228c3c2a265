// Where a merge ends (end_of_input_cases.h), through RunMerge with and
// without its writer thread, with the reader's buffer of the program and
// of a few bytes, through MergeStreams, and through PreviewMerge.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/end_of_input_cases.h"
#include "tests/merge/merge_test_support.h"

namespace {

using plaitwork_test::EndOfInputCase;
using plaitwork_test::SameBytes;

class EndOfInput : public ::testing::TestWithParam<EndOfInputCase> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/plaitwork-end-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        for (const char* name : {"/left", "/right", "/out"})
            std::remove((dir_ + name).c_str());
        ::rmdir(dir_.c_str());
    }

    // The case's request on files in the test's folder, the inputs written.
    MergeRequest FileRequest()
    {
        const EndOfInputCase& c = GetParam();
        MergeRequest request = c.request;
        request.outputFileName = dir_ + "/out";
        request.left.fileName = dir_ + "/left";
        request.right.fileName = dir_ + "/right";
        Write(request.left.fileName, c.left);
        Write(request.right.fileName, c.right);
        return request;
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << path;
    }

    std::string Output() const
    {
        std::ifstream in(dir_ + "/out", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir_;
};

TEST_P(EndOfInput, RunMergeStopsAfterTheLastLine)
{
    const EndOfInputCase& c = GetParam();
    const MergeRequest request = FileRequest();
    for (const WriterThreadUse thread : {WriterThreadUse::Never, WriterThreadUse::Always}) {
        // 3 bytes: the inputs end in a later buffer than the one they begin in.
        for (const std::size_t buffer : {std::size_t{0}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(thread == WriterThreadUse::Never ? "no" : "a")
                         + " writer thread, buffer " + std::to_string(buffer));
            MergeOptions options;
            options.writerThread = thread;
            options.readBufferSize = buffer;
            const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
            EXPECT_EQ(outcome.status, MergeStatus::Merged);
            EXPECT_EQ(outcome.linesWritten, c.lines);
            EXPECT_TRUE(SameBytes(Output(), c.expected));
        }
    }
}

TEST_P(EndOfInput, MergeStreamsStopsAfterTheLastLine)
{
    const EndOfInputCase& c = GetParam();
    std::istringstream left(c.left), right(c.right);
    std::ostringstream out;
    const std::int64_t lines = MergeStreams(c.request, c.request.left.fromFile ? &left : nullptr,
                                            c.request.right.fromFile ? &right : nullptr, out);
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(SameBytes(out.str(), c.expected));
}

TEST_P(EndOfInput, PreviewShowsTheWholeOutputAndNoMore)
{
    const EndOfInputCase& c = GetParam();
    const MergeRequest request = FileRequest();
    // Room for exactly the output's line ends: nothing may follow them.
    const std::size_t room = static_cast<std::size_t>(c.lines);
    for (const std::size_t maxLineEnds : {room, room + 1, std::size_t{200}}) {
        SCOPED_TRACE("room for " + std::to_string(maxLineEnds) + " line ends");
        const PreviewResult preview = PreviewMerge(request, maxLineEnds);
        ASSERT_EQ(preview.status, PreviewStatus::Shown);
        EXPECT_TRUE(SameBytes(preview.Bytes(), c.expected));
        EXPECT_EQ(preview.lineEnds, room);
        EXPECT_FALSE(preview.moreFollows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfInput, ::testing::ValuesIn(plaitwork_test::EndOfInputCases()),
                         plaitwork_test::CaseName<EndOfInputCase>);

}  // namespace
