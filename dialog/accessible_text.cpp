/*
 * Keeps a window's accessible name and description in the ATK object of its GTK widget, as UTF-8;
 * without such an object, setting does nothing and reading gives an empty string.
 */
#include "dialog/accessible_text.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

AtkObject* AccessibleOf(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    // A wxWindow has no widget until it is created, and GTK must not be asked about a null one.
    return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

wxString FromAtk(const gchar* text)
{
    return text != nullptr ? wxString::FromUTF8(text) : wxString();
}

}  // namespace

void SetAccessibleText(wxWindow* window, const wxString& name, const wxString& text)
{
    AtkObject* accessible = AccessibleOf(window);
    if (accessible == nullptr)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_description(accessible, text.utf8_str());
}

wxString AccessibleName(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible != nullptr ? FromAtk(atk_object_get_name(accessible)) : wxString();
}

wxString AccessibleDescription(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible != nullptr ? FromAtk(atk_object_get_description(accessible)) : wxString();
}
