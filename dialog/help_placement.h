// Where the help window opens while other windows of the program (the
// Preview, the progress window) are in sight beside the dialog: it must be
// seen whole, so it is placed among them, or over them where the screen
// has no room left.
#ifndef PLAITWORK_DIALOG_HELP_PLACEMENT_H
#define PLAITWORK_DIALOG_HELP_PLACEMENT_H

#include <vector>

#include <wx/gdicmn.h>

// The place, inside `area` (the work area), for a window `wanted` wide
// and high, or less high but no less than `leastHeight`, given the
// program's windows in sight: `dialog` and `others`.  Preferred, in this
// order: the place that covers the dialog least; one that covers none of
// the others; the tallest; the one that covers the others least; the
// nearest to the dialog.  So where there is room the window covers
// nothing, and where there is none it goes over the others rather than
// the dialog.  Nothing is moved.
wxRect PlaceAmongWindows(const wxRect& area, const wxRect& dialog,
                         const std::vector<wxRect>& others, wxSize wanted, int leastHeight);

#endif
