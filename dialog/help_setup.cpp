// The help book: the zip file system handler, the help controller with the
// book plaitwork.htb from the data directory, and the "Help" button.
#include <algorithm>

#include <wx/display.h>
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

namespace {

// A location that only a zip archive handler can open.  The book itself is
// opened the same way ("<book>#zip:<project>").
const wxString kZipProbeLocation = "plaitwork.htb#zip:plaitwork.hhp";

// Opens the help at its contents.  A window that was not showing yet gets
// the program's icon and a place beside the dialog where the screen has
// room, else where it covers the dialog least (the library puts it at the
// screen's corner, under the dialog); in any case it comes to the front.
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
        const wxRect area = wxDisplay(dialog).GetClientArea();
        const wxRect owner = dialog->GetRect();
        // The library sizes a new window only once it is on screen; until
        // then it is given the library's own default size.
        wxSize size = frame->GetSize();
        if (size.x < 300 || size.y < 240)
            size = frame->FromDIP(wxSize(700, 480));
        size.x = std::min(size.x, area.width);
        size.y = std::min(size.y, area.height);
        const int gap = 8;
        // Below or above, it may be shorter, down to a useful height.
        const int below =
            std::max(240, std::min(size.y, area.GetBottom() - owner.GetBottom() - gap));
        const int above = std::max(240, std::min(size.y, owner.y - area.y - gap));
        const wxRect places[] = {
            wxRect(wxPoint(owner.GetRight() + 1 + gap, owner.y), size),
            wxRect(wxPoint(owner.x - gap - size.x, owner.y), size),
            wxRect(owner.x, owner.GetBottom() + 1 + gap, size.x, below),
            wxRect(owner.x, owner.y - gap - above, size.x, above),
        };
        wxRect best;
        long long bestOverlap = -1;
        for (wxRect place : places) {
            place.x = std::max(area.x, std::min(place.x, area.GetRight() + 1 - place.width));
            place.y = std::max(area.y, std::min(place.y, area.GetBottom() + 1 - place.height));
            const wxRect both = wxRect(place).Intersect(owner);
            const long long overlap =
                both.IsEmpty() ? 0 : static_cast<long long>(both.width) * both.height;
            if (bestOverlap < 0 || overlap < bestOverlap) {
                best = place;
                bestOverlap = overlap;
            }
        }
        frame->SetSize(best);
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
