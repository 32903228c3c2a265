// Construction and layout of the main dialog.
#include "dialog/plaitwork_dialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include "dialog/close_past_boxes.h"
#include "dialog/file_name_field.h"
#include "dialog/form_settings.h"
#include "dialog/program_icon.h"
#include "dialog/running_merge.h"

namespace {

// Text controls are given their width only: GTK's single-line entries need
// more height than the 22 pixels the layout was drawn with, so the height
// is left to the platform.
const wxSize kSideTextSize(124, -1);
const wxSize kOutputTextSize(200, -1);

// Room an entry needs around its line of text: GTK's frame and padding,
// as an entry at the normal text size has them (27 pixels for a 17-pixel
// line).
const int kEntryFrameHeight = 10;

// Makes a single-line field at least as tall as its font needs.  The
// height wxWidgets 3.2 reads from GTK for an entry does not follow
// GDK_DPI_SCALE (it even shrinks: 23 pixels for a 24-pixel line at 1.5, 19
// for 32 at 2), so a field kept at that height cuts its text off.
void FitHeightToFont(wxTextCtrl* text)
{
    const int needed = text->GetCharHeight() + kEntryFrameHeight;
    const wxSize best = text->GetBestSize();
    if (best.y < needed)
        text->SetMinSize(wxSize(text->GetMinSize().x > 0 ? text->GetMinSize().x : best.x, needed));
}

// Adds a static text label to a row, centred vertically.
void AddRowLabel(wxWindow* parent, wxSizer* row, const wxString& label)
{
    wxStaticText* text =
        new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, 0);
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
    FitHeightToFont(text);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return text;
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

// Adds a button to a row, centred vertically.
wxButton* AddRowButton(wxWindow* parent, wxSizer* row, int id, const wxString& label)
{
    wxButton* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return button;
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

// What tells the two sides apart: the window ids of their controls and the
// mnemonics ("&" before the letter that Alt+letter reaches) of their labels.
// Both sides show the same words, so each needs letters of its own: no two
// mnemonics in the dialog share a letter, or GTK would only cycle between
// them.  The bottom row takes O, B, G, P and H.  There are too few distinct letters in the labels
// for every control: the check boxes and the header-skip and skip counts have none and are reached
// with Tab.
struct SideIds {
    int headerFooterRadio, headerText, headerNewlineCheck, footerText, footerNewlineCheck;
    int fileRadio, filenameText, browseButton, headerSkipText, includeText, stripNewlinesCheck,
        skipText;
};

struct SideLabels {
    const char* headerFooterRadio;
    const char* header;
    const char* footer;
    const char* fileRadio;
    const char* filename;
    const char* browse;
    const char* include;
};

// A table, one row a side: kept as written.
// clang-format off
using P = Plaitwork;
const SideIds kLeftIds = {
    P::ID_LEFT_HEADER_FOOTER_RADIO, P::ID_LEFT_HEADER_TEXT, P::ID_LEFT_HEADER_NEWLINE_CHECK,
    P::ID_LEFT_FOOTER_TEXT, P::ID_LEFT_FOOTER_NEWLINE_CHECK, P::ID_LEFT_FILE_RADIO,
    P::ID_LEFT_FILENAME_TEXT, P::ID_LEFT_BROWSE_BUTTON, P::ID_LEFT_HEADER_SKIP_TEXT,
    P::ID_LEFT_INCLUDE_TEXT, P::ID_LEFT_STRIP_NEWLINES_CHECK, P::ID_LEFT_SKIP_TEXT};
const SideIds kRightIds = {
    P::ID_RIGHT_HEADER_FOOTER_RADIO, P::ID_RIGHT_HEADER_TEXT, P::ID_RIGHT_HEADER_NEWLINE_CHECK,
    P::ID_RIGHT_FOOTER_TEXT, P::ID_RIGHT_FOOTER_NEWLINE_CHECK, P::ID_RIGHT_FILE_RADIO,
    P::ID_RIGHT_FILENAME_TEXT, P::ID_RIGHT_BROWSE_BUTTON, P::ID_RIGHT_HEADER_SKIP_TEXT,
    P::ID_RIGHT_INCLUDE_TEXT, P::ID_RIGHT_STRIP_NEWLINES_CHECK, P::ID_RIGHT_SKIP_TEXT};
// Left: A E F L I W C.  Right: N D T R M S U.
const SideLabels kLeftLabels = {
    wxTRANSLATE("Header &And Footer"), wxTRANSLATE("H&eader"), wxTRANSLATE("&Footer"),
    wxTRANSLATE("Get &Lines From File"), wxTRANSLATE("F&ilename"), wxTRANSLATE("Bro&wse"),
    wxTRANSLATE("# of Lines to In&clude")};
const SideLabels kRightLabels = {
    wxTRANSLATE("Header A&nd Footer"), wxTRANSLATE("Hea&der"), wxTRANSLATE("Foo&ter"),
    wxTRANSLATE("Get Lines F&rom File"), wxTRANSLATE("Filena&me"), wxTRANSLATE("Brow&se"),
    wxTRANSLATE("# of Lines to Incl&ude")};
// clang-format on

// Builds one side's group, a static box framing the side's controls, and
// adds it to sidesRow.  Controls are created in keyboard traversal order.
SideControls CreateSide(wxWindow* parent, wxSizer* sidesRow, const wxString& label,
                        const SideIds& ids, const SideLabels& labels)
{
    wxStaticBox* box =
        new wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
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
    side.headerText = AddRowText(parent, headerRow, ids.headerText, wxEmptyString, kSideTextSize);
    side.headerNewlineCheck = AddNewlineAfterCheck(parent, headerRow, ids.headerNewlineCheck);

    wxBoxSizer* footerRow = AddRightAlignedRow(group);
    AddRowLabel(parent, footerRow, wxGetTranslation(labels.footer));
    side.footerText = AddRowText(parent, footerRow, ids.footerText, wxEmptyString, kSideTextSize);
    side.footerNewlineCheck = AddNewlineAfterCheck(parent, footerRow, ids.footerNewlineCheck);

    side.fileRadio =
        AddModeRadio(parent, group, ids.fileRadio, wxGetTranslation(labels.fileRadio), 0, false);

    // The file name row is centred and starts with a 16-pixel spacer.
    wxBoxSizer* filenameRow = new wxBoxSizer(wxHORIZONTAL);
    group->Add(filenameRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 1);
    filenameRow->Add(16, 0, 0, 0, 0);
    AddRowLabel(parent, filenameRow, wxGetTranslation(labels.filename));
    side.filenameText =
        AddRowText(parent, filenameRow, ids.filenameText, wxEmptyString, kSideTextSize);
    side.browseButton =
        AddRowButton(parent, filenameRow, ids.browseButton, wxGetTranslation(labels.browse));

    wxBoxSizer* headerSkipRow = AddRightAlignedRow(group);
    AddRowLabel(parent, headerSkipRow, _("# of Header Lines to Skip"));
    side.headerSkipText =
        AddRowText(parent, headerSkipRow, ids.headerSkipText, wxEmptyString, wxDefaultSize);

    wxBoxSizer* includeRow = AddRightAlignedRow(group);
    AddRowLabel(parent, includeRow, wxGetTranslation(labels.include));
    side.includeText =
        AddRowText(parent, includeRow, ids.includeText, wxEmptyString, wxDefaultSize);

    // "Strip Newlines" sits between the rows, with a wider border than they have.
    side.stripNewlinesCheck = new wxCheckBox(parent, ids.stripNewlinesCheck, _("Strip Newlines"),
                                             wxDefaultPosition, wxDefaultSize, 0);
    side.stripNewlinesCheck->SetValue(false);
    group->Add(side.stripNewlinesCheck, 0, wxALIGN_RIGHT | wxALL, 5);

    wxBoxSizer* skipRow = AddRightAlignedRow(group);
    AddRowLabel(parent, skipRow, _("# of Lines to Skip"));
    side.skipText = AddRowText(parent, skipRow, ids.skipText, wxEmptyString, wxDefaultSize);
    return side;
}

}  // namespace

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
    EVT_CHAR_HOOK(Plaitwork::OnHelpKey)
    EVT_BUTTON(ID_PREVIEW_BUTTON, Plaitwork::OnPreviewClick)
    // After the handlers above, which skip their events: any change of the
    // form brings an open preview up to date.
    EVT_TEXT(wxID_ANY, Plaitwork::OnFormChanged)
    EVT_CHECKBOX(wxID_ANY, Plaitwork::OnFormChanged)
    EVT_RADIOBUTTON(wxID_ANY, Plaitwork::OnFormChanged)
wxEND_EVENT_TABLE()

Plaitwork::Plaitwork() {}

// Out of line: the running merge's class is complete only here.
Plaitwork::~Plaitwork() = default;

Plaitwork::Plaitwork(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool Plaitwork::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    // Keep the controls' command events inside the dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);

    CreateControls();
    ShowDefaultValues(*this);
    AcceptDroppedFiles();
    SetUpHelp();
    LoadWindowIcon();
    LetCloseReachPastBoxes(this);

    SetLeftHeaderFooterMode(true);
    SetRightHeaderFooterMode(true);

    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void Plaitwork::LoadWindowIcon()
{
    // Every frame of the installed file, so that the window offers each
    // size and the window manager need not scale one large picture down.
    const wxIconBundle icons = ProgramIcons();
    if (!icons.IsEmpty())
        SetIcons(icons);
}

void Plaitwork::CreateControls()
{
    wxBoxSizer* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);

    wxBoxSizer* sidesRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(sidesRow, 0, 0, 0);
    m_left = CreateSide(this, sidesRow, _("Left"), kLeftIds, kLeftLabels);
    m_right = CreateSide(this, sidesRow, _("Right"), kRightIds, kRightLabels);
    ShowFileNameEnds(m_left.filenameText);
    ShowFileNameEnds(m_right.filenameText);

    // The bottom row spans the whole dialog and only the output file name
    // takes the spare width.  Its growth makes a centring flag pointless,
    // and wxWidgets 3 rejects the combination, so none is given.
    wxBoxSizer* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(bottomRow, 0, wxGROW | wxALL, 5);
    AddRowLabel(this, bottomRow, _("&Output File"));
    m_outputFileText = new wxTextCtrl(this, ID_OUTPUT_FILE_TEXT, wxEmptyString, wxDefaultPosition,
                                      kOutputTextSize, 0);
    FitHeightToFont(m_outputFileText);
    ShowFileNameEnds(m_outputFileText);
    bottomRow->Add(m_outputFileText, 1, wxGROW | wxALL, 5);
    m_outputBrowseButton = AddRowButton(this, bottomRow, ID_OUTPUT_BROWSE_BUTTON, _("&Browse"));
    m_goButton = AddRowButton(this, bottomRow, ID_GO_BUTTON, _("&Go!"));
    m_previewButton = AddRowButton(this, bottomRow, ID_PREVIEW_BUTTON, _("&Preview"));
    m_helpButton = AddRowButton(this, bottomRow, ID_HELP_BUTTON, _("&Help"));

    // Enter in any single-line field presses Go!.
    m_goButton->SetDefault();

    // Under the bottom row: the two-file setting at the left, and the job
    // commands at the right, under the bottom row's buttons, so that the
    // dialog grows no wider.
    wxBoxSizer* jobRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(jobRow, 0, wxGROW | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_padShorterCheck = new wxCheckBox(this, ID_PAD_SHORTER_CHECK, _("Pad The Shorter File"));
    m_padShorterCheck->SetToolTip(
        _("With two files, go on to the end of the longer one; the shorter gives empty lines"));
    jobRow->Add(m_padShorterCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(!IsWorking() && m_left.fileRadio->GetValue()
                         && m_right.fileRadio->GetValue());
        },
        ID_PAD_SHORTER_CHECK);
    jobRow->AddStretchSpacer();
    m_openJobButton = AddRowButton(this, jobRow, ID_OPEN_JOB_BUTTON, _("Open &Job..."));
    m_saveJobButton = AddRowButton(this, jobRow, ID_SAVE_JOB_BUTTON, _("Sa&ve Job..."));
    m_copyCommandLineButton =
        AddRowButton(this, jobRow, ID_COPY_COMMAND_LINE_BUTTON, _("Cop&y Command Line"));
    m_openJobButton->SetToolTip(_("Open a job file into the form (Ctrl+O)"));
    m_saveJobButton->SetToolTip(_("Save the form as a job file (Ctrl+S)"));
    m_copyCommandLineButton->SetToolTip(
        _("Put the plaitwork-cli command that does what Go! would do on the clipboard"));
    m_openJobButton->Bind(wxEVT_BUTTON, &Plaitwork::OnOpenJobClick, this);
    m_saveJobButton->Bind(wxEVT_BUTTON, &Plaitwork::OnSaveJobClick, this);
    m_copyCommandLineButton->Bind(wxEVT_BUTTON, &Plaitwork::OnCopyCommandLineClick, this);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'O', ID_OPEN_JOB_BUTTON},
                                 {wxACCEL_CTRL, 'S', ID_SAVE_JOB_BUTTON}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(wxEVT_MENU, &Plaitwork::OnOpenJobClick, this, ID_OPEN_JOB_BUTTON);
    Bind(wxEVT_MENU, &Plaitwork::OnSaveJobClick, this, ID_SAVE_JOB_BUTTON);
}
