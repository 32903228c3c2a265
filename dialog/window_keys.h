// The keys every window of the program answers, whichever of its parts
// has the focus: Ctrl+W closes the window as its close box does (the
// window manager's close, so a window that waits or cancels on a close
// does the same here), and Ctrl+Q ends the program as closing the dialog
// does (a running merge cancelled with the old output kept, a job being
// saved finished first), the help window going with it; F1 opens the
// help as the dialog's "Help" does, placed among the program's windows.
#ifndef PLAITWORK_DIALOG_WINDOW_KEYS_H
#define PLAITWORK_DIALOG_WINDOW_KEYS_H

class wxKeyEvent;
class wxTopLevelWindow;

// Seen before the window's own key handlers, which get every other key.
void AnswerWindowKeys(wxTopLevelWindow* window);

// True when the key was Ctrl+W, Ctrl+Q or F1 and has been answered for
// window.
bool AnswerWindowKey(wxTopLevelWindow* window, const wxKeyEvent& event);

// Closes the dialog, as its close box does, and the windows of the
// program that outlive it (the help window).
void EndProgram();

#endif
