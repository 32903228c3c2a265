// Large text: every text field is tall enough for its font, and the
// preview finds room beside the dialog and shows its whole legend.  CMake runs
// these tests a second and third time with GDK_DPI_SCALE=1.5 and 2, where
// the fonts grow by half and double; a field whose height was fixed when
// it was made cuts its text off there.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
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

// How many characters a field shows: the room GTK gives its text (the
// entry's text area, inside its frame and padding), in characters of the
// field's own font, a lower-case letter of average width.
double CharactersShown(wxTextCtrl* text)
{
    GdkRectangle area{};
    gtk_entry_get_text_area(GTK_ENTRY(text->GetHandle()), &area);
    const wxString sample = "abcdefghijklmnopqrstuvwxyz";
    return area.width / (text->GetTextExtent(sample).x / static_cast<double>(sample.length()));
}

// Every field shows at least as many characters as at the normal text
// size (where the Filename field shows 14), or, where the fields could not
// grow that far, the dialog takes the screen's whole width: they grew as
// far as it let them.  The fields kept their pixel widths at every scale,
// and at GDK_DPI_SCALE=2 the Filename field showed 6 characters.
TEST(LargeTextTest, EveryTextFieldShowsAsManyCharactersAsAtTheNormalSize)
{
    using P = Plaitwork;
    wxString scale;
    wxGetEnv("GDK_DPI_SCALE", &scale);
    SCOPED_TRACE(::testing::Message() << "GDK_DPI_SCALE=" << scale.utf8_string());

    struct Field {
        int id;
        int characters;  // shown at the normal text size
    };
    const Field fields[] = {
        {P::ID_LEFT_HEADER_TEXT, 14},       {P::ID_LEFT_FOOTER_TEXT, 14},
        {P::ID_LEFT_FILENAME_TEXT, 14},     {P::ID_RIGHT_HEADER_TEXT, 14},
        {P::ID_RIGHT_FOOTER_TEXT, 14},      {P::ID_RIGHT_FILENAME_TEXT, 14},
        {P::ID_OUTPUT_HEADER_TEXT, 14},     {P::ID_OUTPUT_FOOTER_TEXT, 14},
        {P::ID_BETWEEN_ROUNDS_TEXT, 14},    {P::ID_LEFT_HEADER_SKIP_TEXT, 10},
        {P::ID_LEFT_INCLUDE_TEXT, 10},      {P::ID_LEFT_SKIP_TEXT, 10},
        {P::ID_RIGHT_HEADER_SKIP_TEXT, 10}, {P::ID_RIGHT_INCLUDE_TEXT, 10},
        {P::ID_RIGHT_SKIP_TEXT, 10},        {P::ID_OUTPUT_FILE_TEXT, 24},
        {P::ID_PAD_WITH_TEXT, 8},           {P::ID_SEPARATOR_TEXT, 8},
        {P::ID_NUMBER_FROM_TEXT, 5},
    };
    double textScale = 1;
    if (!scale.empty()) {
        ASSERT_TRUE(scale.ToCDouble(&textScale)) << scale.utf8_string();
    }
    Plaitwork* dialog = CreateMainDialog();
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Within a character of the screen's width: the room left was too
    // little for the fields to grow on.
    const bool screenWide = dialog->GetSize().x >= area.width - dialog->GetCharWidth();
    for (const Field& field : fields) {
        wxTextCtrl* text = FindControl<wxTextCtrl>(dialog, field.id);
        ASSERT_NE(text, nullptr) << field.id;
        SCOPED_TRACE(::testing::Message() << "text field " << field.id);
        const double shown = CharactersShown(text);
        if (shown >= field.characters)
            continue;
        EXPECT_TRUE(screenWide) << shown << " characters shown in a dialog " << dialog->GetSize().x
                                << " wide of " << area.width;
        // And it grew: a field of the normal size's width shows this many.
        EXPECT_GT(shown, field.characters / textScale + 1);
    }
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
