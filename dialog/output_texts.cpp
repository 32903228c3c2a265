// The texts the merge writes around the files' lines: where their controls
// sit, what they tell a screen reader and when they can be used.  The
// output's own texts sit under the output file; the texts of a merge of
// two files with Pad The Shorter File, the first of those settings.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialog/accessible_text.h"
#include "dialog/form_rows.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/separator_choice.h"
#include "dialog/text_sized_fields.h"

namespace {

// What a field or check box says of itself: its tooltip, and its name and
// description for a screen reader (the label beside a field is not linked
// to it, so the field would have no name of its own).
void Describe(wxWindow* control, const wxString& name, const wxString& help)
{
    control->SetToolTip(help);
    SetAccessibleText(control, name, help);
}

// A label in a cell of the output's grid.
void AddGridLabel(wxWindow* parent, wxSizer* grid, const wxString& label)
{
    grid->Add(new wxStaticText(parent, wxID_STATIC, label), 0,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
}

wxCheckBox* AddGridCheck(wxWindow* parent, wxSizer* grid, int id, const wxString& label)
{
    wxCheckBox* check = new wxCheckBox(parent, id, label);
    grid->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return check;
}

}  // namespace

// Two rows, laid out as a side's header and footer rows: the output's
// header and footer with their Newline After boxes, and beside them the
// text between rounds and the first round's number, which also belong to
// the output as a whole.  Created row by row, so that Tab reads them as
// they stand.
void Plaitwork::CreateOutputTextRows(wxSizer* topSizer)
{
    wxFlexGridSizer* grid = new wxFlexGridSizer(5, 0, 0);
    topSizer->Add(grid, 0, wxLEFT | wxRIGHT, 5);

    AddGridLabel(this, grid, _("Output Header"));
    m_outputHeaderText =
        AddRowText(this, grid, ID_OUTPUT_HEADER_TEXT, wxEmptyString, kNameFieldWidth);
    Describe(m_outputHeaderText, _("Output header"),
             _("Text written once at the start of the output, before every line"));
    m_outputHeaderNewlineCheck =
        AddGridCheck(this, grid, ID_OUTPUT_HEADER_NEWLINE_CHECK, _("Newline After"));
    Describe(m_outputHeaderNewlineCheck, _("Newline after the output header"),
             _("A line end after the output header"));
    // TRANSLATORS: a round is one block of each file, or one block of the
    // file with its header and footer.
    AddGridLabel(this, grid, _("Te&xt Between Rounds"));
    m_betweenRoundsText =
        AddRowText(this, grid, ID_BETWEEN_ROUNDS_TEXT, wxEmptyString, kNameFieldWidth);
    Describe(m_betweenRoundsText, _("Text between rounds"),
             _("Text written between one round and the next, never before the first nor "
               "after the last"));

    AddGridLabel(this, grid, _("Output Footer"));
    m_outputFooterText =
        AddRowText(this, grid, ID_OUTPUT_FOOTER_TEXT, wxEmptyString, kNameFieldWidth);
    Describe(m_outputFooterText, _("Output footer"),
             _("Text written once at the end of the output, after every line"));
    m_outputFooterNewlineCheck =
        AddGridCheck(this, grid, ID_OUTPUT_FOOTER_NEWLINE_CHECK, _("Newline After"));
    Describe(m_outputFooterNewlineCheck, _("Newline after the output footer"),
             _("A line end after the output footer"));
    AddGridLabel(this, grid, _("Number From"));
    m_numberFromText =
        AddRowText(this, grid, ID_NUMBER_FROM_TEXT, wxEmptyString, kNumberFieldWidth);
    // TRANSLATORS: keep {n} as it is.
    Describe(m_numberFromText, _("Number the rounds from"),
             _("Empty: no numbers.  A whole number: {n} in the headers, footers, separator and "
               "text between rounds is the round's number, the first round this one"));

    for (int id : {ID_OUTPUT_HEADER_TEXT, ID_OUTPUT_HEADER_NEWLINE_CHECK, ID_BETWEEN_ROUNDS_TEXT,
                   ID_OUTPUT_FOOTER_TEXT, ID_OUTPUT_FOOTER_NEWLINE_CHECK, ID_NUMBER_FROM_TEXT})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!IsMerging()); }, id);
}

// Beside Pad The Shorter File, since it is used only with it: the text
// for a missing line; under them the separator with its common
// separators.  Two rows, so that each has room in every language.
wxSizer* Plaitwork::CreateTwoFileRows(wxSizer* padRow, wxSizer* topSizer)
{
    AddRowLabel(this, padRow, _("Pad With"));
    m_padWithText = AddRowText(this, padRow, ID_PAD_WITH_TEXT, wxEmptyString, kShortFieldWidth);
    Describe(m_padWithText, _("Pad with"),
             _("With Pad The Shorter File: the text written in place of each line the shorter "
               "file lacks, as it stands (empty: an empty line)"));

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(row, 0, wxGROW | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    AddRowLabel(this, row, _("Separator"));
    m_separatorText = AddRowText(this, row, ID_SEPARATOR_TEXT, wxEmptyString, kShortFieldWidth);
    Describe(m_separatorText, _("Separator"),
             _("With two files: text written between the left block and the right block of "
               "every round"));
    m_separatorChoice = CreateSeparatorChoice(this, ID_SEPARATOR_CHOICE, m_separatorText);
    row->Add(m_separatorChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // As Pad The Shorter File: the separator applies to two files, the
    // text for a missing line only while the shorter file is padded.
    for (int id : {ID_SEPARATOR_TEXT, ID_SEPARATOR_CHOICE})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& event) { event.Enable(!IsMerging() && BothSidesReadFiles()); },
            id);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(!IsMerging() && BothSidesReadFiles() && m_padShorterCheck->GetValue());
        },
        ID_PAD_WITH_TEXT);
    return row;
}
