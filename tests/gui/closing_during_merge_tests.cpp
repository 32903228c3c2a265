// Closing the dialog as a window manager does (WM_DELETE_WINDOW through the
// X server) while Go! merges a FIFO whose writer then ends the input at
// once: the close has cancelled the merge, so the old output stays, though
// the input would now let the merge run to its end.
#include <string>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/merge_progress_support.h"
#include "tests/gui/window_manager_close.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

TEST(ClosingDuringMergeTest, AnInputThatEndsRightAfterTheCloseLeavesTheOldOutput)
{
    TempDir files;
    const wxString output = files.WriteFile("out.txt", "keep me\n");
    SlowFifoWriter writer(files.File("fifo"));
    ASSERT_TRUE(writer.Made());
    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ASSERT_TRUE(SetUpFileMerge(dialog, files.File("fifo"), output));

    ModalDialogRecorder dialogs;
    // The input ends right after the dialog's own close handler has run,
    // before the merge could have stopped by itself.
    bool closeReached = false;
    dialog->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        closeReached = true;
        dialog->CallAfter([&] { writer.Finish(); });
        event.Skip();
    });
    bool closeSent = false;
    Ticker ticker([&] {
        // The merge has run long enough to show its window.
        if (!closeSent && dialog && FindProgressWindow()) {
            closeSent = true;
            EXPECT_TRUE(SendWmDelete(dialog));
        }
    });
    EXPECT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(dialog));
    ticker.Stop();
    writer.Stop();
    PumpEvents();

    EXPECT_TRUE(closeSent) << "the progress window never came";
    EXPECT_TRUE(closeReached) << "the close did not reach the dialog";
    EXPECT_FALSE(dialog) << "the dialog was not closed after the merge";
    EXPECT_TRUE(dialogs.Shown().empty()) << "no report when the dialog is closed";
    const std::string kept = ReadFile(output);
    EXPECT_TRUE(kept == "keep me\n")
        << "the merge went on after the close: the output holds " << kept.size() << " bytes";
    EXPECT_EQ(FileNames(files.Path()), (std::set<std::string>{"fifo", "out.txt"}))
        << "the merge left a file behind";
}

}  // namespace
