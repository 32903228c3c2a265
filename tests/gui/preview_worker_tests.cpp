// The preview's thread on its own (PreviewWorker): a result already
// computed, its event not yet handled, is never shown once a newer request
// or Drop() has superseded it, and a superseded preview stops reading.  The
// events are held, not handled, until the test hands them on, and the
// engine's read call is swapped for one that can be held, so that a newer
// request is kept from finishing while the test asks for a result.  And
// the Preview window closed while its read is held, as on a file system
// that has stopped answering: the window goes at once, the dialog keeps
// answering, and the result that comes later is dropped.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/event.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "dialog/off_gui_thread.h"
#include "dialog/preview_window.h"
#include "dialog/preview_worker.h"
#include "merge/merge_preview.h"
#include "replace/system_calls.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/read_gate.h"
#include "tests/gui/window_manager_close.h"
#include "tests/named_case.h"

using namespace plaitwork_test;

namespace {

constexpr std::size_t kLineLimit = 10;

// The owner of a worker that holds the events queued to it until the test
// hands them on: a computed result waits as it does while the GUI thread
// is busy.
class HeldEvents : public wxEvtHandler {
public:
    ~HeldEvents() override
    {
        for (wxEvent* event : m_held)
            delete event;
    }

    void QueueEvent(wxEvent* event) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held.push_back(event);
            ++m_count;
        }
        m_queued.notify_all();
    }

    // Waits until `count` events have been queued in all; false after ten
    // seconds without them (the worker is stuck).
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_queued.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }

    // Handles the events held so far, as the event loop would.
    void HandOn()
    {
        std::vector<wxEvent*> held;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            held.swap(m_held);
        }
        for (wxEvent* event : held) {
            ProcessEvent(*event);
            delete event;
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::vector<wxEvent*> m_held;  // guarded
    int m_count = 0;               // guarded
};

// The outcomes a worker showed, in order.
struct ShownOutcomes {
    std::vector<PreviewWorker::Outcome> outcomes;
    PreviewWorker::Show Recorder()
    {
        return [this](const PreviewWorker::Outcome& outcome) { outcomes.push_back(outcome); };
    }
};

// Hands the held events on until one outcome has been shown; false after
// ten seconds without one.
bool HandOnUntilShown(HeldEvents& events, const ShownOutcomes& shown)
{
    for (int waited = 0; waited < 10000 && shown.outcomes.empty(); waited += 10) {
        events.HandOn();
        if (shown.outcomes.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !shown.outcomes.empty();
}

MergeRequest LeftFile(const wxString& path)
{
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = path.utf8_string();
    return request;
}

enum class Supersede { ByDrop, ByANewerRequest };

struct SupersedeCase : NamedCase<SupersedeCase> {
    Supersede how;
};

class PreviewWorkerTest : public ::testing::TestWithParam<SupersedeCase> {};

TEST_P(PreviewWorkerTest, AComputedResultIsNotShownOnceSuperseded)
{
    TempDir files;
    const MergeRequest first = LeftFile(files.WriteFile("first.txt", "first\n"));
    const MergeRequest second = LeftFile(files.WriteFile("second.txt", "second\n"));
    ReadGate gate;
    HeldEvents events;
    ShownOutcomes shown;
    PreviewWorker worker(&events, kLineLimit, shown.Recorder());
    OpenOnExit opener{gate};

    worker.Request(first);
    ASSERT_TRUE(events.WaitFor(1)) << "the first result was not computed";
    // The first result is computed and its event waits.  Now it is
    // superseded, and the newest request cannot finish while the gate is
    // shut.
    gate.Shut();
    if (GetParam().how == Supersede::ByDrop)
        worker.Drop();
    else
        worker.Request(second);
    events.HandOn();
    EXPECT_TRUE(shown.outcomes.empty()) << "the superseded first result was shown";
    EXPECT_EQ(worker.Delivered(), 0u);

    // The newest request is answered once its read goes on.
    if (GetParam().how == Supersede::ByDrop)
        worker.Request(second);
    gate.Open();
    ASSERT_TRUE(HandOnUntilShown(events, shown)) << "the second result was not shown";
    ASSERT_EQ(shown.outcomes.size(), 1u);
    const PreviewWorker::Outcome& taken = shown.outcomes.front();
    EXPECT_EQ(taken.failure, "");
    EXPECT_EQ(taken.result.Bytes(), PreviewMerge(second, kLineLimit).Bytes());
    EXPECT_EQ(taken.result.Bytes().rfind("second\n", 0), 0u);
    EXPECT_EQ(worker.Delivered(), 1u);
    EXPECT_FALSE(worker.Busy());
}

INSTANTIATE_TEST_SUITE_P(Table, PreviewWorkerTest,
                         ::testing::Values(SupersedeCase{{"Drop"}, Supersede::ByDrop},
                                           SupersedeCase{{"NewerRequest"},
                                                         Supersede::ByANewerRequest}),
                         CaseName<SupersedeCase>);

// What the preview's read throws, for ThrowingRead.
enum class Thrown { OutOfMemory, AnErrorWithoutText, AnErrorWithText };
std::atomic<Thrown> thrownByRead{Thrown::OutOfMemory};

ssize_t ThrowingRead(int, void*, std::size_t)
{
    switch (thrownByRead.load()) {
    case Thrown::OutOfMemory:
        throw std::bad_alloc();
    case Thrown::AnErrorWithoutText:
        throw std::runtime_error("");
    case Thrown::AnErrorWithText:
        break;
    }
    throw std::runtime_error("the test's failure");
}

struct PreviewFailureCase : NamedCase<PreviewFailureCase> {
    Thrown thrown;
    const char* failure;
};

class PreviewFailureTest : public ::testing::TestWithParam<PreviewFailureCase> {};

// An exception in the preview's work is said, never shown as a preview:
// not even one whose own text is empty.
TEST_P(PreviewFailureTest, AnExceptionInThePreviewIsItsFailure)
{
    TempDir files;
    HeldEvents events;
    ShownOutcomes shown;
    PreviewWorker worker(&events, kLineLimit, shown.Recorder());
    const MergeRequest request = LeftFile(files.WriteFile("in.txt", "a\nb\n"));

    const auto saved = SystemCalls().read;
    thrownByRead = GetParam().thrown;
    SystemCalls().read = ThrowingRead;
    worker.Request(request);
    const bool came = HandOnUntilShown(events, shown);
    SystemCalls().read = saved;

    ASSERT_TRUE(came) << "the preview's outcome never came";
    ASSERT_EQ(shown.outcomes.size(), 1u);
    EXPECT_EQ(shown.outcomes.front().failure, GetParam().failure);
    EXPECT_EQ(shown.outcomes.front().result.Bytes(), "");
    EXPECT_FALSE(worker.Busy());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreviewFailureTest,
    ::testing::Values(
        PreviewFailureCase{{"OutOfMemory"}, Thrown::OutOfMemory, "out of memory"},
        PreviewFailureCase{{"AnErrorWithoutText"}, Thrown::AnErrorWithoutText, "unknown error"},
        PreviewFailureCase{{"AnErrorWithText"}, Thrown::AnErrorWithText, "the test's failure"}),
    CaseName<PreviewFailureCase>);

// A preview that a newer request has superseded stops reading: one that
// skips every line of a large file would otherwise read all of it for a
// result never shown, and hold up the newer one meanwhile.
TEST(PreviewWorkerStopTest, ASupersededPreviewStopsReadingItsFile)
{
    TempDir files;
    // 16 MiB of short lines, 64 of the reader's buffers, all skipped.
    std::string lines;
    for (int i = 0; i < 8 * 1024 * 1024; ++i)
        lines += "x\n";
    MergeRequest first = LeftFile(files.WriteFile("large.txt", lines));
    first.left.headerSkipCount = 1000000000;
    const MergeRequest second = LeftFile(files.WriteFile("small.txt", "small\n"));
    ReadGate gate;
    HeldEvents events;
    ShownOutcomes shown;
    PreviewWorker worker(&events, kLineLimit, shown.Recorder());
    OpenOnExit opener{gate};

    gate.Shut();
    const int before = ReadGate::Reads();
    worker.Request(first);
    for (int waited = 0; waited < 10000 && ReadGate::Reads() == before; waited += 10)
        wxMilliSleep(10);
    ASSERT_GT(ReadGate::Reads(), before) << "the first preview never read";
    worker.Request(second);
    // Longer than a progress interval, so that the first preview asks
    // whether to go on at its next read.
    wxMilliSleep(200);
    gate.Open();
    ASSERT_TRUE(HandOnUntilShown(events, shown)) << "the newer preview was not shown";
    // The superseded one runs on a thread of its own: counted once it has
    // ended.
    for (int waited = 0; waited < 10000 && OffGuiThread::ThreadsStillRunning() > 0; waited += 10)
        wxMilliSleep(10);
    EXPECT_EQ(OffGuiThread::ThreadsStillRunning(), 0) << "the superseded preview did not end";
    EXPECT_LT(ReadGate::Reads() - before, 16) << "the superseded preview read on";
    ASSERT_EQ(shown.outcomes.size(), 1u);
    EXPECT_EQ(shown.outcomes.front().result.Bytes(), "small\n");
}

// While a preview is being worked out, the window says so: the lines in
// sight are the last change's, not this one's.
TEST(PreviewWindowStatusTest, SaysTheLinesAreBeingReplacedUntilTheNewOnesCome)
{
    TempDir files;
    const wxString left = files.WriteFile("left.txt", "a\nb\n");
    ReadGate gate;
    OpenOnExit opener{gate};
    Plaitwork* dialog = CreateMainDialog();
    ASSERT_TRUE(SelectRadio(dialog, Plaitwork::ID_LEFT_FILE_RADIO));
    FindControl<wxTextCtrl>(dialog, Plaitwork::ID_LEFT_FILENAME_TEXT)->SetValue(left);
    gate.Shut();
    ASSERT_TRUE(ClickButton(dialog, Plaitwork::ID_PREVIEW_BUTTON));
    PumpEvents();
    PreviewWindow* preview = FindPreviewWindow(dialog);
    ASSERT_NE(preview, nullptr);
    const auto status = [&] {
        return FindControl<wxStaticText>(preview, PreviewWindow::ID_PREVIEW_STATUS)->GetLabel();
    };
    EXPECT_EQ(status(), wxString::FromUTF8("\xE2\x80\xA6 Updating the preview."));
    EXPECT_FALSE(preview->IsUpToDate());

    gate.Open();
    for (int waited = 0; waited < 5000 && !preview->IsUpToDate(); waited += 10) {
        wxYield();
        PumpEvents();
        wxMilliSleep(10);
    }
    PumpEvents();
    ASSERT_TRUE(preview->IsUpToDate());
    EXPECT_EQ(status(), "2 line ends shown.  The output ends here.");
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// Calls release after ten seconds unless ended first, so that a window
// that waits for a held read fails the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> release)
        : m_thread([this, release = std::move(release)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; })) {
                  m_fired = true;
                  release();
              }
          })
    {}
    ~Watchdog() { End(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Ends the watch; true when it had to release the read.
    bool End()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;  // guarded
    std::atomic<bool> m_fired{false};
    std::thread m_thread;  // last: started once the rest exists
};

// Counts the ticks of a 10 ms timer: the GUI thread goes on with its work.
class TickCounter : public wxTimer {
public:
    TickCounter() { Start(10); }
    void Notify() override { ++m_ticks; }
    long Ticks() const { return m_ticks; }

private:
    long m_ticks = 0;
};

// Where a preview's read waits: the file to preview, held and let go.
class Stall {
public:
    virtual ~Stall() = default;
    // The file holding `content` whose reading Hold() stalls; empty when
    // this machine cannot stall it (Why() says why).
    virtual wxString Prepare(TempDir& files, const std::string& content) = 0;
    virtual std::string Why() const { return std::string(); }
    virtual void Hold() = 0;
    virtual void Release() = 0;  // from any thread
    // True once a preview waits in the stalled read.
    virtual bool Waiting() const = 0;
};

// The engine's read call held (read_gate.h).
class HeldRead : public Stall {
public:
    wxString Prepare(TempDir& files, const std::string& content) override
    {
        return files.WriteFile("left.txt", content);
    }
    void Hold() override
    {
        m_before = ReadGate::Reads();
        m_gate.Shut();
    }
    void Release() override { m_gate.Open(); }
    bool Waiting() const override { return ReadGate::Reads() > m_before; }

private:
    ReadGate m_gate;
    int m_before = 0;
};

// The ids of this process's threads.
std::vector<std::string> Threads()
{
    std::vector<std::string> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ids.push_back(entry->d_name);
        }
        ::closedir(tasks);
    }
    return ids;
}

// A real file system that stops answering: stalling_fs (tools/) serves
// the file through FUSE, and its process is stopped (SIGSTOP), as a FUSE
// or network server that hangs.  The kernel then holds every open and read
// of the file until the server goes on.  Needs the tool, /dev/fuse and the
// right to mount.
class StoppedFuseServer : public Stall {
public:
    ~StoppedFuseServer() override
    {
        Release();
        if (m_server <= 0)
            return;
        ::umount2(m_mount.c_str(), MNT_DETACH);
        for (int waited = 0; waited < 5000; waited += 10) {
            if (::waitpid(m_server, nullptr, WNOHANG) == m_server)
                return;
            wxMilliSleep(10);
        }
        ::kill(m_server, SIGKILL);
        ::waitpid(m_server, nullptr, 0);
    }

    wxString Prepare(TempDir& files, const std::string& content) override
    {
#ifdef PLAITWORK_STALLING_FS
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "no /dev/fuse here";
            return wxString();
        }
        const wxString source = files.WriteFile("source.txt", content);
        m_mount = files.File("mount").utf8_string();
        ::mkdir(m_mount.c_str(), 0700);
        std::string tool = PLAITWORK_STALLING_FS;
        std::string mount = m_mount;
        std::string from = source.utf8_string();
        char* argv[] = {tool.data(), mount.data(), from.data(), nullptr};
        if (posix_spawn(&m_server, tool.c_str(), nullptr, nullptr, argv, environ) != 0) {
            m_server = 0;
            m_why = "stalling_fs did not start";
            return wxString();
        }
        const std::string file = m_mount + "/lines.txt";
        struct stat info;
        for (int waited = 0; waited < 10000; waited += 20) {
            if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                return wxString::FromUTF8(file);
            if (::waitpid(m_server, nullptr, WNOHANG) == m_server) {
                m_server = 0;
                break;
            }
            wxMilliSleep(20);
        }
        m_why = "FUSE mounts are not allowed here";
        return wxString();
#else
        (void)files;
        (void)content;
        m_why = "built without libfuse3 (stalling_fs)";
        return wxString();
#endif
    }
    std::string Why() const override
    {
        return m_why;
    }
    void Hold() override
    {
        m_threadsBefore = Threads();
        m_stopped = ::kill(m_server, SIGSTOP) == 0;
    }
    void Release() override
    {
        if (m_stopped.exchange(false))
            ::kill(m_server, SIGCONT);
    }
    bool Waiting() const override
    {
        // A thread come since Hold() that waits in an open, a look at the
        // file or a read.
        for (const std::string& id : Threads()) {
            if (std::find(m_threadsBefore.begin(), m_threadsBefore.end(), id)
                != m_threadsBefore.end())
                continue;
            const std::string call = ReadFile("/proc/self/task/" + id + "/syscall");
            for (const long number : {SYS_openat, SYS_read, SYS_fstat, SYS_newfstatat, SYS_statx}) {
                if (call.rfind(std::to_string(number) + " ", 0) == 0)
                    return true;
            }
        }
        return false;
    }

private:
    pid_t m_server = 0;
    std::string m_mount;
    std::string m_why;
    std::atomic<bool> m_stopped{false};
    std::vector<std::string> m_threadsBefore;
};

struct StallCase : NamedCase<StallCase> {
    std::function<std::unique_ptr<Stall>()> make;
};

class PreviewCloseTest : public ::testing::TestWithParam<StallCase> {};

// The user closes Preview (through the X server, as its close box does)
// while its read waits, as on a stalled file system: the window goes at
// once and the GUI thread goes on, with the read still waiting; the result
// that comes once the read goes on is dropped, with no box, no log, no
// assertion, and the next Preview shows the file's lines.
TEST_P(PreviewCloseTest, ClosingItDuringAStalledReadKeepsTheDialogAnswering)
{
    TempDir files;
    const std::unique_ptr<Stall> stall = GetParam().make();
    const wxString left = stall->Prepare(files, "a\nb\n");
    if (left.empty())
        GTEST_SKIP() << stall->Why();
    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ASSERT_TRUE(SelectRadio(dialog, Plaitwork::ID_LEFT_FILE_RADIO));
    FindControl<wxTextCtrl>(dialog, Plaitwork::ID_LEFT_FILENAME_TEXT)->SetValue(left);
    PumpEvents();
    ModalDialogRecorder dialogs;
    LogRecorder log;

    stall->Hold();
    Watchdog watchdog([&stall] { stall->Release(); });
    ASSERT_TRUE(ClickButton(dialog, Plaitwork::ID_PREVIEW_BUTTON));
    wxWeakRef<PreviewWindow> preview = FindPreviewWindow(dialog);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(WaitUntil([&] { return stall->Waiting() && XWindowOf(preview) != 0; }))
        << "the preview never waited in its read";

    ASSERT_TRUE(SendWmDelete(preview));
    TickCounter ticks;
    // Twenty ticks after the window has gone, all with the read waiting.
    long ticksAtClose = -1;
    const bool went = WaitUntil(
        [&] {
            if (!preview && ticksAtClose < 0)
                ticksAtClose = ticks.Ticks();
            return ticksAtClose >= 0 && ticks.Ticks() >= ticksAtClose + 20;
        },
        30);
    EXPECT_FALSE(watchdog.End()) << "closing Preview waited for its stalled read";
    ASSERT_TRUE(went) << "Preview did not close";
    EXPECT_TRUE(dialog);

    // The read goes on; what it gives has no window to go to.
    stall->Release();
    EXPECT_TRUE(WaitUntil([] { return OffGuiThread::ThreadsStillRunning() == 0; }))
        << "the preview's thread did not end";
    PumpEvents();
    EXPECT_EQ(FindPreviewWindow(dialog), nullptr);
    EXPECT_TRUE(dialogs.Shown().empty()) << "a box for a preview that is gone";
    for (const LogRecorder::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message.utf8_string();

    // The dialog is as it was: a new Preview shows the file.
    ASSERT_TRUE(ClickButton(dialog, Plaitwork::ID_PREVIEW_BUTTON));
    PreviewWindow* again = FindPreviewWindow(dialog);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return again->IsUpToDate(); }));
    EXPECT_EQ(again->PreviewedBytes(), "a\nb\n");
    EXPECT_TRUE(DestroyAndWait(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, PreviewCloseTest,
    ::testing::Values(StallCase{{"HeldRead"}, [] { return std::make_unique<HeldRead>(); }},
                      StallCase{{"StoppedFuseServer"},
                                [] { return std::make_unique<StoppedFuseServer>(); }}),
    CaseName<StallCase>);

}  // namespace
