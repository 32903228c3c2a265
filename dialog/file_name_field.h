// A text field that holds a file name.  Such a field is narrower than most
// names (a side's is 124 pixels at the normal text size), and GTK shows a
// field's start: "/home/me/exports/r" for "/home/me/exports/report.txt".
#ifndef PLAITWORK_DIALOG_FILE_NAME_FIELD_H
#define PLAITWORK_DIALOG_FILE_NAME_FIELD_H

class wxTextCtrl;

// From now on, whenever the field's name is set while the user is not
// typing in it (Browse, a dropped file, a job, the remembered form), it
// shows the name's end, the file's own name; its tooltip holds the whole
// name.
void ShowFileNameEnds(wxTextCtrl* field);

#endif
