// The preview's thread on its own (PreviewWorker): a result already
// computed, its event not yet handled, is never shown once a newer request
// or Drop() has superseded it, and a superseded preview stops reading.  The
// events are held, not handled, until the test hands them on, and the
// engine's read call is swapped for one that can be held, so that a newer
// request is kept from finishing while the test asks for a result.  And
// the Preview window closed while its read is held, as on a file system
// that has stopped answering: the window goes at once, the dialog keeps
// answering, and the result that comes later is dropped.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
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

// Opens a gate after ten seconds unless told first, so that a window that
// waits for a held read fails the test instead of hanging it.
class GateWatchdog {
public:
    explicit GateWatchdog(ReadGate& gate)
        : m_thread([this, &gate] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; })) {
                  m_fired = true;
                  gate.Open();
              }
          })
    {}
    ~GateWatchdog() { End(); }
    GateWatchdog(const GateWatchdog&) = delete;
    GateWatchdog& operator=(const GateWatchdog&) = delete;

    // Ends the watch; true when the gate had to be opened by it.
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

// The user closes Preview (through the X server, as its close box does)
// while its read is held, as on a stalled file system: the window goes at
// once and the GUI thread goes on, with the read still held; the result
// that comes once the read goes on is dropped, with no box, no log, no
// assertion, and the next Preview shows its lines.
TEST(PreviewCloseTest, ClosingWhileItsReadIsHeldKeepsTheDialogAnswering)
{
    TempDir files;
    const wxString left = files.WriteFile("left.txt", "a\nb\n");
    ReadGate gate;
    OpenOnExit opener{gate};
    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ASSERT_TRUE(SelectRadio(dialog, Plaitwork::ID_LEFT_FILE_RADIO));
    FindControl<wxTextCtrl>(dialog, Plaitwork::ID_LEFT_FILENAME_TEXT)->SetValue(left);
    PumpEvents();
    ModalDialogRecorder dialogs;
    LogRecorder log;

    gate.Shut();
    GateWatchdog watchdog(gate);
    const int before = ReadGate::Reads();
    ASSERT_TRUE(ClickButton(dialog, Plaitwork::ID_PREVIEW_BUTTON));
    wxWeakRef<PreviewWindow> preview = FindPreviewWindow(dialog);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(WaitUntil([&] { return ReadGate::Reads() > before && XWindowOf(preview) != 0; }))
        << "the preview never began to read";

    ASSERT_TRUE(SendWmDelete(preview));
    TickCounter ticks;
    // Twenty ticks after the window has gone, all with the read held.
    long ticksAtClose = -1;
    const bool went = WaitUntil(
        [&] {
            if (!preview && ticksAtClose < 0)
                ticksAtClose = ticks.Ticks();
            return ticksAtClose >= 0 && ticks.Ticks() >= ticksAtClose + 20;
        },
        30);
    EXPECT_FALSE(watchdog.End()) << "closing Preview waited for its held read";
    ASSERT_TRUE(went) << "Preview did not close";
    EXPECT_TRUE(dialog);

    // The read goes on; what it gives has no window to go to.
    gate.Open();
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

}  // namespace
