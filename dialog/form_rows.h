// The pieces the dialog's rows are made of: a label, a text field and a
// button, each centred vertically in its row.  Both sides' groups and the
// bottom rows are built from them, so that every row has the same borders.
#ifndef PLAITWORK_DIALOG_FORM_ROWS_H
#define PLAITWORK_DIALOG_FORM_ROWS_H

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxButton;
class wxSizer;
class wxTextCtrl;
class wxWindow;

// Makes a single-line field at least as tall as its font needs.
void FitHeightToFont(wxTextCtrl* text);

// Adds a static text label to a row.
void AddRowLabel(wxWindow* parent, wxSizer* row, const wxString& label);

// Adds a single-line text field to a row, `width` pixels wide at the
// normal text size (dialog/text_sized_fields.h).
wxTextCtrl* AddRowText(wxWindow* parent, wxSizer* row, int id, const wxString& initial, int width);

// Adds a button to a row.
wxButton* AddRowButton(wxWindow* parent, wxSizer* row, int id, const wxString& label);

#endif
