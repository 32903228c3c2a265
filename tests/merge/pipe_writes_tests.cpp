// The output writer hands a pipe no more than the pipe holds per write(),
// so the reader at the other end can work while the merge goes on (it asks
// for a pipe that holds a whole buffer first); to a file it writes whole
// buffers.  Either way every byte arrives, in order.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "merge/output_writers.h"
#include "replace/system_calls.h"
#include "tests/merge/fd_writer_mix.h"

namespace {

std::size_t g_largestWrite = 0;

ssize_t RecordingWrite(int fd, const void* data, std::size_t n)
{
    g_largestWrite = std::max(g_largestWrite, n);
    return ::write(fd, data, n);
}

// Puts RecordingWrite in place of write() for as long as it lives.
class WritesRecorded {
public:
    WritesRecorded() : saved_(SystemCalls())
    {
        g_largestWrite = 0;
        SystemCalls().write = RecordingWrite;
    }
    ~WritesRecorded() { SystemCalls() = saved_; }

private:
    EngineSystemCalls saved_;
};

// Writes the mix through a new FdWriter on fd and returns what it wrote.
std::string WriteMix(int fd)
{
    FdWriter out(fd);
    std::string expected = plaitwork_test::WriteMix(out);
    EXPECT_TRUE(out.Flush());
    return expected;
}

TEST(PipeWrites, NoWriteIsLargerThanThePipeAndNothingIsLost)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The writer may grow the pipe, but never writes more than it then holds.
    ::fcntl(ends[1], F_SETPIPE_SZ, 16384);
    const std::size_t pieceSize = FdWriter::PieceSizeFor(ends[1]);
    const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    EXPECT_EQ(pieceSize, std::min(static_cast<std::size_t>(capacity), FdWriter::kBufferSize));

    std::string received;
    std::thread reader([&] {
        char piece[8192];
        for (ssize_t got; (got = ::read(ends[0], piece, sizeof piece)) > 0;)
            received.append(piece, static_cast<std::size_t>(got));
    });
    std::string expected;
    {
        WritesRecorded recorded;
        expected = WriteMix(ends[1]);
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);

    EXPECT_LE(g_largestWrite, pieceSize);
    EXPECT_GT(g_largestWrite, 0u);
    EXPECT_TRUE(received == expected)
        << "received " << received.size() << " bytes of " << expected.size();
}

TEST(PipeWrites, AFileTakesWholeBuffers)
{
    char name[] = "/tmp/plaitwork-pipe-writes-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FdWriter::PieceSizeFor(fd), FdWriter::kBufferSize);
    std::string expected;
    {
        WritesRecorded recorded;
        expected = WriteMix(fd);
    }
    EXPECT_EQ(g_largestWrite, FdWriter::kBufferSize);

    std::string written(expected.size() + 1, '\0');
    const ssize_t got = ::pread(fd, &written[0], written.size(), 0);
    ::close(fd);
    std::remove(name);
    ASSERT_GE(got, 0);
    written.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(written == expected)
        << "wrote " << written.size() << " bytes of " << expected.size();
}

}  // namespace
