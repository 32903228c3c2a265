#include "dialog/help_controller.h"

#include <gtk/gtk.h>
#include <wx/event.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/statusbr.h>

#include "dialog/help_page_colours.h"
#include "dialog/program_icon.h"
#include "dialog/window_keys.h"

namespace {

// The size a help window asks for: the library's own default.
const wxSize kHelpSize(700, 480);

bool IsCloseKey(const wxKeyEvent& event)
{
    return event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers();
}

// GTK puts every window of the program in one window group, and openbox
// keeps a group's dialogs that have no owner (the Plaitwork dialog is one)
// above the group's other windows, and the Preview above the dialog: the
// help window, raised and focused, stayed under them.  A group of its own
// lets it come to the front.
void MakeOwnWindowGroup(wxWindow* frame)
{
    GtkWidget* widget = frame->GetHandle();
    if (!widget)
        return;
    gtk_widget_realize(widget);
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_set_group(window, window);
}

}  // namespace

HelpController::HelpController(int style) : wxHtmlHelpController(style) {}

void HelpController::ShowContents(const Placer& place)
{
    m_place = place;
    DisplayContents();
    m_place = nullptr;
    if (wxHtmlHelpFrame* frame = GetFrame())
        frame->Raise();
}

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);

    MakeOwnWindowGroup(frame);

    // The library gives its frame a generic help icon.
    const wxIconBundle icons = ProgramIcons();
    if (!icons.IsEmpty())
        frame->SetIcons(icons);

    // The library's status bar only ever said "Done" once a page had
    // loaded: the page window is told to write there no more, and it goes.
    wxHtmlWindow* page = frame->GetHelpWindow()->GetHtmlWindow();
    page->SetRelatedStatusBar(-1);
    if (wxStatusBar* bar = frame->GetStatusBar()) {
        frame->SetStatusBar(nullptr);
        bar->Destroy();
    }
    ShowPagesInThemeColours(page);

    // Seen first by the window, whichever of its parts has the focus.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        if (IsCloseKey(event)) {
            frame->Close();
            return;
        }
        // Ctrl+W and Ctrl+Q, as in every window of the program.
        if (!AnswerWindowKey(frame, event))
            event.Skip();
    });

    if (m_place) {
        const wxRect place = m_place(frame->FromDIP(kHelpSize));
        frame->SetSize(place);
        // wxWidgets asks GTK to move the window only to a place other than
        // the one it was made at, the screen's corner; a window never moved
        // is placed by the window manager wherever it likes.
        if (GtkWidget* widget = frame->GetHandle())
            gtk_window_move(GTK_WINDOW(widget), place.x, place.y);
    }
    return frame;
}
