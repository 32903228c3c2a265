// What assistive technology (a screen reader, through the accessibility
// tree) learns of a window the dialog draws itself, such as the preview's
// lines: GTK gives such a window neither a name nor any text of its own.
// Such a window is read through the widget that takes its focus (its
// client area), since that is where a screen reader is when the user
// reaches it.
#ifndef PLAITWORK_DIALOG_ACCESSIBLE_TEXT_H
#define PLAITWORK_DIALOG_ACCESSIBLE_TEXT_H

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// Gives the window an accessible name and, as its description, the text
// it shows.
void SetAccessibleText(wxWindow* window, const wxString& name, const wxString& text);

// The text a window that draws its lines itself gives a screen reader
// through the text interface (ATK's AtkText), which lets the reader go
// through it line by line, with the window's caret.
class AccessibleTextSource {
public:
    // The whole text, each line ending in its line end.
    virtual const wxString& AccessibleContent() const = 0;
    // Where the caret stands, in characters from the start.
    virtual long AccessibleCaret() const = 0;
    // A screen reader moves the caret; false where the window cannot.
    virtual bool MoveAccessibleCaret(long offset) = 0;
    // Where the character at offset is drawn, on the screen (empty where
    // it is not drawn), so that a magnifier or a reader's review can
    // follow the caret.
    virtual wxRect AccessibleCharacterBox(long offset) const = 0;

protected:
    ~AccessibleTextSource() = default;
};

// Makes the window's focus widget a text for screen readers, read from
// source, with its role a read-only text of many lines.  The window
// calls it again with nullptr before it goes.
void SetAccessibleTextSource(wxWindow* window, AccessibleTextSource* source);

// Tell a screen reader that the whole text was replaced (oldText being
// what it held), or that the caret moved.
void NotifyAccessibleTextReplaced(wxWindow* window, const wxString& oldText);
void NotifyAccessibleCaretMoved(wxWindow* window);

// The accessible name, description, role, text and caret of a window, as
// the accessibility tree gives them (for tests).
wxString AccessibleName(wxWindow* window);
wxString AccessibleDescription(wxWindow* window);
wxString AccessibleRoleName(wxWindow* window);
wxString AccessibleTextOf(wxWindow* window);
long AccessibleCaretOf(wxWindow* window);

#endif
