// When RunMerge flushes its output to the disk: a new file that replaces an
// existing output is flushed, whole, before it takes the output's name, and
// a flush that fails keeps the old output and says so; an output that
// replaces nothing, or is written in place, is not flushed.  The flush is
// watched through the engine's fsync (replace/system_calls.h).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "merge/merge_observer.h"
#include "replace/system_calls.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/output_folder.h"
#include "tests/named_case.h"

namespace {

namespace fs = std::filesystem;
using plaitwork_test::LeftInto;
using plaitwork_test::Lines;
using plaitwork_test::SameBytes;

// What the watched calls do, and what they saw at each fsync.
struct FlushWatch {
    int error = 0;                // what fsync fails with
    int failures = 0;             // for how many calls
    bool noUnnamedFiles = false;  // O_TMPFILE is refused: the new file has a hidden name
    std::string outputPath;       // the merge's output, read at each fsync
    int calls = 0;
    off_t flushedSize = -1;  // the size of the file flushed, at the last fsync
    ino_t flushedInode = 0;
    std::optional<std::string> outputThen;  // the output's bytes at the first fsync
    bool cancelAtFlush = false;             // the user cancels while the disk takes the merge
    bool cancelAtClose = false;             // ... while the new file is closed, after all
    bool cancelled = false;
};
FlushWatch g_watch;

std::optional<std::string> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int WatchedFsync(int fd)
{
    ++g_watch.calls;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        g_watch.flushedSize = info.st_size;
        g_watch.flushedInode = info.st_ino;
    }
    if (g_watch.calls == 1)
        g_watch.outputThen = ReadAll(g_watch.outputPath);
    if (g_watch.cancelAtFlush)
        g_watch.cancelled = true;
    if (g_watch.calls <= g_watch.failures) {
        errno = g_watch.error;
        return -1;
    }
    return ::fsync(fd);
}

int WatchedClose(int fd)
{
    if (g_watch.cancelAtClose)
        g_watch.cancelled = true;
    return ::close(fd);
}

int WatchedOpenAt(int folder, const char* name, int flags, mode_t mode)
{
    if (g_watch.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

class OutputFlushTest : public plaitwork_test::OutputFolderTest {
protected:
    void SetUp() override
    {
        OutputFolderTest::SetUp();
        g_watch = FlushWatch();
        g_watch.outputPath = Path("out.txt");
        saved_ = SystemCalls();
        SystemCalls().fsync = WatchedFsync;
        SystemCalls().openat = WatchedOpenAt;
        SystemCalls().close = WatchedClose;
        // Larger than the engine's buffers, so that the writes come in pieces.
        Write("in.txt", Lines("in ", 600 * 1024));
        merged_ = Read("in.txt").value_or("");
    }
    void TearDown() override
    {
        SystemCalls() = saved_;
        OutputFolderTest::TearDown();
    }

    ino_t InodeOf(const std::string& name) const
    {
        struct stat info;
        return ::stat(Path(name).c_str(), &info) == 0 ? info.st_ino : 0;
    }

    EngineSystemCalls saved_;
    std::string merged_;
};

// The new file is flushed once, with every byte of the merge in it, while
// the output still holds its old bytes: before the rename, and after the
// last write, also when the writer thread writes.  With the new file
// unnamed and with it under a hidden name.
TEST_F(OutputFlushTest, NewFileThatReplacesTheOutputIsFlushedWholeBeforeTheRename)
{
    for (const bool named : {false, true}) {
        for (const bool writerThread : {false, true}) {
            SCOPED_TRACE(std::string(named ? "hidden name" : "unnamed")
                         + (writerThread ? ", writer thread" : ""));
            Write("out.txt", "old\n");
            const ino_t old = InodeOf("out.txt");
            g_watch.calls = 0;
            g_watch.outputThen.reset();
            g_watch.noUnnamedFiles = named;
            MergeOptions options;
            options.writerThread = writerThread ? WriterThreadUse::Always : WriterThreadUse::Never;

            const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("out.txt")),
                                                  StandardStreams(), nullptr, options);

            EXPECT_EQ(outcome.status, MergeStatus::Merged);
            EXPECT_EQ(g_watch.calls, 1);
            EXPECT_EQ(g_watch.outputThen, "old\n") << "flushed after the rename";
            EXPECT_EQ(g_watch.flushedSize, static_cast<off_t>(merged_.size()));
            EXPECT_NE(g_watch.flushedInode, old) << "the old output was flushed";
            EXPECT_EQ(g_watch.flushedInode, InodeOf("out.txt")) << "another file was flushed";
            EXPECT_TRUE(SameBytes(Read("out.txt").value_or(""), merged_));
            EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
        }
    }
}

// The dialog's Cancel, pressed while the disk takes a large merge, still
// keeps the old output: the flush comes before the observer's last word.
class CancelFlagObserver : public MergeObserver {
public:
    bool OnMergeProgress(const MergeProgress&) override { return !g_watch.cancelled; }
    bool CancelRequested() const override { return g_watch.cancelled; }
};

TEST_F(OutputFlushTest, CancelWhileTheMergeIsFlushedKeepsTheOldOutput)
{
    Write("out.txt", "keep me\n");
    g_watch.cancelAtFlush = true;
    CancelFlagObserver observer;
    const MergeRequest request = LeftInto(Path("in.txt"), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request, StandardStreams(), &observer);

    EXPECT_EQ(g_watch.calls, 1);
    EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
    EXPECT_EQ(DescribeOutcome(request, outcome).message,
              "The merge was cancelled.  The output file is unchanged.");
    EXPECT_EQ(Read("out.txt"), "keep me\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
}

// A cancel after the last report, while the new file is closed (a network
// file system may take long there), still keeps the old output: the
// engine asks once more right before the rename.  The new file has its
// hidden name by then, unless the file system refuses unnamed files, and
// it goes too.  Also for an output that did not exist: none is made.
TEST_F(OutputFlushTest, CancelAfterTheLastReportKeepsTheOldOutput)
{
    for (const bool named : {false, true}) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(named ? "hidden name" : "unnamed")
                         + (existed ? ", replacing" : ", new output"));
            fs::remove(Path("out.txt"));
            if (existed)
                Write("out.txt", "keep me\n");
            g_watch.noUnnamedFiles = named;
            g_watch.cancelAtClose = true;
            g_watch.cancelled = false;
            CancelFlagObserver observer;
            const MergeRequest request = LeftInto(Path("in.txt"), Path("out.txt"));

            const MergeOutcome outcome = RunMerge(request, StandardStreams(), &observer);

            EXPECT_TRUE(g_watch.cancelled) << "the new file was never closed";
            EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
            if (existed) {
                EXPECT_EQ(outcome.output, OutputEffect::Unchanged);
                EXPECT_EQ(Read("out.txt"), "keep me\n");
                EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
            } else {
                EXPECT_EQ(outcome.output, OutputEffect::NotCreated);
                EXPECT_EQ(Names(), (std::set<std::string>{"in.txt"}));
            }
        }
    }
}

// Nothing is replaced: a new output, or one made where a link points to no
// file yet; written in place: an output with two hard links.  None of them
// waits for the disk.
TEST_F(OutputFlushTest, OutputThatReplacesNothingIsNotFlushed)
{
    struct Row {
        const char* name;
        const char* output;
    };
    fs::create_symlink("later.txt", Path("dangling.txt"));
    Write("twice.txt", "old\n");
    fs::create_hard_link(Path("twice.txt"), Path("twin.txt"));
    for (const Row row :
         {Row{"new file", "new.txt"}, Row{"through a dangling link", "dangling.txt"},
          Row{"two hard links, in place", "twice.txt"}}) {
        SCOPED_TRACE(row.name);
        g_watch.calls = 0;
        const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path(row.output)));
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_EQ(g_watch.calls, 0);
        EXPECT_TRUE(SameBytes(Read(row.output).value_or(""), merged_));
    }
}

// A flush that fails drops the new file and keeps the old output whole:
// the disk could not take the merge (an I/O error, a full disk found when
// the data was written back, a quota).  An interrupted flush is made again;
// a file system that cannot flush at all (EINVAL, not supported) has
// nothing to flush, and the merge goes on.
struct FlushCase {
    const char* name;
    int error;
    int failures;
    MergeStatus status;
    int calls;
};

void PrintTo(const FlushCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlushFailureTable : public OutputFlushTest,
                          public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushFailureTable, KeepsTheOldOutputAndSaysSoOrGoesOn)
{
    const FlushCase& c = GetParam();
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "hidden name" : "unnamed");
        Write("out.txt", "keep me\n");
        g_watch.calls = 0;
        g_watch.error = c.error;
        g_watch.failures = c.failures;
        g_watch.noUnnamedFiles = named;
        const MergeRequest request = LeftInto(Path("in.txt"), Path("out.txt"));

        const MergeOutcome outcome = RunMerge(request);

        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(g_watch.calls, c.calls);
        if (c.status == MergeStatus::Merged) {
            EXPECT_EQ(outcome.output, OutputEffect::Written);
            EXPECT_TRUE(SameBytes(Read("out.txt").value_or(""), merged_));
        } else {
            EXPECT_EQ(outcome.systemError, c.error);
            EXPECT_EQ(outcome.output, OutputEffect::Unchanged);
            EXPECT_EQ(DescribeOutcome(request, outcome, SystemReason::Appended).message,
                      std::string("Couldn't write the output file: ") + std::strerror(c.error)
                          + ".  The output file is unchanged.");
            EXPECT_EQ(Read("out.txt"), "keep me\n");
        }
        EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flush, FlushFailureTable,
    ::testing::Values(FlushCase{"IoError", EIO, 1, MergeStatus::OutputWriteFailed, 1},
                      FlushCase{"FullDisk", ENOSPC, 1, MergeStatus::OutputWriteFailed, 1},
                      FlushCase{"QuotaReached", EDQUOT, 1, MergeStatus::OutputWriteFailed, 1},
                      FlushCase{"Interrupted", EINTR, 2, MergeStatus::Merged, 3},
                      FlushCase{"CannotFlushHere", EINVAL, 1, MergeStatus::Merged, 1},
                      FlushCase{"NotSupported", EOPNOTSUPP, 1, MergeStatus::Merged, 1}),
    plaitwork_test::CaseName<FlushCase>);

}  // namespace
