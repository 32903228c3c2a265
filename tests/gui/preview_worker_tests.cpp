// The preview's thread on its own (PreviewWorker): a result already stored,
// its event not yet handled, is never handed out once a newer request or
// Drop() has superseded it.  The events are counted, not handled, and the
// engine's read call is swapped for one that can be held, so that a newer
// request is kept from finishing while the test asks for a result.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/event.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialog/preview_window.h"
#include "dialog/preview_worker.h"
#include "merge/merge_preview.h"
#include "replace/system_calls.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/read_gate.h"
#include "tests/named_case.h"

using namespace plaitwork_test;

namespace {

constexpr std::size_t kLineLimit = 10;

// The owner of a worker that counts the events queued to it and handles
// none: a stored result waits as it does while the GUI thread is busy.
class QueuedEvents : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* event) override
    {
        delete event;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
        }
        m_queued.notify_all();
    }

    // Waits until `count` events have been queued; false after ten seconds
    // without them (the worker is stuck).
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_queued.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_queued;
    int m_count = 0;
};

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

TEST_P(PreviewWorkerTest, AStoredResultIsNotHandedOutOnceSuperseded)
{
    TempDir files;
    const MergeRequest first = LeftFile(files.WriteFile("first.txt", "first\n"));
    const MergeRequest second = LeftFile(files.WriteFile("second.txt", "second\n"));
    ReadGate gate;
    QueuedEvents events;
    PreviewWorker worker(&events, kLineLimit);
    OpenOnExit opener{gate};

    worker.Request(first);
    ASSERT_TRUE(events.WaitFor(1)) << "the first result was not stored";
    // The first result is stored and its event waits.  Now it is
    // superseded, and the newest request cannot finish while the gate is
    // shut.
    gate.Shut();
    if (GetParam().how == Supersede::ByDrop)
        worker.Drop();
    else
        worker.Request(second);
    EXPECT_FALSE(worker.Take().has_value()) << "the superseded first result was handed out";
    EXPECT_EQ(worker.Delivered(), 0u);

    // The newest request is answered once its read goes on.
    if (GetParam().how == Supersede::ByDrop)
        worker.Request(second);
    gate.Open();
    ASSERT_TRUE(events.WaitFor(2)) << "the second result was not stored";
    const std::optional<PreviewWorker::Outcome> taken = worker.Take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->failure, "");
    EXPECT_EQ(taken->result.Bytes(), PreviewMerge(second, kLineLimit).Bytes());
    EXPECT_EQ(taken->result.Bytes().rfind("second\n", 0), 0u);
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
    QueuedEvents events;
    PreviewWorker worker(&events, kLineLimit);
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
    ASSERT_TRUE(events.WaitFor(1)) << "the newer preview was not delivered";
    EXPECT_LT(ReadGate::Reads() - before, 16) << "the superseded preview read on";
    const std::optional<PreviewWorker::Outcome> outcome = worker.Take();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result.Bytes(), "small\n");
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

}  // namespace
