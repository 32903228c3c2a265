#include "dialog/separator_choice.h"

#include <iterator>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "dialog/accessible_text.h"

namespace {

struct CommonSeparator {
    const char* label;  // marked for the catalogue, translated when shown
    const char* text;   // what goes into the field
};

// The first item names an empty field; the last, which has no text, a
// field that holds any other text.
// TRANSLATORS: the items of the choice beside the Separator field; the
// character in brackets is the separator itself and stays as it is.
const CommonSeparator kCommonSeparators[] = {
    {wxTRANSLATE("No Separator"), ""},
    {wxTRANSLATE("Tab"), "\t"},
    {wxTRANSLATE("Comma (,)"), ","},
    {wxTRANSLATE("Semicolon (;)"), ";"},
    {wxTRANSLATE("Space"), " "},
    {wxTRANSLATE("Comma And Space (, )"), ", "},
    {wxTRANSLATE("Vertical Bar (|)"), "|"},
    {wxTRANSLATE("Other (As Typed)"), nullptr},
};
constexpr int kOtherItem = static_cast<int>(std::size(kCommonSeparators)) - 1;

}  // namespace

wxChoice* CreateSeparatorChoice(wxWindow* parent, int id, wxTextCtrl* field)
{
    wxChoice* choice = new wxChoice(parent, id);
    for (const CommonSeparator& separator : kCommonSeparators)
        choice->Append(wxGetTranslation(separator.label));
    choice->SetToolTip(_("Put a common separator, such as a Tab, into the Separator field"));
    SetAccessibleText(choice, _("Common separators"),
                      _("Put a common separator, such as a Tab, into the Separator field"));
    choice->Bind(wxEVT_CHOICE, [choice, field](wxCommandEvent& event) {
        const int item = choice->GetSelection();
        // "Other" leaves the field as typed.
        if (item >= 0 && item < kOtherItem)
            field->SetValue(wxString::FromUTF8(kCommonSeparators[item].text));
        ShowSeparatorOf(choice, field);
        event.Skip();
    });
    field->Bind(wxEVT_TEXT, [choice, field](wxCommandEvent& event) {
        ShowSeparatorOf(choice, field);
        event.Skip();
    });
    ShowSeparatorOf(choice, field);
    return choice;
}

void ShowSeparatorOf(wxChoice* choice, const wxTextCtrl* field)
{
    const wxString text = field->GetValue();
    int item = kOtherItem;
    for (int i = 0; i < kOtherItem; ++i) {
        if (text == wxString::FromUTF8(kCommonSeparators[i].text))
            item = i;
    }
    choice->SetSelection(item);
}
