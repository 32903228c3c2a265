// Once Cancel is pressed, the progress window says "Cancelling the merge."
// until the merge has ended, however many ticks of its timer come first:
// the timer's figures must not bring back "Merging the files.".  The merge
// is held in its read of a regular file, where no cancel reaches it, as on
// a slow file system, for as long as the test needs.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/merge_progress_support.h"
#include "tests/gui/read_gate.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// The progress window's first text: its message.
wxString MessageOf(wxWindow* progress)
{
    for (wxWindow* child : progress->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            return text->GetLabel();
    }
    return wxString();
}

TEST(CancellingTextTest, StaysThroughTheTimersTicksUntilTheMergeEnds)
{
    using Clock = std::chrono::steady_clock;
    // The window's timer is due this often; a tick of the test's own timer
    // this long after Cancel comes after several of the window's, which
    // the same event loop runs as they fall due.
    const auto windowTicks = std::chrono::milliseconds(4 * MergeProgressView::kTickMs);

    TempDir files;
    const wxString output = files.WriteFile("out.txt", "keep me\n");
    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ASSERT_TRUE(SetUpFileMerge(dialog, files.WriteFile("in.txt", "a\nb\n"), output));

    ModalDialogRecorder dialogs;
    ReadGate gate;
    OpenOnExit opener{gate};
    gate.Shut();
    Clock::time_point cancelledAt;
    std::vector<std::string> messagesAfterCancel;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        if (!progress)
            return;
        if (cancelledAt == Clock::time_point()) {
            EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
            cancelledAt = Clock::now();
            return;
        }
        messagesAfterCancel.push_back(MessageOf(progress).utf8_string());
        if (Clock::now() - cancelledAt >= windowTicks)
            gate.Open();
    });
    EXPECT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(dialog));
    ticker.Stop();

    ASSERT_FALSE(messagesAfterCancel.empty()) << "the progress window never came";
    const auto other =
        std::find_if(messagesAfterCancel.begin(), messagesAfterCancel.end(),
                     [](const std::string& m) { return m != "Cancelling the merge.\n"; });
    EXPECT_TRUE(other == messagesAfterCancel.end())
        << "tick " << (other - messagesAfterCancel.begin()) + 1 << " of "
        << messagesAfterCancel.size() << " after Cancel showed \"" << *other << '"';
    EXPECT_EQ(FindProgressWindow(), nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(),
              "The merge was cancelled.  The output file is unchanged.");
    EXPECT_EQ(ReadFile(output), "keep me\n");
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
