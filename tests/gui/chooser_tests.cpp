// The three "Browse" buttons and their file choosers.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// Drives each Browse button of the main dialog with queued answers and checks both the chooser
// that was requested and the text field behind it. The tests loop over one table of rows, so a
// rule stated once is tried on the left, right and output buttons alike. In each test a
// ModalDialogRecorder must exist before the click, because it supplies the answer and keeps a
// record of what was shown. The dialog is made afresh for each test, but rows within a test share
// it, so a mode chosen for one row is still set for the next.
struct Chooser {
    const char* name;
    int browseButton;
    int target;
    int fileRadio;  // radio that makes the button usable, 0 if always
    const char* title;
    long style;
};

// Keep the left row first: EveryChooserStartsAfreshAfterAChoice takes kChoosers[0] for the left
// button.
const Chooser kChoosers[] = {
    {"left", P::ID_LEFT_BROWSE_BUTTON, P::ID_LEFT_FILENAME_TEXT, P::ID_LEFT_FILE_RADIO,
     "Choose a file", wxFD_OPEN},
    {"right", P::ID_RIGHT_BROWSE_BUTTON, P::ID_RIGHT_FILENAME_TEXT, P::ID_RIGHT_FILE_RADIO,
     "Choose a file", wxFD_OPEN},
    {"output", P::ID_OUTPUT_BROWSE_BUTTON, P::ID_OUTPUT_FILE_TEXT, 0, "Choose a file to Save",
     wxFD_SAVE},
};

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    wxTextCtrl* Target(const Chooser& chooser)
    {
        return FindControl<wxTextCtrl>(m_dialog, chooser.target);
    }

    // Expects the one chooser that was shown to look as every chooser of
    // this dialog must: a fresh one, in ".", with no file name.
    void ExpectFreshChooser(const ShownDialog& shown, const Chooser& chooser)
    {
        EXPECT_EQ(shown.kind, ShownDialog::Kind::FileChooser);
        EXPECT_EQ(shown.message, chooser.title);
        EXPECT_EQ(shown.directory, ".");
        EXPECT_EQ(shown.filename, "");
        // The part before the bar is the label, trailing space included; the pattern is a bare *,
        // which also matches names without a dot.
        EXPECT_EQ(shown.wildcard, "All Files (*.*) |*");
        // Equality, not a bit test, so one extra flag such as wxFD_OVERWRITE_PROMPT or
        // wxFD_CHANGE_DIR fails here.
        EXPECT_EQ(shown.style, chooser.style)
            << "no overwrite question, no existence check, one file, working directory kept";
    }

    Plaitwork* m_dialog = nullptr;
    TempDir m_files;
};

TEST_F(ChooserTest, SideBrowseButtonsWorkOnlyInFileMode)
{
    for (const Chooser& chooser : kChoosers) {
        SCOPED_TRACE(chooser.name);
        if (chooser.fileRadio == 0) {
            EXPECT_TRUE(FindControl<wxWindow>(m_dialog, chooser.browseButton)->IsEnabled());
            continue;
        }
        ModalDialogRecorder dialogs;
        // The side still has its starting header and footer mode, so the click must be refused.
        // The same recorder covers the next click too, and the final count of 1 shows that only
        // the second one opened a chooser.
        EXPECT_FALSE(ClickButton(m_dialog, chooser.browseButton));
        ASSERT_TRUE(SelectRadio(m_dialog, chooser.fileRadio));
        EXPECT_TRUE(ClickButton(m_dialog, chooser.browseButton));
        EXPECT_EQ(dialogs.Shown(ShownDialog::Kind::FileChooser).size(), 1u);
    }
}

TEST_F(ChooserTest, CancelLeavesTheTextAsItWas)
{
    // Empty, and a name typed by hand with the caret inside it.
    for (const Chooser& chooser : kChoosers) {
        SCOPED_TRACE(chooser.name);
        if (chooser.fileRadio) {
            ASSERT_TRUE(SelectRadio(m_dialog, chooser.fileRadio));
        }
        wxTextCtrl* target = Target(chooser);

        const wxString texts[] = {"", "notes .txt"};
        for (const wxString& typed : texts) {
            // WriteText inserts at the caret, so text left from the previous pass has to go first.
            target->Clear();
            target->WriteText(typed);
            target->SetInsertionPoint(3);

            ModalDialogRecorder dialogs;
            dialogs.QueueFileAnswer(FileAnswer::Cancel());
            // Starts as the opposite of the expected value, so the check below passes only if the
            // click really reported it.
            bool handled = false;
            ASSERT_TRUE(ClickButton(m_dialog, chooser.browseButton, &handled));

            ASSERT_EQ(dialogs.Shown().size(), 1u);
            ExpectFreshChooser(dialogs.Shown()[0], chooser);
            EXPECT_EQ(target->GetValue(), typed);
            EXPECT_TRUE(handled) << "a cancelled click is not passed on";
        }
    }
}

TEST_F(ChooserTest, ChosenFileReplacesTheWholeTextWithItsFullPath)
{
    const wxString existing = m_files.WriteFile("chosen file.txt", "keep me\n");
    for (const Chooser& chooser : kChoosers) {
        SCOPED_TRACE(chooser.name);
        if (chooser.fileRadio) {
            ASSERT_TRUE(SelectRadio(m_dialog, chooser.fileRadio));
        }
        wxTextCtrl* target = Target(chooser);
        target->ChangeValue("old name");
        // With the caret after "old", a path merely inserted there would leave "old" before it and
        // " name" behind it; the comparison below accepts the path alone.
        target->SetInsertionPoint(3);

        ModalDialogRecorder dialogs;
        dialogs.QueueFileAnswer(FileAnswer::ChooseFile(existing));
        bool handled = true;
        ASSERT_TRUE(ClickButton(m_dialog, chooser.browseButton, &handled));
        ASSERT_EQ(dialogs.DriveError(), "");

        // One chooser and nothing else: choosing an existing file to save
        // to asks no question.
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        ExpectFreshChooser(dialogs.Shown()[0], chooser);
        EXPECT_EQ(dialogs.Shown()[0].returnCode, wxID_OK);
        EXPECT_EQ(dialogs.Shown()[0].resultPath, existing);
        EXPECT_EQ(target->GetValue(), existing);
        EXPECT_FALSE(handled) << "a click that chose a file is passed on";
        EXPECT_EQ(ReadFile(existing), "keep me\n") << "choosing writes nothing";
    }
}

TEST_F(ChooserTest, OutputChooserTakesANameThatDoesNotExistYet)
{
    const wxString fresh = m_files.File("new output.txt");
    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(fresh));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_OUTPUT_BROWSE_BUTTON));
    ASSERT_EQ(dialogs.DriveError(), "");
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT)->GetValue(), fresh);
    // Choosing a name only fills the field; no file is created by it.
    EXPECT_FALSE(wxFileExists(fresh));
}

TEST_F(ChooserTest, EveryChooserStartsAfreshAfterAChoice)
{
    const wxString existing = m_files.WriteFile("first.txt", "");
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));

    ModalDialogRecorder dialogs;
    // Answers are used in order, one for each click: the first picks a file, the second cancels.
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(existing));
    dialogs.QueueFileAnswer(FileAnswer::Cancel());
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_LEFT_BROWSE_BUTTON));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_LEFT_BROWSE_BUTTON));
    ASSERT_EQ(dialogs.DriveError(), "");

    ASSERT_EQ(dialogs.Shown().size(), 2u);
    // By now the field holds a full path, yet the second chooser must again open in "." with no
    // name. Its cancel must also leave the first choice in place.
    ExpectFreshChooser(dialogs.Shown()[1], kChoosers[0]);
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_FILENAME_TEXT)->GetValue(), existing);
    // The other side's name is untouched by the left chooser.
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_RIGHT_FILENAME_TEXT)->GetValue(), "");
}

}  // namespace
