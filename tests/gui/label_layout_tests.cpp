// The labels as a translation or a larger font makes them: every label
// shows whole and the dialog stays on the screen.  CMake runs these tests
// again in each language of the catalogues and with GDK_DPI_SCALE=1.5
// (catalogue_environment.cpp), beside the dialog's own layout tests.
//
// The text fields are left to LargeTextTest: their width is the layout's
// to choose, and what wxWidgets reads from GTK as an entry's best height
// once the dialog is shown is not the height GTK itself asks for (39
// pixels at GDK_DPI_SCALE=1.5 where GTK asks for and has 34, and 39 at
// the normal size where the entry shows whole in 27).
#include <vector>

#include <gtest/gtest.h>
#include <wx/control.h>
#include <wx/display.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;

namespace {

std::string Describe(wxWindow* control)
{
    return "'" + wxControl::GetLabelText(control->GetLabel()).utf8_string() + "' ("
           + wxString(control->GetClassInfo()->GetClassName()).utf8_string() + ")";
}

std::string Describe(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width)
           + "x" + std::to_string(rect.height);
}

::testing::Message Conditions()
{
    wxString language;
    wxString scale;
    wxGetEnv("PLAITWORK_TEST_LANGUAGE", &language);
    wxGetEnv("GDK_DPI_SCALE", &scale);
    return ::testing::Message() << "language " << (language.empty() ? "en" : language.utf8_string())
                                << ", GDK_DPI_SCALE=" << scale.utf8_string();
}

// Every control with a label is at least its best size and at least as
// wide as its text; every control lies inside the dialog and over no
// other; a control in a group's frame lies wholly inside it, and the
// frame is as wide as its own title.
TEST(LabelLayoutTest, EveryLabelShowsWholeInsideItsGroupOverNoOtherControl)
{
    SCOPED_TRACE(Conditions());
    Plaitwork* dialog = CreateMainDialog();
    const wxRect client(wxPoint(0, 0), dialog->GetClientSize());
    std::vector<wxWindow*> controls;
    std::vector<wxStaticBox*> groups;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            groups.push_back(box);
        else
            controls.push_back(child);
    }
    ASSERT_EQ(groups.size(), 2u);

    for (wxStaticBox* group : groups) {
        SCOPED_TRACE(Describe(group));
        const int title = group->GetTextExtent(wxControl::GetLabelText(group->GetLabel())).x;
        EXPECT_GT(group->GetSize().x, title);
        EXPECT_TRUE(client.Contains(group->GetRect())) << Describe(group->GetRect());
    }
    int labelled = 0;
    for (wxWindow* control : controls) {
        SCOPED_TRACE(Describe(control));
        const wxRect rect = control->GetRect();
        EXPECT_TRUE(client.Contains(rect))
            << Describe(rect) << " in a dialog of " << Describe(client);
        for (wxStaticBox* group : groups) {
            EXPECT_TRUE(group->GetRect().Contains(rect) || !group->GetRect().Intersects(rect))
                << Describe(rect) << " across the frame of " << Describe(group) << " at "
                << Describe(group->GetRect());
        }
        for (wxWindow* other : controls) {
            if (other != control) {
                EXPECT_FALSE(rect.Intersects(other->GetRect()))
                    << Describe(rect) << " over " << Describe(other) << " at "
                    << Describe(other->GetRect());
            }
        }
        if (dynamic_cast<wxTextCtrl*>(control) != nullptr)
            continue;
        ++labelled;
        const wxSize best = control->GetBestSize();
        EXPECT_GE(rect.width, best.x) << "narrower than its best size";
        EXPECT_GE(rect.height, best.y) << "lower than its best size";
        const wxSize text = control->GetTextExtent(wxControl::GetLabelText(control->GetLabel()));
        EXPECT_GE(rect.width, text.x) << "narrower than its text";
        EXPECT_GE(rect.height, text.y) << "lower than its text";
    }
    // 2 sides of 14 (Quote and its choice among them), Output File and
    // the 4 buttons beside it, the output's 4 labels and 2 check boxes,
    // the 3 job buttons, Pad The Shorter File, Pad With, Separator and the
    // common separators, and Line Breaks and its choice.
    EXPECT_EQ(labelled, 2 * 14 + 5 + 6 + 4 + 3 + 2);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// The dialog is not resizable, so it has to fit the screen (1280x1024
// under Xvfb) as it is laid out.
TEST(LabelLayoutTest, TheDialogFitsOnTheScreen)
{
    SCOPED_TRACE(Conditions());
    Plaitwork* dialog = CreateMainDialog();
    const wxRect area = wxDisplay(dialog).GetClientArea();
    EXPECT_TRUE(area.Contains(dialog->GetRect()))
        << "dialog at " << Describe(dialog->GetRect()) << " on a screen area of " << Describe(area);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
