#include "dialog/file_name_field.h"

#include <wx/textctrl.h>

void ShowFileNameEnds(wxTextCtrl* field)
{
    field->Bind(wxEVT_TEXT, [field](wxCommandEvent& event) {
        event.Skip();
        const wxString name = field->GetValue();
        if (name.empty())
            field->UnsetToolTip();
        else
            field->SetToolTip(name);
        // Typing keeps its own cursor; a name set from elsewhere is shown
        // from its end, where the cursor goes.
        if (!field->HasFocus())
            field->SetInsertionPointEnd();
    });
}
