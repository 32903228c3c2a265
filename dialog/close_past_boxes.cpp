#include "dialog/close_past_boxes.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

std::vector<wxWeakRef<wxTopLevelWindow>>& Windows()
{
    static std::vector<wxWeakRef<wxTopLevelWindow>> windows;
    return windows;
}

// The box that holds the input away from widget's window, or null: GTK
// drops a close of a window while a grab of its group is elsewhere.
GtkWidget* BoxOver(GtkWidget* widget)
{
    GtkWidget* holder = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(widget)));
    return holder != nullptr && gtk_widget_get_toplevel(holder) != widget ? holder : nullptr;
}

// Answers the box over window, if any, as its own close box answers it,
// which ends its ShowModal; then asks again from the event loop, once the
// handler that showed the box has returned.  With no box left (a file
// chooser may hold a box of its own), the window is closed as any close
// does it.  A box that cannot be answered keeps the input, as GTK would.
void CloseOnceFree(const wxWeakRef<wxTopLevelWindow>& window, int tries)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget == nullptr)
        return;
    GtkWidget* box = BoxOver(widget);
    if (box == nullptr) {
        window->Close();
        return;
    }
    if (!GTK_IS_DIALOG(box) || tries == 0)
        return;
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
    window->CallAfter([window, tries] { CloseOnceFree(window, tries - 1); });
}

// Comes before GTK's own handling of every event.
void SeeEvent(GdkEvent* event, gpointer)
{
    if (event->type == GDK_DELETE) {
        for (const wxWeakRef<wxTopLevelWindow>& window : Windows()) {
            GtkWidget* widget = window ? window->GetHandle() : nullptr;
            if (widget == nullptr || gtk_widget_get_window(widget) != event->any.window)
                continue;
            if (BoxOver(widget) == nullptr)
                break;
            // A few boxes at most stand over one another.
            CloseOnceFree(window, 5);
            return;
        }
    }
    gtk_main_do_event(event);
}

// Puts SeeEvent before GTK as each modal box comes up, the only time it is
// needed: wxWidgets puts GTK's own handler back after each wxYield.
class BoxWatch : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override
    {
        gdk_event_handler_set(SeeEvent, nullptr, nullptr);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void LetCloseReachPastBoxes(wxTopLevelWindow* window)
{
    std::vector<wxWeakRef<wxTopLevelWindow>>& windows = Windows();
    static BoxWatch watch;
    if (windows.empty())
        watch.Register();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](const wxWeakRef<wxTopLevelWindow>& gone) { return !gone; }),
                  windows.end());
    windows.emplace_back(window);
}
