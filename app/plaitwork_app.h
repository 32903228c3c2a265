// The application object: prepares image decoding, creates the main dialog
// and shows it modeless.  The run ends when the last top-level window has
// gone.
#ifndef PLAITWORK_APP_H
#define PLAITWORK_APP_H

#include <string>

#include <wx/app.h>

class PlaitworkApp : public wxApp {
    wxDECLARE_CLASS(PlaitworkApp);
    wxDECLARE_EVENT_TABLE();

public:
    bool OnInit() override;

    // The job OnInit opens, named by main with the bytes it was given:
    // wxWidgets drops an argument that is not text in the locale's
    // encoding, and may read one as other characters than the file's.
    static void OpenJobAtStart(std::string fileName);

    // Runs every event handler; an exception one throws becomes a message
    // box that says what failed, and the program goes on.  (The GUI thread
    // does no work on the user's files: merges and job files are read and
    // written on threads of their own, so none is touched half way.)
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override;
};

#endif
