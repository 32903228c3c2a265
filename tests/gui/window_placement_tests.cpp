// The Preview and Help windows open beside the dialog.  Where neither side
// of the dialog has room for one, the two are centred together and the
// dialog moves aside; with both windows open, in either order, neither may
// cover the dialog where it ends up.  Run on a screen of 1280x1024, where
// they are stacked, and of 1600x1024, where they stand side by side
// (plaitwork_window_placement_wide_screen).
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/utils.h>

#include "tests/gui/gui_test_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
           + std::to_string(r.height);
}

struct OpeningCase : NamedCase<OpeningCase> {
    int first;
    int second;
};

class WindowPlacementTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(WindowPlacementTest, PreviewAndHelpLeaveTheDialogUncovered)
{
    ModalDialogRecorder dialogs;
    Plaitwork* dialog = CreateMainDialog();
    const wxPoint centred = dialog->GetPosition();
    ASSERT_TRUE(ClickButton(dialog, GetParam().first));
    PumpEvents();
    ASSERT_TRUE(ClickButton(dialog, GetParam().second));
    PumpEvents();

    PreviewWindow* preview = FindPreviewWindow(dialog);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(dialog->GetHelpController(), nullptr);
    wxHtmlHelpFrame* help = dialog->GetHelpController()->GetFrame();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(preview->IsShown());
    EXPECT_TRUE(help->IsShown());

    const wxRect at = dialog->GetRect();
    EXPECT_FALSE(preview->GetRect().Intersects(at))
        << "preview " << Describe(preview->GetRect()) << ", dialog " << Describe(at);
    EXPECT_FALSE(help->GetRect().Intersects(at))
        << "help " << Describe(help->GetRect()) << ", dialog " << Describe(at);
    // On the screen with_display.sh made, which has no room beside the
    // dialog for either window (on another, only the above holds).
    wxString screen = "1280x1024";
    wxGetEnv("PLAITWORK_SCREEN", &screen);
    const wxSize size = wxDisplay(dialog).GetGeometry().GetSize();
    if (screen == wxString::Format("%dx%d", size.x, size.y)) {
        EXPECT_NE(at.GetPosition(), centred)
            << "the dialog stayed where it was: the windows were not centred together";
    }
    EXPECT_TRUE(dialogs.Shown().empty());

    help->Close(true);
    PumpEvents();
    EXPECT_TRUE(DestroyAndWait(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WindowPlacementTest,
    ::testing::Values(OpeningCase{{"PreviewThenHelp"}, P::ID_PREVIEW_BUTTON, P::ID_HELP_BUTTON},
                      OpeningCase{{"HelpThenPreview"}, P::ID_HELP_BUTTON, P::ID_PREVIEW_BUTTON}),
    plaitwork_test::CaseName<OpeningCase>);

}  // namespace
