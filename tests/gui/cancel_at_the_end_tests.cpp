// A Cancel or a close in the last moments of a merge, as the user sends
// them while the progress window shows: after every input has been read
// and the new output written, flushed and named, while it is closed (held
// there through the engine's close, replace/system_calls.h), just before
// it would take the old output's name.  Cancel in the progress window, the
// progress window's close box and the dialog's close box
// (WM_DELETE_WINDOW through the X server) all keep the old output; a close
// of the dialog ends it within a second, though the merge is still held.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/weakref.h>

#include "replace/system_calls.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/merge_progress_support.h"
#include "tests/gui/window_manager_close.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// Holds the merge's close of its new output until released; 15 seconds
// at most, so that a test that fails to release it still ends.
struct CloseGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;   // guarded
    bool released = false;  // guarded

    bool Reached()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reached;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};
CloseGate* g_gate = nullptr;

int HeldClose(int fd)
{
    if (CloseGate* gate = g_gate) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->reached = true;
        gate->changed.wait_for(lock, std::chrono::seconds(15), [gate] { return gate->released; });
    }
    return ::close(fd);
}

enum class Way { CancelButton, CloseProgressWindow, CloseDialog };

struct LastMomentCase : NamedCase<LastMomentCase> {
    Way way;
};

class CancelAtTheEndTest : public ::testing::TestWithParam<LastMomentCase> {
protected:
    void SetUp() override
    {
        g_gate = &m_gate;
        m_saved = SystemCalls();
        SystemCalls().close = HeldClose;
    }
    void TearDown() override
    {
        m_gate.Release();
        // The merge's thread may still be in the held close.
        for (int waited = 0; waited < 2000 && m_gate.Reached() && !m_workerDone; waited += 10)
            wxMilliSleep(10);
        SystemCalls() = m_saved;
        g_gate = nullptr;
    }

    CloseGate m_gate;
    EngineSystemCalls m_saved;
    bool m_workerDone = false;
};

TEST_P(CancelAtTheEndTest, KeepsTheOldOutput)
{
    const Way way = GetParam().way;
    TempDir files;
    const wxString output = files.WriteFile("out.txt", "keep me\n");
    const wxString input = files.WriteFile("in.txt", "a\nb\nc\n");
    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ASSERT_TRUE(SetUpFileMerge(dialog, input, output));

    ModalDialogRecorder dialogs;
    bool sent = false;
    bool closeReached = false;
    bool released = false;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        if (!sent && m_gate.Reached() && progress) {
            sent = true;
            if (way == Way::CancelButton) {
                auto* cancel = dynamic_cast<wxButton*>(progress->FindWindow(wxID_CANCEL));
                ASSERT_NE(cancel, nullptr);
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->ProcessWindowEvent(click);
                closeReached = true;
            } else {
                wxWindow* target = way == Way::CloseDialog ? static_cast<wxWindow*>(dialog.get())
                                                           : static_cast<wxWindow*>(progress);
                target->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
                    closeReached = true;
                    event.Skip();
                });
                EXPECT_TRUE(SendWmDelete(target));
            }
        }
        // A closed dialog is gone before the merge is let go: the program
        // ends within a second whatever the merge waits for.
        const bool waitForDialog = way == Way::CloseDialog;
        if (closeReached && !released && (!waitForDialog || !dialog)) {
            released = true;
            m_gate.Release();
        }
    });
    EXPECT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    // A closed dialog waits 0.8 s for its merge: 2.5 s allow for a busy
    // machine, and fail the 3 s it used to wait (the merge is held for up
    // to 15).
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil([&] { return released; }, 20));
    const auto heldFor = std::chrono::steady_clock::now() - start;
    ticker.Stop();
    if (dialog) {
        EXPECT_TRUE(WaitForWork(dialog));
    }
    // The merge's thread, let go by a closed dialog, ends on its own.
    EXPECT_TRUE(WaitUntil([&] { return FileNames(files.Path()).size() == 2; }, 10));
    m_workerDone = true;

    EXPECT_TRUE(sent) << "the merge was never held with its progress window up";
    EXPECT_TRUE(closeReached) << "the close did not reach its window";
    const std::string kept = ReadFile(output);
    EXPECT_TRUE(kept == "keep me\n") << "the merge replaced the output: it holds " << kept;
    EXPECT_EQ(FileNames(files.Path()), (std::set<std::string>{"in.txt", "out.txt"}))
        << "the merge left a file behind";
    if (way == Way::CloseDialog) {
        EXPECT_FALSE(dialog) << "the closed dialog waited for the held merge";
        EXPECT_LT(heldFor, std::chrono::milliseconds(2500)) << "the closed dialog took too long";
        EXPECT_TRUE(dialogs.Shown().empty()) << "a report after the dialog was closed";
    } else {
        ASSERT_TRUE(dialog);
        const std::vector<ShownDialog> shown = dialogs.Shown(ShownDialog::Kind::Message);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, "The merge was cancelled.  The output file is unchanged.");
        EXPECT_TRUE(DestroyAndWait(dialog));
    }
}

INSTANTIATE_TEST_SUITE_P(LastMoments, CancelAtTheEndTest,
                         ::testing::Values(LastMomentCase{{"CancelButton"}, Way::CancelButton},
                                           LastMomentCase{{"CloseProgressWindow"},
                                                          Way::CloseProgressWindow},
                                           LastMomentCase{{"CloseDialog"}, Way::CloseDialog}),
                         CaseName<LastMomentCase>);

}  // namespace
