// Construction and layout of the main dialog.
#include "dialog/plaitwork_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

namespace
{

// Name of the window icon file, looked for in the working directory.
const wxString kIconFileName = "plaitwork.ico";

// Text controls are given their width only: GTK's single-line entries need
// more height than the 22 pixels the layout was drawn with, so the height
// is left to the platform.
const wxSize kSideTextSize(124, -1);
const wxSize kOutputTextSize(200, -1);

// Adds a static text label to a row, centred vertically.
void AddRowLabel(wxWindow* parent, wxSizer* row, const wxString& label)
{
    wxStaticText* text = new wxStaticText(parent, wxID_STATIC, label,
                                          wxDefaultPosition, wxDefaultSize, 0);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// Adds a row to a group, aligned at the group's right edge like the rows
// above and below it.
wxBoxSizer* AddRightAlignedRow(wxSizer* group)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, wxALIGN_RIGHT | wxALL, 1);
    return row;
}

// Adds a single-line text control to a row, centred vertically.
wxTextCtrl* AddRowText(wxWindow* parent, wxSizer* row, int id, const wxString& initial,
                       const wxSize& size)
{
    wxTextCtrl* text = new wxTextCtrl(parent, id, initial, wxDefaultPosition, size, 0);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return text;
}

// Adds an unchecked "Newline After" box to a header or footer row.
wxCheckBox* AddNewlineAfterCheck(wxWindow* parent, wxSizer* row, int id)
{
    wxCheckBox* check = new wxCheckBox(parent, id, _("Newline After"),
                                       wxDefaultPosition, wxDefaultSize, 0);
    check->SetValue(false);
    row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return check;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(Plaitwork, wxDialog);

wxBEGIN_EVENT_TABLE(Plaitwork, wxDialog)
    EVT_CLOSE(Plaitwork::OnCloseWindow)
    EVT_RADIOBUTTON(ID_LEFT_HEADER_FOOTER_RADIO, Plaitwork::OnLeftHeaderFooterSelected)
    EVT_RADIOBUTTON(ID_LEFT_FILE_RADIO, Plaitwork::OnLeftFileSelected)
    EVT_BUTTON(ID_LEFT_BROWSE_BUTTON, Plaitwork::OnLeftBrowseClick)
    EVT_RADIOBUTTON(ID_RIGHT_HEADER_FOOTER_RADIO, Plaitwork::OnRightHeaderFooterSelected)
    EVT_RADIOBUTTON(ID_RIGHT_FILE_RADIO, Plaitwork::OnRightFileSelected)
    EVT_BUTTON(ID_RIGHT_BROWSE_BUTTON, Plaitwork::OnRightBrowseClick)
    EVT_BUTTON(ID_OUTPUT_BROWSE_BUTTON, Plaitwork::OnOutputBrowseClick)
    EVT_BUTTON(ID_GO_BUTTON, Plaitwork::OnGoClick)
    EVT_BUTTON(ID_HELP_BUTTON, Plaitwork::OnHelpClick)
wxEND_EVENT_TABLE()

Plaitwork::Plaitwork()
{
}

Plaitwork::Plaitwork(wxWindow* parent, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool Plaitwork::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                       const wxPoint& pos, const wxSize& size, long style)
{
    m_leftHeaderFooterRadio = nullptr;
    m_leftHeaderText = nullptr;
    m_leftHeaderNewlineCheck = nullptr;
    m_leftFooterText = nullptr;
    m_leftFooterNewlineCheck = nullptr;
    m_leftFileRadio = nullptr;
    m_leftFilenameText = nullptr;
    m_leftBrowseButton = nullptr;
    m_leftIncludeText = nullptr;
    m_leftSkipText = nullptr;
    m_leftHeaderSkipText = nullptr;
    m_leftStripNewlinesCheck = nullptr;
    m_rightStripNewlinesCheck = nullptr;
    m_rightHeaderSkipText = nullptr;
    m_rightHeaderFooterRadio = nullptr;
    m_rightHeaderText = nullptr;
    m_rightHeaderNewlineCheck = nullptr;
    m_rightFooterText = nullptr;
    m_rightFooterNewlineCheck = nullptr;
    m_rightFileRadio = nullptr;
    m_rightFilenameText = nullptr;
    m_rightBrowseButton = nullptr;
    m_rightIncludeText = nullptr;
    m_rightSkipText = nullptr;
    m_outputFileText = nullptr;
    m_outputBrowseButton = nullptr;
    m_goButton = nullptr;
    m_helpButton = nullptr;

    // Keep the controls' command events inside the dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);

    CreateControls();
    SetUpHelp();
    LoadWindowIcon();

    SetLeftHeaderFooterMode(true);
    SetRightHeaderFooterMode(true);

    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void Plaitwork::LoadWindowIcon()
{
    // The icon is looked for in the working directory first.  An installed
    // program also finds the copy in its data directory; only when neither
    // exists is the plain load attempted, so that the framework reports the
    // missing file.
    wxString path = kIconFileName;
    if (!wxFileExists(path)) {
        const wxString installed = wxStandardPaths::Get().GetDataDir()
                                   + wxFILE_SEP_PATH + kIconFileName;
        if (wxFileExists(installed))
            path = installed;
    }

    wxIcon icon;
    if (icon.LoadFile(path, wxBITMAP_TYPE_ICO, -1, -1))
        SetIcon(icon);
}

void Plaitwork::CreateControls()
{
    wxBoxSizer* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);

    wxBoxSizer* sidesRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(sidesRow, 0, 0, 0);

    // The two groups have the same contents; only the members and ids
    // differ.  Controls are created in traversal order.
    struct Side
    {
        const wxString boxLabel;
        wxRadioButton*& headerFooterRadio;
        int headerFooterRadioId;
        wxTextCtrl*& headerText;
        int headerTextId;
        wxCheckBox*& headerNewlineCheck;
        int headerNewlineCheckId;
        wxTextCtrl*& footerText;
        int footerTextId;
        wxCheckBox*& footerNewlineCheck;
        int footerNewlineCheckId;
        wxRadioButton*& fileRadio;
        int fileRadioId;
        wxTextCtrl*& filenameText;
        int filenameTextId;
        wxButton*& browseButton;
        int browseButtonId;
        wxTextCtrl*& headerSkipText;
        int headerSkipTextId;
        wxTextCtrl*& includeText;
        int includeTextId;
        wxCheckBox*& stripNewlinesCheck;
        int stripNewlinesCheckId;
        wxTextCtrl*& skipText;
        int skipTextId;
    };

    const Side sides[] = {
        {_("Left"),
         m_leftHeaderFooterRadio, ID_LEFT_HEADER_FOOTER_RADIO,
         m_leftHeaderText, ID_LEFT_HEADER_TEXT,
         m_leftHeaderNewlineCheck, ID_LEFT_HEADER_NEWLINE_CHECK,
         m_leftFooterText, ID_LEFT_FOOTER_TEXT,
         m_leftFooterNewlineCheck, ID_LEFT_FOOTER_NEWLINE_CHECK,
         m_leftFileRadio, ID_LEFT_FILE_RADIO,
         m_leftFilenameText, ID_LEFT_FILENAME_TEXT,
         m_leftBrowseButton, ID_LEFT_BROWSE_BUTTON,
         m_leftHeaderSkipText, ID_LEFT_HEADER_SKIP_TEXT,
         m_leftIncludeText, ID_LEFT_INCLUDE_TEXT,
         m_leftStripNewlinesCheck, ID_LEFT_STRIP_NEWLINES_CHECK,
         m_leftSkipText, ID_LEFT_SKIP_TEXT},
        {_("Right"),
         m_rightHeaderFooterRadio, ID_RIGHT_HEADER_FOOTER_RADIO,
         m_rightHeaderText, ID_RIGHT_HEADER_TEXT,
         m_rightHeaderNewlineCheck, ID_RIGHT_HEADER_NEWLINE_CHECK,
         m_rightFooterText, ID_RIGHT_FOOTER_TEXT,
         m_rightFooterNewlineCheck, ID_RIGHT_FOOTER_NEWLINE_CHECK,
         m_rightFileRadio, ID_RIGHT_FILE_RADIO,
         m_rightFilenameText, ID_RIGHT_FILENAME_TEXT,
         m_rightBrowseButton, ID_RIGHT_BROWSE_BUTTON,
         m_rightHeaderSkipText, ID_RIGHT_HEADER_SKIP_TEXT,
         m_rightIncludeText, ID_RIGHT_INCLUDE_TEXT,
         m_rightStripNewlinesCheck, ID_RIGHT_STRIP_NEWLINES_CHECK,
         m_rightSkipText, ID_RIGHT_SKIP_TEXT},
    };

    for (const Side& side : sides) {
        wxStaticBox* box = new wxStaticBox(this, wxID_ANY, side.boxLabel,
                                           wxDefaultPosition, wxDefaultSize, 0);
        wxStaticBoxSizer* group = new wxStaticBoxSizer(box, wxVERTICAL);
        sidesRow->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

        // "Header And Footer" starts the side's radio group, so each side's
        // pair is independent of the other side's.
        side.headerFooterRadio = new wxRadioButton(
            this, side.headerFooterRadioId, _("Header And Footer"),
            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        side.headerFooterRadio->SetValue(true);
        group->Add(side.headerFooterRadio, 0, wxALL, 5);

        wxBoxSizer* headerRow = AddRightAlignedRow(group);
        AddRowLabel(this, headerRow, _("Header"));
        side.headerText = AddRowText(this, headerRow, side.headerTextId, wxEmptyString, kSideTextSize);
        side.headerNewlineCheck = AddNewlineAfterCheck(this, headerRow, side.headerNewlineCheckId);

        wxBoxSizer* footerRow = AddRightAlignedRow(group);
        AddRowLabel(this, footerRow, _("Footer"));
        side.footerText = AddRowText(this, footerRow, side.footerTextId, wxEmptyString, kSideTextSize);
        side.footerNewlineCheck = AddNewlineAfterCheck(this, footerRow, side.footerNewlineCheckId);

        side.fileRadio = new wxRadioButton(this, side.fileRadioId,
                                           _("Get Lines From File"),
                                           wxDefaultPosition, wxDefaultSize, 0);
        side.fileRadio->SetValue(false);
        group->Add(side.fileRadio, 0, wxALL, 5);

        wxBoxSizer* filenameRow = new wxBoxSizer(wxHORIZONTAL);
        group->Add(filenameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 1);
        filenameRow->Add(16, 0, 0, 0, 0);
        AddRowLabel(this, filenameRow, _("Filename"));
        side.filenameText = AddRowText(this, filenameRow, side.filenameTextId, wxEmptyString,
                                       kSideTextSize);
        side.browseButton = new wxButton(this, side.browseButtonId, _("Browse"),
                                         wxDefaultPosition, wxDefaultSize, 0);
        filenameRow->Add(side.browseButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

        wxBoxSizer* headerSkipRow = AddRightAlignedRow(group);
        AddRowLabel(this, headerSkipRow, _("# of Header Lines to Skip"));
        side.headerSkipText = AddRowText(this, headerSkipRow, side.headerSkipTextId, "0", wxDefaultSize);

        wxBoxSizer* includeRow = AddRightAlignedRow(group);
        AddRowLabel(this, includeRow, _("# of Lines to Include"));
        side.includeText = AddRowText(this, includeRow, side.includeTextId, "1", wxDefaultSize);

        side.stripNewlinesCheck = new wxCheckBox(
            this, side.stripNewlinesCheckId, _("Strip Newlines"),
            wxDefaultPosition, wxDefaultSize, 0);
        side.stripNewlinesCheck->SetValue(false);
        group->Add(side.stripNewlinesCheck, 0, wxALIGN_RIGHT | wxALL, 5);

        wxBoxSizer* skipRow = AddRightAlignedRow(group);
        AddRowLabel(this, skipRow, _("# of Lines to Skip"));
        side.skipText = AddRowText(this, skipRow, side.skipTextId, "0", wxDefaultSize);
    }

    // The bottom row spans the whole dialog and only the output file name
    // takes the spare width.  Its growth makes a centring flag pointless,
    // and wxWidgets 3 rejects the combination, so none is given.
    wxBoxSizer* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(bottomRow, 0, wxGROW | wxALL, 5);
    AddRowLabel(this, bottomRow, _("Output File"));
    m_outputFileText = new wxTextCtrl(this, ID_OUTPUT_FILE_TEXT, wxEmptyString,
                                      wxDefaultPosition, kOutputTextSize, 0);
    bottomRow->Add(m_outputFileText, 1, wxGROW | wxALL, 5);
    m_outputBrowseButton = new wxButton(this, ID_OUTPUT_BROWSE_BUTTON, _("Browse"),
                                        wxDefaultPosition, wxDefaultSize, 0);
    bottomRow->Add(m_outputBrowseButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_goButton = new wxButton(this, ID_GO_BUTTON, _("Go!"),
                              wxDefaultPosition, wxDefaultSize, 0);
    bottomRow->Add(m_goButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_helpButton = new wxButton(this, ID_HELP_BUTTON, _("Help"),
                                wxDefaultPosition, wxDefaultSize, 0);
    bottomRow->Add(m_helpButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}
