// The help book: the zip file system handler, the help controller with the
// book plaitwork.htb from the data directory, and the "Help" button.
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "dialog/plaitwork_dialog.h"
#include "dialog/program_icon.h"
#include "dialog/window_placement.h"

namespace {

// A location that only a zip archive handler can open.  The book itself is
// opened the same way ("<book>#zip:<project>").
const wxString kZipProbeLocation = "plaitwork.htb#zip:plaitwork.hhp";

// Opens the help at its contents.  A window that was not showing yet gets
// the program's icon and a place beside the dialog (the library would put
// it at the screen's corner, under the dialog); in any case it comes to
// the front.
void ShowHelp(wxHtmlHelpController* controller, wxWindow* dialog)
{
    const wxFrame* before = controller->GetFrame();
    const bool fresh = !before || !before->IsShown();
    controller->DisplayContents();
    wxFrame* frame = controller->GetFrame();
    if (!frame)
        return;
    if (fresh) {
        if (frame->GetIcons().IsEmpty())
            frame->SetIcons(ProgramIcons());
        // The library sizes a new window only once it is on screen; until
        // then it is given the library's own default size.
        wxSize size = frame->GetSize();
        if (size.x < 300 || size.y < 240)
            size = frame->FromDIP(wxSize(700, 480));
        frame->SetSize(PlaceBeside(dialog, size, kLeastHeightBeside));
    }
    frame->Raise();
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
    m_helpController = new wxHtmlHelpController(wxHF_CONTENTS);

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

void Plaitwork::OnHelpClick(wxCommandEvent& event)
{
    ShowHelp(m_helpController, this);
    event.Skip();
}

void Plaitwork::OnHelpKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
        ShowHelp(m_helpController, this);
        return;
    }
    event.Skip();
}
