#include "dialog/form_rows.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialog/text_sized_fields.h"

namespace {

// Room an entry needs around its line of text: GTK's frame and padding,
// as an entry at the normal text size has them (27 pixels for a 17-pixel
// line).
const int kEntryFrameHeight = 10;

}  // namespace

// The height wxWidgets 3.2 reads from GTK for an entry does not follow
// GDK_DPI_SCALE (it even shrinks: 23 pixels for a 24-pixel line at 1.5, 19
// for 32 at 2), so a field kept at that height cuts its text off.
void FitHeightToFont(wxTextCtrl* text)
{
    const int needed = text->GetCharHeight() + kEntryFrameHeight;
    const wxSize best = text->GetBestSize();
    if (best.y < needed)
        text->SetMinSize(wxSize(text->GetMinSize().x > 0 ? text->GetMinSize().x : best.x, needed));
}

void AddRowLabel(wxWindow* parent, wxSizer* row, const wxString& label)
{
    wxStaticText* text =
        new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

wxTextCtrl* AddRowText(wxWindow* parent, wxSizer* row, int id, const wxString& initial, int width)
{
    wxTextCtrl* text = new wxTextCtrl(parent, id, initial, wxDefaultPosition, wxDefaultSize, 0);
    FitWidthToTextSize(text, width);
    FitHeightToFont(text);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return text;
}

wxButton* AddRowButton(wxWindow* parent, wxSizer* row, int id, const wxString& label)
{
    wxButton* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return button;
}
