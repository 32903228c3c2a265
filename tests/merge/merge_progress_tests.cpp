// RunMerge with an observer: the figures it reports and cancelling a merge
// part way, at the points where the merge does its buffer work.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::TextSide;

// The size of the buffers the engine reads and writes files through.
constexpr std::int64_t kBuffer = 256 * 1024;

// Records every report; says stop once `stopWhen` holds.  An interval of
// zero makes the merge report at every buffer, so a test can pick the
// buffer at which it cancels.
class RecordingObserver : public MergeObserver {
public:
    explicit RecordingObserver(std::function<bool(const MergeProgress&)> stopWhen = nullptr,
                               std::chrono::milliseconds interval = std::chrono::milliseconds(0))
        : stopWhen_(std::move(stopWhen)), interval_(interval)
    {}

    bool OnMergeProgress(const MergeProgress& progress) override
    {
        if (stopped_)
            ++callsAfterStop_;
        reports_.push_back(progress);
        stopped_ = stopped_ || (stopWhen_ && stopWhen_(progress));
        return !stopped_;
    }

    std::chrono::milliseconds ProgressInterval() const override { return interval_; }

    const std::vector<MergeProgress>& reports() const { return reports_; }
    int callsAfterStop() const { return callsAfterStop_; }

private:
    std::function<bool(const MergeProgress&)> stopWhen_;
    std::chrono::milliseconds interval_;
    std::vector<MergeProgress> reports_;
    bool stopped_ = false;
    int callsAfterStop_ = 0;
};

class MergeProgressTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

    std::optional<std::string> ReadFile(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    plaitwork_test::TempFolder folder_{"plaitwork-progress"};
    const fs::path dir_ = folder_.Path();
};

// Lines of 1 to 80 characters, about `bytes` long in all.
std::string Lines(std::size_t bytes, char letter)
{
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += std::string(1 + i * 37 % 80, letter) + "\n";
    return text;
}

// Writes all of `text` to a FIFO, as far as its reader takes it.
void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put <= 0)
            return;
        done += static_cast<std::size_t>(put);
    }
}

void ExpectGrowingFigures(const std::vector<MergeProgress>& reports)
{
    for (std::size_t i = 1; i < reports.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i));
        EXPECT_GE(reports[i].bytesRead, reports[i - 1].bytesRead);
        EXPECT_GE(reports[i].bytesWritten, reports[i - 1].bytesWritten);
        EXPECT_GE(reports[i].linesWritten, reports[i - 1].linesWritten);
        EXPECT_EQ(reports[i].totalBytes, reports[i - 1].totalBytes);
    }
}

// ---- figures --------------------------------------------------------------------

// Contents are made when a test runs, not when the tests are listed.
using Content = std::function<std::string()>;

struct FiguresCase {
    const char* name;
    Content left;   // content of left.txt; null: the left side is header/footer
    Content right;  // the same for right.txt
    int leftHeaderSkip;
};

void PrintTo(const FiguresCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeProgressFigures : public MergeProgressTest,
                             public ::testing::WithParamInterface<FiguresCase> {};

TEST_P(MergeProgressFigures, GrowAndAddUpToTheInputsAndTheOutput)
{
    const FiguresCase& c = GetParam();
    SideRequest left = TextSide("<", true, ">", true);
    SideRequest right = TextSide("[", false, "]", true);
    const std::string leftText = c.left ? c.left() : std::string();
    const std::string rightText = c.right ? c.right() : std::string();
    if (c.left) {
        WriteFile("left.txt", leftText);
        left = FileSide(1, 0, c.leftHeaderSkip, false, Path("left.txt"));
    }
    if (c.right) {
        WriteFile("right.txt", rightText);
        right = FileSide(1, 0, 0, false, Path("right.txt"));
    }
    // With the writer thread the output is counted as it is handed over,
    // and the figures must add up the same.
    for (const bool writerThread : {false, true}) {
        SCOPED_TRACE(writerThread ? "with the writer thread" : "without the writer thread");
        MergeOptions options;
        options.writerThread = writerThread ? WriterThreadUse::Always : WriterThreadUse::Never;
        RecordingObserver observer;

        const MergeOutcome outcome =
            RunMerge(Request(left, right, Path("out.txt")), StandardStreams(), &observer, options);

        ASSERT_EQ(outcome.status, MergeStatus::Merged);
        const std::vector<MergeProgress>& reports = observer.reports();
        ASSERT_FALSE(reports.empty());
        ExpectGrowingFigures(reports);
        const auto inputBytes = static_cast<std::int64_t>(leftText.size() + rightText.size());
        const MergeProgress& last = reports.back();
        EXPECT_EQ(last.totalBytes, inputBytes);
        EXPECT_EQ(last.bytesRead, inputBytes);
        EXPECT_EQ(last.bytesWritten,
                  static_cast<std::int64_t>(ReadFile("out.txt").value_or("").size()));
        EXPECT_EQ(last.linesWritten, outcome.linesWritten);
        // One report at least per buffer read.
        EXPECT_GE(static_cast<std::int64_t>(reports.size()), inputBytes / kBuffer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MergeProgressFigures,
    ::testing::Values(
        // Both inputs end in the same cycle, so both are read to their end.
        FiguresCase{"TwoFiles", [] { return Lines(3 << 20, 'l'); },
                    [] { return Lines(3 << 20, 'r'); }, 0},
        FiguresCase{"LeftFileWrapped", [] { return Lines(2 << 20, 'l'); }, nullptr, 0},
        FiguresCase{"RightFileWrapped", nullptr, [] { return Lines(1 << 20, 'r'); }, 0},
        FiguresCase{"EverythingSkipped", [] { return Lines(1 << 20, 'l'); }, nullptr, 1 << 30}),
    plaitwork_test::CaseName<FiguresCase>);

TEST_F(MergeProgressTest, TotalIsUnknownWhenAnInputIsAPipe)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::string sent = Lines(1 << 20, 'p');
    std::thread writer([&] {
        const int fd = ::open(Path("fifo").c_str(), O_WRONLY);
        if (fd < 0)
            return;
        WriteAll(fd, sent);
        ::close(fd);
    });
    RecordingObserver observer;
    const MergeRequest request = Request(TextSide("<", true, ">", true),
                                         FileSide(1, 0, 0, false, Path("fifo")), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request, StandardStreams(), &observer);
    writer.join();

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    ASSERT_FALSE(observer.reports().empty());
    for (const MergeProgress& report : observer.reports())
        EXPECT_EQ(report.totalBytes, -1);
    ExpectGrowingFigures(observer.reports());
    EXPECT_EQ(observer.reports().back().bytesRead, static_cast<std::int64_t>(sent.size()));
}

TEST_F(MergeProgressTest, WithoutAnObserverTheOutputIsTheSame)
{
    WriteFile("left.txt", Lines(1 << 20, 'l'));
    WriteFile("right.txt", Lines(700 << 10, 'r'));
    const SideRequest left = FileSide(2, 1, 3, false, Path("left.txt"));
    const SideRequest right = FileSide(3, 0, 0, true, Path("right.txt"));
    RecordingObserver observer;

    const MergeOutcome watched =
        RunMerge(Request(left, right, Path("watched.txt")), StandardStreams(), &observer);
    const MergeOutcome plain = RunMerge(Request(left, right, Path("plain.txt")));

    EXPECT_EQ(watched.status, MergeStatus::Merged);
    EXPECT_EQ(plain.status, MergeStatus::Merged);
    EXPECT_EQ(watched.linesWritten, plain.linesWritten);
    EXPECT_TRUE(ReadFile("watched.txt") == ReadFile("plain.txt"));
}

// ---- cancelling -----------------------------------------------------------------

struct CancelCase {
    const char* name;
    Content content;  // of left.txt, wrapped in an empty header and footer
    int include;
    std::function<bool(const MergeProgress&)> stopWhen;
    std::int64_t linesWritten;  // what the merge counted up to the cancel
    // left.txt merged with itself (one line a block on the right), the
    // shorter padded: the left's block is padded to its count.
    bool padded = false;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class MergeProgressCancel : public MergeProgressTest,
                            public ::testing::WithParamInterface<CancelCase> {
protected:
    // With the writer thread, buffers are counted as they are handed to
    // it, so a cancel takes effect at the same points.
    MergeOutcome RunCancelled(RecordingObserver& observer, bool writerThread)
    {
        const CancelCase& c = GetParam();
        const MergeRequest request =
            c.padded ? plaitwork_test::Padded(
                Request(FileSide(c.include, 0, 0, false, Path("left.txt")),
                        FileSide(1, 0, 0, false, Path("left.txt")), Path("out.txt")))
                     : Request(FileSide(c.include, 0, 0, false, Path("left.txt")), PlainSide(),
                               Path("out.txt"));
        MergeOptions options;
        options.writerThread = writerThread ? WriterThreadUse::Always : WriterThreadUse::Never;
        return RunMerge(request, StandardStreams(), &observer, options);
    }

    void ExpectStoppedAtOnce(const MergeOutcome& outcome, const RecordingObserver& observer)
    {
        EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
        EXPECT_EQ(outcome.linesWritten, GetParam().linesWritten);
        EXPECT_EQ(observer.callsAfterStop(), 0);
    }
};

TEST_P(MergeProgressCancel, StopsTheMergeWhereTheObserverSaidStop)
{
    const std::string content = GetParam().content();
    WriteFile("left.txt", content);
    for (const bool writerThread : {false, true}) {
        SCOPED_TRACE(writerThread ? "with the writer thread" : "without the writer thread");
        RecordingObserver observer(GetParam().stopWhen);

        const MergeOutcome outcome = RunCancelled(observer, writerThread);

        ExpectStoppedAtOnce(outcome, observer);
        EXPECT_EQ(ReadFile("left.txt"), content);
    }
}

// A cancelled merge is a failed one: no output file appears, an existing
// one keeps its bytes, and nothing else is left in its directory.
TEST_P(MergeProgressCancel, LeavesTheOutputAsItWas)
{
    WriteFile("left.txt", GetParam().content());
    for (const bool writerThread : {false, true}) {
        SCOPED_TRACE(writerThread ? "with the writer thread" : "without the writer thread");
        std::error_code ignored;
        fs::remove(Path("out.txt"), ignored);
        {
            RecordingObserver observer(GetParam().stopWhen);
            const MergeOutcome outcome = RunCancelled(observer, writerThread);
            ExpectStoppedAtOnce(outcome, observer);
            EXPECT_EQ(outcome.output, OutputEffect::NotCreated);
            EXPECT_EQ(Entries(), (std::set<std::string>{"left.txt"}));
        }
        WriteFile("out.txt", "keep me\n");
        {
            RecordingObserver observer(GetParam().stopWhen);
            const MergeOutcome outcome = RunCancelled(observer, writerThread);
            ExpectStoppedAtOnce(outcome, observer);
            EXPECT_EQ(outcome.output, OutputEffect::Unchanged);
            EXPECT_EQ(ReadFile("out.txt"), "keep me\n");
            EXPECT_EQ(Entries(), (std::set<std::string>{"left.txt", "out.txt"}));
        }
    }
}

// 64-byte lines: every buffer of the input ends exactly at a line end.
std::string LinesOf64Bytes(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += std::string(63, static_cast<char>('a' + i % 26)) + "\n";
    return text;
}

// Where a cancel takes effect, and so how far the merge counted:
// - at a buffer boundary, the second buffer is dropped: the 4096 lines of
//   the first, and no cycle after them, since the (cancelled) input has no
//   byte left;
// - in a long line, the line is cut where its second buffer would begin and
//   ends the input, so the merge counts that one line;
// - while the output is flushed, after every line has been counted;
// - in the bulk padding, which counts the whole block at once.
INSTANTIATE_TEST_SUITE_P(
    Points, MergeProgressCancel,
    ::testing::Values(
        CancelCase{"AtABufferBoundary", [] { return LinesOf64Bytes(4 * kBuffer / 64); }, 1,
                   [](const MergeProgress& p) { return p.bytesRead > kBuffer; }, kBuffer / 64},
        CancelCase{"InTheMiddleOfALongLine",
                   [] { return std::string(3 * kBuffer, 'w') + "\nend\n"; }, 1,
                   [](const MergeProgress& p) { return p.bytesRead >= 2 * kBuffer; }, 1},
        CancelCase{"WhileFlushingTheOutput", [] { return LinesOf64Bytes(4 * kBuffer / 64); }, 1,
                   [](const MergeProgress& p) { return p.bytesWritten >= 4 * kBuffer; },
                   4 * kBuffer / 64},
        // The include count clamped from 99999999999: 2 GiB of empty lines.
        CancelCase{"DuringBulkPadding", [] { return std::string("one\ntwo\nthree\n"); }, 2147483647,
                   [](const MergeProgress& p) { return p.bytesWritten >= 4 * kBuffer; }, 2147483647,
                   true}),
    plaitwork_test::CaseName<CancelCase>);

// The last report comes after the merge, before the output is in place:
// saying stop there still cancels.  Whatever the timing, the first report
// says stop.
TEST_F(MergeProgressTest, StopAtTheLastReportCancelsToo)
{
    WriteFile("left.txt", "a\nb\n");
    RecordingObserver observer([](const MergeProgress&) { return true; },
                               std::chrono::milliseconds(50));
    const MergeRequest request = Request(FileSide(1, 0, 0, false, Path("left.txt")),
                                         TextSide("<", true, ">", true), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request, StandardStreams(), &observer);

    EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
    EXPECT_EQ(observer.reports().size(), 1u);
    EXPECT_EQ(observer.reports().back().linesWritten, 6);
    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    EXPECT_EQ(shown.message, "The merge was cancelled.  No output file was created.");
    EXPECT_EQ(shown.caption, Path("out.txt"));
    EXPECT_EQ(Entries(), (std::set<std::string>{"left.txt"}));
}

// An observer that asks to stop from another thread, as the dialog's
// Cancel does while the merge waits on an input that sends nothing.
class CancelFlagObserver : public MergeObserver {
public:
    bool OnMergeProgress(const MergeProgress&) override { return !cancel.load(); }
    bool CancelRequested() const override { return cancel.load(); }

    std::atomic<bool> cancel{false};
};

// A FIFO whose writer stalls after `before` bytes, until the test lets it
// go; the merge must stop on a cancel in that silence.
struct StalledFifoCase {
    const char* name;
    std::size_t before;
};

class StalledInputTest : public MergeProgressTest,
                         public ::testing::WithParamInterface<StalledFifoCase> {};

TEST_P(StalledInputTest, CancelEndsTheWaitOnASilentInput)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    WriteFile("out.txt", "keep me\n");
    const std::string sent = Lines(GetParam().before, 'p');
    std::atomic<bool> release{false};
    std::thread writer([&] {
        const int fd = ::open(Path("fifo").c_str(), O_WRONLY);
        if (fd < 0)
            return;
        WriteAll(fd, sent);
        // Silent, with the FIFO held open, until the test ends it (or 20 s pass).
        for (int i = 0; i < 2000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    });
    CancelFlagObserver observer;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        observer.cancel = true;
    });
    const MergeRequest request = Request(FileSide(1, 0, 0, false, Path("fifo")),
                                         TextSide("<", true, ">", true), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request, StandardStreams(), &observer);
    // Read before the writer is let go: a merge that waited for the end of
    // the input would have seen release first.
    const bool endedBeforeRelease = !release;
    release = true;
    canceller.join();
    writer.join();

    EXPECT_TRUE(endedBeforeRelease);
    EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
    EXPECT_EQ(ReadFile("out.txt"), "keep me\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"fifo", "out.txt"}));
}

// Records the reports for another thread to read, and cancels when told;
// reports at the interval the dialog's progress window uses.
class WatchedObserver : public MergeObserver {
public:
    bool OnMergeProgress(const MergeProgress& progress) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = progress;
        return !cancel.load();
    }
    bool CancelRequested() const override { return cancel.load(); }

    std::optional<MergeProgress> Latest()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }

    std::atomic<bool> cancel{false};

private:
    std::mutex mutex_;
    std::optional<MergeProgress> latest_;
};

// A producer that sends a few bytes and falls silent: what was read must
// be reported while the merge waits, not only with a later read.  Each
// case sends its bytes and holds the FIFO open; the wait for the report
// is a liveness bound, generous for a busy machine.
class StalledFiguresTest : public StalledInputTest {};

TEST_P(StalledFiguresTest, WhatWasReadIsReportedDuringTheSilence)
{
    const std::size_t before = GetParam().before;
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // One line, then silence.
    const std::string sent = std::string(before - 1, 'p') + "\n";
    std::atomic<bool> release{false};
    std::thread writer([&] {
        const int fd = ::open(Path("fifo").c_str(), O_WRONLY);
        if (fd < 0)
            return;
        WriteAll(fd, sent);
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    });
    WatchedObserver observer;
    const MergeRequest request = Request(FileSide(1, 0, 0, false, Path("fifo")),
                                         TextSide("<", true, ">", true), Path("out.txt"));
    MergeOutcome outcome;
    std::thread merge([&] { outcome = RunMerge(request, StandardStreams(), &observer); });

    std::optional<MergeProgress> seen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        seen = observer.Latest();
        if (seen && seen->bytesRead == static_cast<std::int64_t>(sent.size()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool stillSilent = !release;
    observer.cancel = true;
    merge.join();
    release = true;
    writer.join();

    EXPECT_TRUE(stillSilent);
    ASSERT_TRUE(seen) << "no report while the input was silent";
    EXPECT_EQ(seen->bytesRead, static_cast<std::int64_t>(sent.size()));
    EXPECT_EQ(seen->totalBytes, -1);
    EXPECT_EQ(outcome.status, MergeStatus::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Stalls, StalledInputTest,
                         ::testing::Values(StalledFifoCase{"BeforeTheFirstByte", 0},
                                           StalledFifoCase{"AfterSeventyBytes", 70},
                                           StalledFifoCase{"AfterAFewBuffers", 3 << 20}),
                         plaitwork_test::CaseName<StalledFifoCase>);

INSTANTIATE_TEST_SUITE_P(Stalls, StalledFiguresTest,
                         ::testing::Values(StalledFifoCase{"AfterSeventyBytes", 70},
                                           StalledFifoCase{"AfterAFewBuffers", 3 << 20}),
                         plaitwork_test::CaseName<StalledFifoCase>);

}  // namespace
