// Large text: every text field is tall enough for its font.  CMake runs
// these tests a second and third time with GDK_DPI_SCALE=1.5 and 2, where
// the fonts grow by half and double; a field whose height was fixed when
// it was made cuts its text off there.
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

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
    EXPECT_EQ(fields, 13);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
