// Closing up a window's rows when the screen is too short for it and the
// windows that open beside it: large text (GDK_DPI_SCALE=2) makes every
// row taller, but not the screen.
#ifndef PLAITWORK_DIALOG_CLOSED_UP_ROWS_H
#define PLAITWORK_DIALOG_CLOSED_UP_ROWS_H

class wxSizer;

// Takes the space above and below every control in `sizer` and the sizers
// inside it, keeping the space beside them and the borders of the rows
// themselves: the rows close up to those, a grid's rows to `rowGap`
// pixels.  Nothing moves out of its row or changes its order.
void CloseUpRows(wxSizer* sizer, int rowGap);

#endif
