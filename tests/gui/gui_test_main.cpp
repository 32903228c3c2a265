// Starts wxWidgets once for all GUI tests, then runs them.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagxpm.h>
#include <wx/init.h>

#include "app/plaitwork_app.h"
#include "tests/gui/gui_test_support.h"

namespace {

// The program's own application class, so that a test can run its
// OnInit.  Its name is the program's, which puts wxStandardPaths'
// data directory at <build>/share/plaitwork as for build/bin/plaitwork.
class GuiTestApp : public PlaitworkApp {};

// A wxWidgets assertion fails the running test, from whichever thread,
// where wxWidgets would show a box that nothing answers.
void FailOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wxWidgets assertion \"" << condition.utf8_string() << "\" in " << function.utf8_string()
        << ": " << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Listing the tests (as ctest's discovery does) runs none of them and
    // needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 2;
    }
    wxTheApp->SetAppName("plaitwork");

    // The same image handlers as PlaitworkApp::OnInit.
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxICOHandler);

    plaitwork_test::InstallFallbackModalHook();
    wxSetAssertHandler(FailOnAssert);

    const int result = RUN_ALL_TESTS();

    // Whatever a test left open goes before the framework shuts down.
    const wxWindowList leftOpen = wxTopLevelWindows;
    for (wxWindow* window : leftOpen)
        window->Destroy();
    plaitwork_test::PumpEvents();
    wxEntryCleanup();
    return result;
}
