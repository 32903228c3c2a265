// Where a window of the dialog's (the help, the preview) opens: beside the
// dialog, so that both can be seen at once, using the screen's free room.
#ifndef PLAITWORK_DIALOG_WINDOW_PLACEMENT_H
#define PLAITWORK_DIALOG_WINDOW_PLACEMENT_H

#include <wx/gdicmn.h>

class wxWindow;

// The place for a window of size `wanted` that belongs to `owner`, on
// owner's screen: to its right or left where there is room; else the two
// side by side, centred together; else one above the other, the window
// below or above the owner at `wanted`'s height where it fits, or the two
// stacked and centred with the window as tall as the free height allows
// (never less than `leastHeight`); else wherever it covers the owner
// least.  Moves the owner where the two are centred together.
wxRect PlaceBeside(wxWindow* owner, wxSize wanted, int leastHeight);

// The least height the preview and the help are given beside the dialog.
constexpr int kLeastHeightBeside = 240;

// The height owner's screen has for a window above or below owner, the
// gap between the two taken off.
int FreeHeightAboveOrBelow(const wxWindow* owner);

#endif
