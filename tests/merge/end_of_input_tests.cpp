// Where a merge ends and which file it left lines in (end_of_input_cases.h),
// through RunMerge with and without its writer thread, with the reader's
// buffer of the program and of a few bytes, through MergeStreams, and
// through PreviewMerge.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/end_of_input_cases.h"
#include "tests/merge/merge_test_support.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::EndOfInputCase;
using plaitwork_test::SameBytes;

class EndOfInput : public ::testing::TestWithParam<EndOfInputCase> {
protected:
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

    plaitwork_test::TempFolder folder_{"plaitwork-end"};
    const std::string dir_ = folder_.Name();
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
            EXPECT_EQ(outcome.linesLeft, c.linesLeft);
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
        EXPECT_EQ(preview.linesLeft, c.linesLeft);
    }
    // A preview cut short has not seen where the merge ends.
    if (room > 0) {
        const PreviewResult cut = PreviewMerge(request, room - 1);
        ASSERT_EQ(cut.status, PreviewStatus::Shown);
        EXPECT_TRUE(cut.moreFollows);
        EXPECT_EQ(cut.linesLeft, std::nullopt);
    }
}

// An observer that lets the merge run, so that it reads as one with a
// progress window or line does (a pipe is then polled before each read).
class Watching : public MergeObserver {
public:
    bool OnMergeProgress(const MergeProgress&) override { return true; }
};

// Lines left in a pipe whose writer is still there cannot be known without
// waiting for it: the merge ends without a word rather than wait.  The
// pipe's writer (this test) keeps it open with nothing more in it; should
// the merge read it, a watchdog closes it after a while, so the test fails
// instead of hanging.
TEST(EndOfInputPipe, LinesLeftInAPipeAreNotWaitedFor)
{
    const plaitwork_test::TempFolder folder("plaitwork-end");
    const std::string dir = folder.Name();
    const std::string fifo = dir + "/fifo", left = dir + "/left", out = dir + "/out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(left) << "a\n";
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "with an observer" : "without an observer");
        // Read and write ends at once, so that the merge's open() does not wait.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "1\n2\n", 4), 4);

        std::mutex mutex;
        std::condition_variable done;
        bool merged = false, waited = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!done.wait_for(lock, std::chrono::seconds(20), [&] { return merged; })) {
                waited = true;
                ::close(writer);  // the pipe's end: a read that waits returns
            }
        });
        Watching observer;
        const MergeOutcome outcome =
            RunMerge(plaitwork_test::Request(plaitwork_test::FileSide(1, 0, 0, false, left),
                                             plaitwork_test::FileSide(1, 0, 0, false, fifo), out),
                     StandardStreams(), watched ? &observer : nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex);
            merged = true;
        }
        done.notify_one();
        watchdog.join();
        if (!waited)
            ::close(writer);

        EXPECT_FALSE(waited) << "the merge waited on the pipe";
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        // The second cycle begins (the pipe had "2"), then the left file has ended.
        std::ifstream in(out, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\n1\n\n2\n");
        EXPECT_EQ(outcome.linesLeft, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfInput, ::testing::ValuesIn(plaitwork_test::EndOfInputCases()),
                         plaitwork_test::CaseName<EndOfInputCase>);

}  // namespace
