// Opening a file when a signal interrupts the call: the open is tried
// again, never reported as a failure (replace/open_retrying.h), both for a
// plain open() that waits and for the merge's output, which is created
// through openat().
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "replace/open_retrying.h"
#include "replace/system_calls.h"
#include "tests/merge/output_folder.h"

namespace plaitwork_test {
namespace {

std::atomic<int> g_signalsSeen{0};

void CountSignal(int)
{
    g_signalsSeen.fetch_add(1);
}

// A handler without SA_RESTART, so that a signal arriving while open()
// waits ends that open() with EINTR, as a signal the program handles does.
class InterruptingSignal {
public:
    InterruptingSignal()
    {
        struct sigaction action = {};
        action.sa_handler = CountSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &saved_);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &saved_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction saved_;
};

using OpenRetryingTest = OutputFolderTest;

TEST_F(OpenRetryingTest, AnOpenThatWaitsOutlastsSignals)
{
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const InterruptingSignal handler;
    g_signalsSeen = 0;
    std::atomic<bool> returned{false};
    int reader = -1;
    int readerError = 0;
    // Opening a FIFO for reading waits for a writer: signals meet it there.
    std::thread opening([&] {
        reader = OpenRetryingOnInterrupt(Path("fifo").c_str(), O_RDONLY | O_CLOEXEC);
        readerError = reader < 0 ? errno : 0;
        returned = true;
    });
    for (int sent = 0; sent < 500 && g_signalsSeen < 5 && !returned; ++sent) {
        ::pthread_kill(opening.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A writer that never waits, until the reader is there or has given up.
    int writer = -1;
    while (writer < 0 && !returned) {
        writer = ::open(Path("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    opening.join();
    EXPECT_GE(g_signalsSeen.load(), 1);
    EXPECT_GE(reader, 0) << "the open failed with " << readerError;
    if (reader >= 0)
        ::close(reader);
    if (writer >= 0)
        ::close(writer);
}

TEST_F(OpenRetryingTest, AFailureThatIsNoInterruptionIsReportedAtOnce)
{
    errno = 0;
    EXPECT_EQ(OpenRetryingOnInterrupt(Path("missing").c_str(), O_RDONLY | O_CLOEXEC), -1);
    EXPECT_EQ(errno, ENOENT);
}

// openat() as the system's, interrupted the first g_interruptions times.
int g_interruptions = 0;
int g_openatCalls = 0;

int InterruptedOpenAt(int folder, const char* name, int flags, mode_t mode)
{
    ++g_openatCalls;
    if (g_openatCalls <= g_interruptions) {
        errno = EINTR;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

TEST_F(OpenRetryingTest, TheMergesOutputIsCreatedThoughItsOpenIsInterrupted)
{
    for (const int interruptions : {0, 1, 5}) {
        SCOPED_TRACE("interrupted " + std::to_string(interruptions) + " times");
        Write("in.txt", "a\nb\n");
        Write("out.txt", "old\n");
        g_interruptions = interruptions;
        g_openatCalls = 0;
        MergeOutcome outcome;
        {
            const EngineSystemCalls saved = SystemCalls();
            SystemCalls().openat = InterruptedOpenAt;
            outcome = RunMerge(LeftInto(Path("in.txt"), Path("out.txt")));
            SystemCalls() = saved;
        }
        EXPECT_EQ(outcome.status, MergeStatus::Merged) << outcome.systemError;
        EXPECT_EQ(Read("out.txt"), "a\nb\n");
        EXPECT_GT(g_openatCalls, interruptions);
    }
}

}  // namespace
}  // namespace plaitwork_test
