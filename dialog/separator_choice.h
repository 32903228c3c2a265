// The common separators beside the Separator field: a choice that puts
// one of them, a Tab among them, into the field.  The Tab key moves the
// focus, so without it a Tab could only be pasted; the field itself stays
// a plain text field, and what it holds is the separator, byte for byte.
// The choice follows the field: it names the common separator the field
// holds, or says that the field holds text of its own.
#ifndef PLAITWORK_DIALOG_SEPARATOR_CHOICE_H
#define PLAITWORK_DIALOG_SEPARATOR_CHOICE_H

class wxChoice;
class wxTextCtrl;
class wxWindow;

// Makes the choice as a child of parent, bound to field: choosing a common
// separator puts it into the field, in place of what the field held.
wxChoice* CreateSeparatorChoice(wxWindow* parent, int id, wxTextCtrl* field);

// Selects the item that names the field's text.
void ShowSeparatorOf(wxChoice* choice, const wxTextCtrl* field);

#endif
