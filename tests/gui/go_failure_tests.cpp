// "Go!" when the merge itself throws (out of memory, say): the dialog
// reports it, keeps no pointer to the ended merge and goes on working.
// The engine's read call is swapped for one that throws, as the engine's
// own tests swap it for failing ones.
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "replace/system_calls.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

ssize_t ThrowingRead(int, void*, std::size_t)
{
    throw std::bad_alloc();
}

// Puts the throwing read in place for its lifetime.
class ScopedThrowingRead {
public:
    ScopedThrowingRead() : m_saved(SystemCalls().read) { SystemCalls().read = ThrowingRead; }
    ~ScopedThrowingRead() { SystemCalls().read = m_saved; }
    ScopedThrowingRead(const ScopedThrowingRead&) = delete;
    ScopedThrowingRead& operator=(const ScopedThrowingRead&) = delete;

private:
    decltype(EngineSystemCalls::read) m_saved;
};

TEST(GoFailureTest, AnExceptionInTheMergeIsReportedAndTheDialogGoesOn)
{
    TempDir files;
    Plaitwork* dialog = CreateMainDialog();
    ASSERT_TRUE(SelectRadio(dialog, P::ID_LEFT_FILE_RADIO));
    FindControl<wxTextCtrl>(dialog, P::ID_LEFT_FILENAME_TEXT)
        ->ChangeValue(files.WriteFile("in.txt", "a\nb\n"));
    const wxString output = files.WriteFile("out.txt", "keep me\n");
    FindControl<wxTextCtrl>(dialog, P::ID_OUTPUT_FILE_TEXT)->ChangeValue(output);

    ModalDialogRecorder dialogs;
    {
        ScopedThrowingRead throwing;
        EXPECT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
        EXPECT_TRUE(WaitForWork(dialog));
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(),
              "The merge stopped on an internal error: out of memory.  A new output file was "
              "not kept; an output written in place may be incomplete.");
    EXPECT_EQ(dialogs.Shown()[0].caption, output);
    EXPECT_EQ(ReadFile(output), "keep me\n");

    // The same dialog merges again, and closes as usual afterwards.
    EXPECT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(dialog));
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].message.utf8_string(),
              "Files merged successsfully.  2 total lines written.");
    EXPECT_EQ(ReadFile(output), "a\nb\n");
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace

namespace {

// Any other handler that throws: the application reports it and the
// dialog stays.
TEST(GoFailureTest, AnExceptionFromAnyHandlerIsReported)
{
    Plaitwork* dialog = CreateMainDialog();
    dialog->Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("the test's failure"); },
        P::ID_HELP_BUTTON);

    ModalDialogRecorder dialogs;
    EXPECT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(),
              "Plaitwork stopped what it was doing on an internal error: the test's failure.  "
              "No file was changed.");
    EXPECT_TRUE(IsTopLevelWindow(dialog));
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
