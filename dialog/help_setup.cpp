// The help book: the zip file system handler, the help controller with the
// book plaitwork.htb from the data directory, the "Help" button (F1, in
// every window, is dialog/window_keys.cpp), and where the help window opens.
#include <vector>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpfrm.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "dialog/help_controller.h"
#include "dialog/help_placement.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/window_placement.h"

namespace {

// A location that only a zip archive handler can open.  The book itself is
// opened the same way ("<book>#zip:<project>").
const wxString kZipProbeLocation = "plaitwork.htb#zip:plaitwork.hhp";

// Where a new help window goes.  With the dialog alone in sight, beside
// it, the two centred together where the screen is too narrow (as the
// Preview goes); with other windows of the program in sight too (the
// Preview, the progress window), among them where it covers none, else
// over them rather than over the dialog: in any case whole, on the work
// area, and in front.
wxRect HelpPlace(wxWindow* dialog, wxSize wanted)
{
    std::vector<wxRect> others;
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (!top || top == dialog || !top->IsShown() || top->IsIconized()
            || dynamic_cast<wxHtmlHelpFrame*>(window))
            continue;
        others.push_back(top->GetRect());
    }
    if (others.empty())
        return PlaceBeside(dialog, wanted, kLeastHeightBeside);
    return PlaceAmongWindows(wxDisplay(dialog).GetClientArea(), dialog->GetRect(), others, wanted,
                             kLeastHeightBeside);
}

// Opens the help at its contents, a new window where HelpPlace says, and
// brings it to the front.
void ShowHelp(wxHtmlHelpController* controller, wxWindow* dialog)
{
    if (auto* help = dynamic_cast<HelpController*>(controller))
        help->ShowContents([dialog](wxSize wanted) { return HelpPlace(dialog, wanted); });
}

}  // namespace

void Plaitwork::SetUpHelp()
{
    // The file system owns the handler.  Each dialog runs this set-up, so a
    // second dialog in the same process (the tests create many) must not
    // stack a second handler on the first.
    if (!wxFileSystem::HasHandlerForPath(kZipProbeLocation))
        wxFileSystem::AddHandler(new wxZipFSHandler);

    // Contents tree beside the page view; no toolbar, index, search or
    // bookmarks.  No configuration store: nothing of the help window is
    // remembered between runs.
    m_helpController = new HelpController(wxHF_CONTENTS);

    // An open help window is a top-level window of its own and keeps the
    // program running after the dialog has been closed; this library
    // version lets the run end under an open help frame unless told so.
    m_helpController->SetShouldPreventAppExit(true);

    const wxString path = wxStandardPaths::Get().GetDataDir() + wxFILE_SEP_PATH + "plaitwork.htb";
    const wxFileName fileName(path, wxPATH_NATIVE);

    if (!m_helpController->AddBook(fileName, false)) {
        wxMessageBox(_("Unable to load help file.  Please make sure that "
                       "plaitwork.htb is in the program directory."),
                     fileName.GetFullPath(), wxOK | wxCENTRE);
    }
}

void Plaitwork::ShowHelpWindow()
{
    ShowHelp(m_helpController, this);
}

void Plaitwork::OnHelpClick(wxCommandEvent& event)
{
    ShowHelpWindow();
    event.Skip();
}
