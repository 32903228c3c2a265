// The help book's pages in the theme's colours.  wxHtmlWindow draws black
// on white whatever the theme, so a dark theme left the pages white beside
// a dark contents tree; the pages are written for dark text on white, and
// each is given the system's colours as it is read.
#ifndef PLAITWORK_DIALOG_HELP_PAGE_COLOURS_H
#define PLAITWORK_DIALOG_HELP_PAGE_COLOURS_H

#include <wx/colour.h>
#include <wx/string.h>

class wxHtmlWindow;

struct PageColours {
    wxColour text;
    wxColour background;
    wxColour link;
};

// The system's colours for text on a view (wxSystemSettings), with its
// link colour made lighter or darker toward the text where it would be
// hard to read on the background.
PageColours ThemePageColours();

// How much two colours stand apart, as the accessibility guidelines
// measure it: 1 (the same) to 21 (black and white).
double ContrastRatio(const wxColour& a, const wxColour& b);

// The page with its body in `colours`, and each colour the page names
// itself (bgcolor, color: "#rrggbb") placed between the text and the
// background colour as it stood between black and white: a page's black
// is the text colour, its white the background.  On black and white the
// page is unchanged.
wxString InPageColours(const wxString& page, const PageColours& colours);

// Shows every page `window` is given through InPageColours with the
// theme's colours, read as each page is opened, and the window's own
// background (before any page) in the theme's.
void ShowPagesInThemeColours(wxHtmlWindow* window);

#endif
