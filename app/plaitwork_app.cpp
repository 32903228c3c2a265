#include "app/plaitwork_app.h"

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagxpm.h>

#include "dialog/plaitwork_dialog.h"

wxIMPLEMENT_CLASS(PlaitworkApp, wxApp);

wxBEGIN_EVENT_TABLE(PlaitworkApp, wxApp) wxEND_EVENT_TABLE()

    bool PlaitworkApp::OnInit()
{
    // The help viewer decodes pictures in help pages with these.  GTK reads
    // icon files through the image handlers as well, hence the ICO handler.
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxICOHandler);

    // wxApp::OnInit is not called: the command line is ignored.
    m_dialog =
        new Plaitwork(nullptr, Plaitwork::ID_MAIN_DIALOG, "Plaitwork", wxDefaultPosition,
                      wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    m_dialog->Show(true);
    return true;
}

int PlaitworkApp::OnExit()
{
    return wxApp::OnExit();
}
