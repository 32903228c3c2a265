// The help book's controller, whose window is one of the program's: its
// icon, no status bar, closed by Escape and Ctrl+W as well as by the
// window manager, its pages in the theme's colours, and placed before it
// first shows.
#ifndef PLAITWORK_DIALOG_HELP_CONTROLLER_H
#define PLAITWORK_DIALOG_HELP_CONTROLLER_H

#include <functional>

#include <wx/gdicmn.h>
#include <wx/html/helpctrl.h>

class HelpController : public wxHtmlHelpController {
public:
    // Where a new help window goes, given the size it asks for.
    using Placer = std::function<wxRect(wxSize wanted)>;

    explicit HelpController(int style);

    // Shows the book at its contents: a window already open as it stands,
    // a new one first given the place `place` names.  Then the window
    // comes to the front.
    void ShowContents(const Placer& place);

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    // Set only while ShowContents runs.
    Placer m_place;
};

#endif
