// The output writer with its writer thread: every byte arrives in order
// whatever write() does short of failing (short writes, interruptions, a
// pipe whose reader is slow); a failed write stops all writing at once,
// with buffers still queued behind it; and the thread never takes a signal
// meant for the program, while the SIGPIPE of its own writes acts as usual.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/output_writers.h"
#include "merge/writer_thread.h"
#include "replace/system_calls.h"
#include "tests/merge/fd_writer_mix.h"
#include "tests/merge/merge_test_support.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::SameBytes;

// What the write() in place does, set before each writer starts; the
// writer thread only reads it.
struct WritePlan {
    std::size_t mostPerCall = 0;  // short writes: at most this much per call (0: no limit)
    int interruptEvery = 0;       // every n-th call fails with EINTR first (0: never)
    int failAtCall = 0;           // the n-th call fails with EIO (0: never)
    bool slow = false;            // each call waits a little, so buffers queue up
};
WritePlan g_plan;
std::atomic<int> g_calls{0};
std::atomic<int> g_callsAfterFailure{0};
std::atomic<bool> g_signalsBlocked{true};
std::atomic<bool> g_pipeSignalBlocked{false};
std::atomic<bool> g_sizeSignalBlocked{true};
std::atomic<bool> g_failed{false};
std::thread::id g_mergeThread;  // set before a writer starts
std::atomic<bool> g_writtenElsewhere{false};

ssize_t PlannedWrite(int fd, const void* data, std::size_t n)
{
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (!sigismember(&mask, SIGINT) || !sigismember(&mask, SIGTERM) || !sigismember(&mask, SIGHUP))
        g_signalsBlocked = false;
    if (sigismember(&mask, SIGPIPE))
        g_pipeSignalBlocked = true;
    if (!sigismember(&mask, SIGXFSZ))
        g_sizeSignalBlocked = false;
    if (g_failed)
        ++g_callsAfterFailure;
    if (std::this_thread::get_id() != g_mergeThread)
        g_writtenElsewhere = true;
    const int call = ++g_calls;
    if (g_plan.slow)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (g_plan.interruptEvery && call % g_plan.interruptEvery == 0) {
        errno = EINTR;
        return -1;
    }
    if (g_plan.failAtCall && call >= g_plan.failAtCall) {
        g_failed = true;
        errno = EIO;
        return -1;
    }
    if (g_plan.mostPerCall && n > g_plan.mostPerCall)
        n = g_plan.mostPerCall;
    return ::write(fd, data, n);
}

// Puts PlannedWrite in place of write() for as long as it lives.
class PlannedWrites {
public:
    explicit PlannedWrites(const WritePlan& plan) : saved_(SystemCalls())
    {
        g_plan = plan;
        g_calls = 0;
        g_callsAfterFailure = 0;
        g_signalsBlocked = true;
        g_pipeSignalBlocked = false;
        g_sizeSignalBlocked = true;
        g_failed = false;
        g_mergeThread = std::this_thread::get_id();
        g_writtenElsewhere = false;
        SystemCalls().write = PlannedWrite;
    }
    ~PlannedWrites() { SystemCalls() = saved_; }
    PlannedWrites(const PlannedWrites&) = delete;
    PlannedWrites& operator=(const PlannedWrites&) = delete;

private:
    EngineSystemCalls saved_;
};

using plaitwork_test::Pattern;

// The mix of tests/merge/fd_writer_mix.h, and whether Flush succeeded.
std::pair<std::string, bool> WriteMix(FdWriter& out)
{
    std::string expected = plaitwork_test::WriteMix(out);
    return {expected, out.Flush()};
}

// Reads a pipe to its end on a thread of its own.
class PipeDrain {
public:
    PipeDrain()
    {
        EXPECT_EQ(::pipe(ends_), 0);
        reader_ = std::thread([this] {
            char buffer[8192];
            ssize_t got;
            while ((got = ::read(ends_[0], buffer, sizeof buffer)) > 0) {
                received_.append(buffer, static_cast<std::size_t>(got));
                if (slow_)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    ~PipeDrain()
    {
        CloseWriteEnd();
        if (reader_.joinable())
            reader_.join();
        ::close(ends_[0]);
    }
    int writeEnd() const { return ends_[1]; }
    void set_slow() { slow_ = true; }
    void CloseWriteEnd()
    {
        if (ends_[1] >= 0)
            ::close(ends_[1]);
        ends_[1] = -1;
    }
    // Waits for the end of the data and returns all of it.
    const std::string& Received()
    {
        CloseWriteEnd();
        if (reader_.joinable())
            reader_.join();
        return received_;
    }

private:
    int ends_[2] = {-1, -1};
    std::atomic<bool> slow_{false};
    std::string received_;
    std::thread reader_;
};

TEST(WriterThread, EveryByteArrivesInOrderWhateverWriteDoes)
{
    struct Case {
        const char* name;
        WritePlan plan;
        bool slowReader;
    };
    const Case cases[] = {
        {"plain writes", {}, false},
        {"short writes of 1000 bytes", {1000, 0, 0, false}, false},
        {"every third write interrupted", {0, 3, 0, false}, false},
        {"short and interrupted, slow reader", {4093, 2, 0, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipeDrain pipe;
        if (c.slowReader)
            pipe.set_slow();
        std::pair<std::string, bool> result;
        {
            PlannedWrites writes(c.plan);
            FdWriter out(pipe.writeEnd(), nullptr, true);
            ASSERT_TRUE(out.threaded());
            result = WriteMix(out);
        }
        EXPECT_TRUE(result.second);
        EXPECT_TRUE(SameBytes(pipe.Received(), result.first));
    }
}

// The failure comes while the merge keeps handing over buffers: the merge
// learns of it at a later hand-over or at the final Flush, with the
// system's reason, and no write is tried after the failed one, so what
// reached the output is exactly what came before it.
TEST(WriterThread, AFailedWriteStopsAllWritingWithBuffersStillQueued)
{
    for (const int failAt : {1, 2, 5}) {
        SCOPED_TRACE("write " + std::to_string(failAt) + " fails");
        PipeDrain pipe;
        const std::size_t piece = FdWriter::PieceSizeFor(pipe.writeEnd());
        std::pair<std::string, bool> result;
        int error = 0;
        {
            PlannedWrites writes({0, 0, failAt, true});
            FdWriter out(pipe.writeEnd(), nullptr, true);
            ASSERT_TRUE(out.threaded());
            result = WriteMix(out);
            error = out.error();
            EXPECT_TRUE(out.failed());
        }
        EXPECT_FALSE(result.second);
        EXPECT_EQ(error, EIO);
        EXPECT_EQ(g_calls.load(), failAt);
        EXPECT_EQ(g_callsAfterFailure.load(), 0);
        const std::string& received = pipe.Received();
        // Every buffer handed over is full, and each went out in one write.
        EXPECT_EQ(received.size(), static_cast<std::size_t>(failAt - 1) * piece);
        EXPECT_EQ(result.first.compare(0, received.size(), received), 0)
            << "not the start of what was written";
    }
}

// A SIGINT, SIGTERM or SIGHUP meant for the program must reach a thread
// that runs its handler, so the writer thread blocks them; the SIGPIPE its
// own write raises must not be held back, while SIGXFSZ is, so that a
// file-size limit is a failed write and not the end of the program.
TEST(WriterThread, BlocksOutsideSignalsButNotThoseItsWritesRaise)
{
    PipeDrain pipe;
    {
        PlannedWrites writes({});
        FdWriter out(pipe.writeEnd(), nullptr, true);
        ASSERT_TRUE(out.threaded());
        WriteMix(out);
        EXPECT_GT(g_calls.load(), 0);
    }
    EXPECT_TRUE(g_signalsBlocked.load());
    EXPECT_FALSE(g_pipeSignalBlocked.load());
    EXPECT_TRUE(g_sizeSignalBlocked.load());
    // And the thread that made the writer keeps its own mask.
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGINT));
}

// The threads of this process, by id.
std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// How often a thread has gone to sleep of its own accord so far.
long VoluntarySwitches(const std::string& id)
{
    std::ifstream status("/proc/self/task/" + id + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0)
            return std::stol(line.substr(24));
    return -1;
}

// With nothing queued, the thread sleeps until the next buffer, with no
// time-out: a thread that woke every kLongestDelay (20 ms) to look would
// go to sleep about 25 times in half a second.  The next buffer handed
// over still wakes it, without a Drain.
TEST(WriterThread, SleepsWithoutATimeOutWhileNothingIsQueued)
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    const std::set<std::string> before = ThreadIds();
    {
        WriterThread thread(null, 4096, 4096);
        std::string id;
        for (const std::string& now : ThreadIds())
            if (before.count(now) == 0)
                id = now;
        ASSERT_FALSE(id.empty()) << "the writer thread was not found";
        std::memset(thread.buffer(), 'x', 100);
        thread.Hand(100);
        EXPECT_EQ(thread.Drain(), 0);
        // Long enough for it to give up waiting for more and go idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long asleep = VoluntarySwitches(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long later = VoluntarySwitches(id);
        ASSERT_GE(asleep, 0);
        EXPECT_LE(later - asleep, 3) << "the idle writer thread keeps waking up";

        thread.Hand(100);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (thread.written() < 200 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(thread.written(), 200u) << "a buffer handed over was not written";
    }
    ::close(null);
}

// The command line asks for the thread only where a write can wait on
// someone else; a regular file is written on the merge's own thread.
TEST(WriterThread, IsUsedWhereTheOutputCanWait)
{
    const plaitwork_test::TempFolder folder("plaitwork-writer");
    const std::string dir = folder.Name();
    const std::string left = dir + "/left.txt";
    {
        std::ofstream file(left, std::ios::binary);
        file << Pattern(600000) << "\n";
    }
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        WriterThreadUse use;
        bool toFifo;
        bool elsewhere;  // written on another thread than the merge's
    };
    const Case cases[] = {
        {"regular file, for outputs that wait", WriterThreadUse::ForOutputsThatWait, false, false},
        {"FIFO, for outputs that wait", WriterThreadUse::ForOutputsThatWait, true, true},
        {"regular file, always", WriterThreadUse::Always, false, true},
        {"FIFO, never", WriterThreadUse::Never, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeRequest request = plaitwork_test::Request(
            plaitwork_test::FileSide(1, 0, 0, false, left), plaitwork_test::PlainSide(),
            dir + (c.toFifo ? "/fifo" : "/out.txt"));
        std::string received;
        std::thread reader;
        if (c.toFifo) {
            reader = std::thread([&] {
                std::ifstream in(dir + "/fifo", std::ios::binary);
                std::ostringstream content;
                content << in.rdbuf();
                received = content.str();
            });
        }
        MergeOptions options;
        options.writerThread = c.use;
        MergeOutcome outcome;
        {
            PlannedWrites writes({});
            outcome = RunMerge(request, StandardStreams(), nullptr, options);
        }
        if (reader.joinable())
            reader.join();
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_EQ(g_writtenElsewhere.load(), c.elsewhere);
        if (c.toFifo) {
            // The one line, and nothing after the end of the file.
            EXPECT_EQ(received, Pattern(600000) + "\n");
        }
    }
}

}  // namespace
