// A close the user sends to the dialog (its title bar's close box, a
// WM_DELETE_WINDOW message from the window manager) while a box of the
// dialog holds the input: a merge's report that came up just as the user
// closed, a message box, a file chooser.  GTK drops such a close while the
// box's grab lasts, so it would be lost, and the program would go on with
// the box as if the close had never been asked.  Here the box is answered
// as its own close box answers it, and the dialog's close follows once
// the box has gone.
#ifndef PLAITWORK_DIALOG_CLOSE_PAST_BOXES_H
#define PLAITWORK_DIALOG_CLOSE_PAST_BOXES_H

class wxTopLevelWindow;

// From now on, and for as long as window lives.
void LetCloseReachPastBoxes(wxTopLevelWindow* window);

#endif
