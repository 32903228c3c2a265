#include "app/plaitwork_app.h"

#include <exception>
#include <new>
#include <optional>
#include <utility>

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagxpm.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "app/catalogues.h"
#include "dialog/plaitwork_dialog.h"

wxIMPLEMENT_CLASS(PlaitworkApp, wxApp);

wxBEGIN_EVENT_TABLE(PlaitworkApp, wxApp)
wxEND_EVENT_TABLE()

namespace {

std::optional<std::string>& JobAtStart()
{
    static std::optional<std::string> fileName;
    return fileName;
}

}  // namespace

void PlaitworkApp::OpenJobAtStart(std::string fileName)
{
    JobAtStart() = std::move(fileName);
}

bool PlaitworkApp::OnInit()
{
    UseCatalogues();

    // The help viewer decodes pictures in help pages with these.  GTK reads
    // icon files through the image handlers as well, hence the ICO handler.
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxICOHandler);

    // wxApp::OnInit is not called: main has answered --help and --version,
    // and handed on the job named among the arguments.
    // Not owned: the framework deletes it after it has been destroyed.
    Plaitwork* dialog =
        new Plaitwork(nullptr, Plaitwork::ID_MAIN_DIALOG, "Plaitwork", wxDefaultPosition,
                      wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    dialog->RememberForm(Plaitwork::FormStorePath());
    dialog->Show(true);
    if (JobAtStart())
        dialog->OpenJobFile(*JobAtStart());
    return true;
}

void PlaitworkApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                    wxEvent& event) const
{
    wxString what;
    try {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    } catch (const std::bad_alloc&) {
        what = _("out of memory");
    } catch (const std::exception& error) {
        what = wxString::FromUTF8(error.what());
    } catch (...) {
        what = _("unknown error");
    }
    wxMessageBox(wxString::Format(_("Plaitwork stopped what it was doing on an internal error: "
                                    "%s.  No file was changed."),
                                  what),
                 _("Plaitwork"), wxOK | wxCENTRE | wxICON_ERROR);
}
