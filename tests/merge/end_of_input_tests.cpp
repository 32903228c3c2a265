// Where a merge ends and which file it left lines in (end_of_input_cases.h),
// through RunMerge with and without its writer thread, with the reader's
// buffer of the program and of a few bytes (so that the inputs end in a
// later buffer, their ends at its edges), with the lines copied by the
// reader's fast paths and with every line formatted, through MergeStreams,
// and through PreviewMerge.
#include <algorithm>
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
            for (const bool formatEveryLine : {false, true}) {
                SCOPED_TRACE(std::string(thread == WriterThreadUse::Never ? "no" : "a")
                             + " writer thread, buffer " + std::to_string(buffer)
                             + (formatEveryLine ? ", every line formatted" : ""));
                MergeOptions options;
                options.writerThread = thread;
                options.readBufferSize = buffer;
                options.formatEveryLine = formatEveryLine;
                const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
                EXPECT_EQ(outcome.status, MergeStatus::Merged);
                EXPECT_EQ(outcome.linesWritten, c.lines);
                EXPECT_EQ(outcome.linesLeft, c.linesLeft);
                EXPECT_TRUE(SameBytes(Output(), c.expected));
            }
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
    // Room for exactly the output's rows: nothing may follow them.  The
    // preview counts each newline it shows (one inside a pad-with text
    // too, which is no line end of the report), and a last row without one.
    const std::size_t newlines =
        static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), '\n'));
    const std::size_t room = newlines + (c.expected.empty() || c.expected.back() == '\n' ? 0 : 1);
    for (const std::size_t maxLineEnds : {room, room + 1, room + 200}) {
        SCOPED_TRACE("room for " + std::to_string(maxLineEnds) + " line ends");
        const PreviewResult preview = PreviewMerge(request, maxLineEnds);
        ASSERT_EQ(preview.status, PreviewStatus::Shown);
        EXPECT_TRUE(SameBytes(preview.Bytes(), c.expected));
        EXPECT_EQ(preview.lineEnds, newlines);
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
// waiting for it: the merge ends without a word rather than wait, unless
// the lines are among those already read from it.  The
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
    struct PipeCase {
        std::string sent;
        std::string merged;
        std::optional<MergeSide> linesLeft;
    };
    // The left file ends after the first round: the merge stops there.
    // (At least four bytes, which tell that the pipe has no byte-order mark.)
    const PipeCase cases[] = {
        {"1234\n", "a\n1234\n", std::nullopt},
        {"1\n2\n", "a\n1\n", MergeSide::Right},
    };
    for (const auto& [sent, merged, linesLeft] : cases)
        for (const bool watched : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(sent)
                         + (watched ? " with an observer" : " without an observer"));
            // Read and write ends at once, so that the merge's open() does not wait.
            const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));

            std::mutex mutex;
            std::condition_variable done;
            bool ended = false, waited = false;
            std::thread watchdog([&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (!done.wait_for(lock, std::chrono::seconds(20), [&] { return ended; })) {
                    waited = true;
                    ::close(writer);  // the pipe's end: a read that waits returns
                }
            });
            Watching observer;
            const MergeOutcome outcome = RunMerge(
                plaitwork_test::Request(plaitwork_test::FileSide(1, 0, 0, false, left),
                                        plaitwork_test::FileSide(1, 0, 0, false, fifo), out),
                StandardStreams(), watched ? &observer : nullptr);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ended = true;
            }
            done.notify_one();
            watchdog.join();
            if (!waited)
                ::close(writer);

            EXPECT_FALSE(waited) << "the merge waited on the pipe";
            EXPECT_EQ(outcome.status, MergeStatus::Merged);
            std::ifstream in(out, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), merged);
            EXPECT_EQ(outcome.linesLeft, linesLeft);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfInput, ::testing::ValuesIn(plaitwork_test::EndOfInputCases()),
                         plaitwork_test::CaseName<EndOfInputCase>);

}  // namespace
