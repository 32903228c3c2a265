// "Go!" reads each field from its own control: the two skip counts of both
// sides told apart, a right-file merge wrapped in the left side's header and
// footer, and "-", which names no stream in the dialog, refused as a name.
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

class GoSidesTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    void Set(int id, const wxString& text)
    {
        wxTextCtrl* control = FindControl<wxTextCtrl>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->ChangeValue(text);
    }

    void Check(int id)
    {
        wxCheckBox* control = FindControl<wxCheckBox>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(true);
    }

    // The message of the one box that "Go!" shows.
    std::string PressGo()
    {
        ModalDialogRecorder dialogs;
        EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
        EXPECT_TRUE(WaitForWork(m_dialog));
        const auto shown = dialogs.Shown(ShownDialog::Kind::Message);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        return shown.empty() ? std::string() : shown.front().message.utf8_string();
    }

    Plaitwork* m_dialog = nullptr;
    TempDir m_files;
};

TEST_F(GoSidesTest, SkipAndHeaderSkipOfEachSideAreReadFromTheirOwnFields)
{
    const wxString output = m_files.File("out.txt");
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    Set(P::ID_LEFT_FILENAME_TEXT, m_files.WriteFile("left.txt", "h1\nh2\na\nb\nc\nd\ne\n"));
    Set(P::ID_LEFT_HEADER_SKIP_TEXT, "2");
    Set(P::ID_LEFT_SKIP_TEXT, "1");
    Set(P::ID_RIGHT_FILENAME_TEXT, m_files.WriteFile("right.txt", "H\n1\n2\n3\n4\n5\n6\n7\n"));
    Set(P::ID_RIGHT_HEADER_SKIP_TEXT, "1");
    Set(P::ID_RIGHT_SKIP_TEXT, "2");
    Set(P::ID_OUTPUT_FILE_TEXT, output);

    EXPECT_EQ(PressGo(), "Files merged successsfully.  6 total lines written.");
    // Left: a, c, e (two header lines, then one skipped after each line);
    // right: 1, 4, 7 (one header line, then two skipped).
    EXPECT_EQ(ReadFile(output), "a\n1\nc\n4\ne\n7\n");
}

TEST_F(GoSidesTest, RightFileIsWrappedInTheLeftHeaderAndFooter)
{
    const wxString output = m_files.File("out.txt");
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    Set(P::ID_RIGHT_FILENAME_TEXT, m_files.WriteFile("right.txt", "x\ny"));
    Set(P::ID_LEFT_HEADER_TEXT, "<left header>");
    Set(P::ID_LEFT_FOOTER_TEXT, "<left footer>");
    Check(P::ID_LEFT_FOOTER_NEWLINE_CHECK);
    // The right side's own header and footer are not used in file mode.
    Set(P::ID_RIGHT_HEADER_TEXT, "right header");
    Set(P::ID_RIGHT_FOOTER_TEXT, "right footer");
    Set(P::ID_OUTPUT_FILE_TEXT, output);

    EXPECT_EQ(PressGo(), "Files merged successsfully.  4 total lines written.");
    EXPECT_EQ(ReadFile(output), "<left header>x\n<left footer>\n<left header>y\n<left footer>\n");
}

// The dialog has no standard streams: "-" is a one-character name, which
// the name checks refuse before any file is opened or created.
TEST_F(GoSidesTest, DashIsRefusedAsAFileName)
{
    ScopedWorkingDirectory inside(m_files.Path());
    const wxString input = m_files.WriteFile("in.txt", "a\n");

    Set(P::ID_OUTPUT_FILE_TEXT, "-");
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    Set(P::ID_LEFT_FILENAME_TEXT, input);
    EXPECT_EQ(PressGo(), "Enter a valid output file name to write to.");

    Set(P::ID_OUTPUT_FILE_TEXT, m_files.File("out.txt"));
    Set(P::ID_LEFT_FILENAME_TEXT, "-");
    EXPECT_EQ(PressGo(), "Enter a valid file name to merge from left.");

    Set(P::ID_LEFT_FILENAME_TEXT, input);
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    Set(P::ID_RIGHT_FILENAME_TEXT, "-");
    EXPECT_EQ(PressGo(), "Enter a valid file name to merge from right.");

    EXPECT_FALSE(wxFileExists(m_files.File("-")));
    EXPECT_FALSE(wxFileExists(m_files.File("out.txt")));
}

}  // namespace
