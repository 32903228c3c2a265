// Building one side's group, and its two modes.
#include "dialog/side_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "dialog/accessible_text.h"
#include "dialog/form_rows.h"
#include "dialog/text_sized_fields.h"
#include "merge/merge_engine.h"

namespace {

// Adds a row to a group, aligned at the group's right edge like the rows
// above and below it.
wxBoxSizer* AddRightAlignedRow(wxSizer* group)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxALIGN_RIGHT | wxALL, 1);
    return row;
}

// Adds an unchecked "Newline After" box to a header or footer row.
wxCheckBox* AddNewlineAfterCheck(wxWindow* parent, wxSizer* row, int id)
{
    wxCheckBox* check =
        new wxCheckBox(parent, id, _("Newline After"), wxDefaultPosition, wxDefaultSize, 0);
    check->SetValue(false);
    row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return check;
}

// Adds a radio button to a group at its left edge, with its first value.
wxRadioButton* AddModeRadio(wxWindow* parent, wxSizer* group, int id, const wxString& label,
                            long style, bool selected)
{
    wxRadioButton* radio =
        new wxRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, style);
    radio->SetValue(selected);
    group->Add(radio, 0, wxALL, 5);
    return radio;
}

}  // namespace

// Controls are created in keyboard traversal order.
SideControls CreateSideControls(wxWindow* parent, wxSizer* sidesRow, const SideIds& ids,
                                const SideLabels& labels)
{
    wxStaticBox* box = new wxStaticBox(parent, wxID_ANY, wxGetTranslation(labels.group),
                                       wxDefaultPosition, wxDefaultSize, 0);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(box, wxVERTICAL);
    sidesRow->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    SideControls side;
    side.groupBox = box;
    // "Header And Footer" starts the side's radio group, so each side's
    // pair is independent of the other side's.
    side.headerFooterRadio =
        AddModeRadio(parent, group, ids.headerFooterRadio,
                     wxGetTranslation(labels.headerFooterRadio), wxRB_GROUP, true);

    wxBoxSizer* headerRow = AddRightAlignedRow(group);
    AddRowLabel(parent, headerRow, wxGetTranslation(labels.header));
    side.headerText = AddRowText(parent, headerRow, ids.headerText, wxEmptyString, kNameFieldWidth);
    side.headerNewlineCheck = AddNewlineAfterCheck(parent, headerRow, ids.headerNewlineCheck);

    wxBoxSizer* footerRow = AddRightAlignedRow(group);
    AddRowLabel(parent, footerRow, wxGetTranslation(labels.footer));
    side.footerText = AddRowText(parent, footerRow, ids.footerText, wxEmptyString, kNameFieldWidth);
    side.footerNewlineCheck = AddNewlineAfterCheck(parent, footerRow, ids.footerNewlineCheck);

    side.fileRadio =
        AddModeRadio(parent, group, ids.fileRadio, wxGetTranslation(labels.fileRadio), 0, false);

    // The file name row is centred and starts with a 16-pixel spacer.
    wxBoxSizer* filenameRow = new wxBoxSizer(wxHORIZONTAL);
    group->Add(filenameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 1);
    filenameRow->Add(16, 0, 0, 0, 0);
    AddRowLabel(parent, filenameRow, wxGetTranslation(labels.filename));
    side.filenameText =
        AddRowText(parent, filenameRow, ids.filenameText, wxEmptyString, kNameFieldWidth);
    side.browseButton =
        AddRowButton(parent, filenameRow, ids.browseButton, wxGetTranslation(labels.browse));

    wxBoxSizer* headerSkipRow = AddRightAlignedRow(group);
    AddRowLabel(parent, headerSkipRow, _("# of Header Lines to Skip"));
    side.headerSkipText =
        AddRowText(parent, headerSkipRow, ids.headerSkipText, wxEmptyString, kCountFieldWidth);

    wxBoxSizer* includeRow = AddRightAlignedRow(group);
    AddRowLabel(parent, includeRow, wxGetTranslation(labels.include));
    side.includeText =
        AddRowText(parent, includeRow, ids.includeText, wxEmptyString, kCountFieldWidth);

    // "Strip Newlines" sits between the rows, with a wider border than they have.
    side.stripNewlinesCheck = new wxCheckBox(parent, ids.stripNewlinesCheck, _("Strip Newlines"),
                                             wxDefaultPosition, wxDefaultSize, 0);
    side.stripNewlinesCheck->SetValue(false);
    group->Add(side.stripNewlinesCheck, 0, wxALIGN_RIGHT | wxALL, 5);

    wxBoxSizer* skipRow = AddRightAlignedRow(group);
    AddRowLabel(parent, skipRow, _("# of Lines to Skip"));
    side.skipText = AddRowText(parent, skipRow, ids.skipText, wxEmptyString, kCountFieldWidth);

    wxBoxSizer* quoteRow = AddRightAlignedRow(group);
    AddRowLabel(parent, quoteRow, wxGetTranslation(labels.quote));
    side.quoteChoice = new wxChoice(parent, ids.quoteChoice);
    // TRANSLATORS: the dialog's choice of how a file's lines are written:
    // each item names what the quoting is for and shows, in brackets, how
    // a line comes out; keep what is in the brackets as it is.
    side.quoteChoice->Append(_("Not Quoted"), new wxStringClientData(kQuoteNone));
    side.quoteChoice->Append(_("SQL Text ('...')"), new wxStringClientData(kQuoteSql));
    side.quoteChoice->Append(_("CSV Field (\"...\")"), new wxStringClientData(kQuoteCsv));
    side.quoteChoice->Append(_("HTML Text (&amp;)"), new wxStringClientData(kQuoteHtml));
    side.quoteChoice->Append(_("JSON String (\"...\")"), new wxStringClientData(kQuoteJson));
    const wxString quoteHelp =
        _("How each line of the file is written: as it is, or quoted for SQL, CSV, HTML or JSON");
    side.quoteChoice->SetToolTip(quoteHelp);
    SetAccessibleText(side.quoteChoice, wxGetTranslation(labels.quoteName), quoteHelp);
    quoteRow->Add(side.quoteChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return side;
}

std::array<wxWindow*, 4> SideControls::HeaderFooterGroup() const
{
    return {headerText, headerNewlineCheck, footerText, footerNewlineCheck};
}

std::array<wxWindow*, 7> SideControls::FileGroup() const
{
    return {filenameText,   browseButton,       includeText, skipText,
            headerSkipText, stripNewlinesCheck, quoteChoice};
}

// The mode operations are the only code that enables or disables controls.
// They change no value, so a side switched back shows every text and check
// mark as it was.
void SideControls::SetHeaderFooterMode(bool headerFooter) const
{
    for (wxWindow* control : HeaderFooterGroup())
        control->Enable(headerFooter);
    for (wxWindow* control : FileGroup())
        control->Enable(!headerFooter);
}

bool SideControls::Holds(int id) const
{
    if (id == headerFooterRadio->GetId() || id == fileRadio->GetId())
        return true;
    for (const wxWindow* control : HeaderFooterGroup())
        if (control->GetId() == id)
            return true;
    for (const wxWindow* control : FileGroup())
        if (control->GetId() == id)
            return true;
    return false;
}
