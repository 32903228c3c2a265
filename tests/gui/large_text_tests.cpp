// Large text: every text field is tall enough for its font, and the
// preview finds room beside the dialog and shows its whole legend.  CMake runs
// these tests a second and third time with GDK_DPI_SCALE=1.5 and 2, where
// the fonts grow by half and double; a field whose height was fixed when
// it was made cuts its text off there.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dialog/preview_window.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;

namespace {

TEST(LargeTextTest, EveryTextFieldIsTallEnoughForItsFont)
{
    wxString scale;
    wxGetEnv("GDK_DPI_SCALE", &scale);
    SCOPED_TRACE(::testing::Message() << "GDK_DPI_SCALE=" << scale.utf8_string());

    Plaitwork* dialog = CreateMainDialog();
    int fields = 0;
    for (wxWindow* child : dialog->GetChildren()) {
        wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child);
        if (!text)
            continue;
        ++fields;
        SCOPED_TRACE(::testing::Message() << "text field " << text->GetId());
        const int height = text->GetSize().y;
        // The font's line height, and a frame around it.  (What GTK asks
        // for the entry is read too early by the framework, at creation,
        // and then is smaller than the line at these scales.)
        EXPECT_GE(height, text->GetCharHeight() + 4);
    }
    // 2 sides of 6, the output file, its header, footer, text between
    // rounds and first number, Pad With and Separator.
    EXPECT_EQ(fields, 2 * 6 + 1 + 4 + 2);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// The preview at this text size: beside, below or above the dialog without
// covering it (the screen is 1280x1024), wide enough for its font, with
// every entry of its legend in sight.
TEST(LargeTextTest, ThePreviewFitsBesideTheDialogAndShowsItsWholeLegend)
{
    wxString scale;
    wxGetEnv("GDK_DPI_SCALE", &scale);
    SCOPED_TRACE(::testing::Message() << "GDK_DPI_SCALE=" << scale.utf8_string());

    Plaitwork* dialog = CreateMainDialog();
    ASSERT_TRUE(ClickButton(dialog, Plaitwork::ID_PREVIEW_BUTTON));
    PumpEvents();
    PreviewWindow* preview = FindPreviewWindow(dialog);
    ASSERT_NE(preview, nullptr);
    PumpEvents();

    const wxRect at = preview->GetRect();
    const wxRect beside = dialog->GetRect();
    EXPECT_FALSE(at.Intersects(beside))
        << "preview " << at.x << "," << at.y << " " << at.width << "x" << at.height << ", dialog "
        << beside.x << "," << beside.y << " " << beside.width << "x" << beside.height;
    EXPECT_TRUE(preview->HasFlag(wxFRAME_FLOAT_ON_PARENT)) << "it may go below the dialog";
    const wxWindow* view = preview->FindWindow(PreviewWindow::ID_PREVIEW_TEXT);
    ASSERT_NE(view, nullptr);
    EXPECT_GE(at.width, 60 * view->GetTextExtent("M").x) << "narrower than its font needs";
    // As many rows as the screen has room for: 20 at least, or the preview
    // and the dialog fill the screen's height between them.
    const int rows = view->GetClientSize().y / view->GetCharHeight();
    const int screenHeight = wxDisplay(dialog).GetClientArea().height;
    EXPECT_TRUE(rows >= 20 || at.height + beside.height + 16 >= screenHeight)
        << rows << " rows in a preview " << at.height << " px tall, beside a dialog "
        << beside.height << " px tall on a screen " << screenHeight << " px tall";

    // Every legend entry (a swatch: its label in a frame) lies inside the
    // window's panel.
    int legendEntries = 0;
    const wxWindow* panel = view->GetParent();
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    for (const wxWindow* child : panel->GetChildren()) {
        if (child->GetId() != wxID_STATIC)
            continue;
        ++legendEntries;
        const wxWindow* label = child->GetChildren().empty() ? child : child->GetChildren().front();
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << "legend entry cut off: " << label->GetLabel().utf8_string();
        if (label != child) {
            EXPECT_TRUE(wxRect(wxPoint(0, 0), child->GetClientSize()).Contains(label->GetRect()))
                << "legend label cut off by its frame: " << label->GetLabel().utf8_string();
        }
    }
    EXPECT_EQ(legendEntries, 8);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
