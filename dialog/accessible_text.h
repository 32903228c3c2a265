// What assistive technology (a screen reader, through the accessibility
// tree) learns of a window the dialog draws itself, such as the preview's
// lines: GTK gives such a window neither a name nor any text of its own.
#ifndef PLAITWORK_DIALOG_ACCESSIBLE_TEXT_H
#define PLAITWORK_DIALOG_ACCESSIBLE_TEXT_H

#include <wx/string.h>

class wxWindow;

// Gives the window an accessible name and, as its description, the text
// it shows.
void SetAccessibleText(wxWindow* window, const wxString& name, const wxString& text);

// The accessible name and description of a window, as the accessibility
// tree gives them (for tests).
wxString AccessibleName(wxWindow* window);
wxString AccessibleDescription(wxWindow* window);

#endif
