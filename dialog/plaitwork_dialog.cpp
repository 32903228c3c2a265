// Construction and layout of the main dialog.
#include "dialog/plaitwork_dialog.h"

#include <initializer_list>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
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

#include "dialog/accessible_text.h"
#include "dialog/close_past_boxes.h"
#include "dialog/closed_up_rows.h"
#include "dialog/file_name_field.h"
#include "dialog/form_rows.h"
#include "dialog/form_settings.h"
#include "dialog/program_icon.h"
#include "dialog/running_merge.h"
#include "dialog/text_sized_fields.h"
#include "dialog/window_keys.h"
#include "dialog/window_placement.h"

namespace {

// The output's field is given its least width, as the sides' fields are
// (growing with the text size); it takes the bottom row's spare width
// besides.
constexpr int kOutputFileWidth = 200;

// Between the rows of the output's texts once the rows are closed up, as
// between a group's rows (each row's border of 1 above and below).
constexpr int kClosedUpRowGap = 2;

// The sides' mnemonics ("&" before the letter that Alt+letter reaches)
// are chosen here with the bottom row's, so that the whole dialog's are
// seen at once.  Both sides show the same words, so each needs letters of
// its own: no two mnemonics in the dialog share a letter, or GTK would only
// cycle between them.  The bottom row takes O, B, G, P and H, the job
// buttons J, V and Y, Line Breaks K, the output's text between rounds X
// and the left file's quoting Q: that leaves Z, which no label holds.
// There are too few distinct letters in the labels for every control: the
// check boxes, the header-skip and skip counts, the right file's quoting
// and the output's and the two files' other texts have none and are
// reached with Tab.
//
// A table, one row a side: kept as written.  The ids keep the numbers the
// dialog was first given, which tests and assistive tools know the
// controls by; the two sides' ids were not numbered in the same order, so
// neither side's follow from a base.
// clang-format off
using P = Plaitwork;
constexpr PerSide<SideIds> kSideIds = {
    {P::ID_LEFT_HEADER_FOOTER_RADIO, P::ID_LEFT_HEADER_TEXT, P::ID_LEFT_HEADER_NEWLINE_CHECK,
     P::ID_LEFT_FOOTER_TEXT, P::ID_LEFT_FOOTER_NEWLINE_CHECK, P::ID_LEFT_FILE_RADIO,
     P::ID_LEFT_FILENAME_TEXT, P::ID_LEFT_BROWSE_BUTTON, P::ID_LEFT_HEADER_SKIP_TEXT,
     P::ID_LEFT_INCLUDE_TEXT, P::ID_LEFT_STRIP_NEWLINES_CHECK, P::ID_LEFT_SKIP_TEXT,
     P::ID_LEFT_QUOTE_CHOICE},
    {P::ID_RIGHT_HEADER_FOOTER_RADIO, P::ID_RIGHT_HEADER_TEXT, P::ID_RIGHT_HEADER_NEWLINE_CHECK,
     P::ID_RIGHT_FOOTER_TEXT, P::ID_RIGHT_FOOTER_NEWLINE_CHECK, P::ID_RIGHT_FILE_RADIO,
     P::ID_RIGHT_FILENAME_TEXT, P::ID_RIGHT_BROWSE_BUTTON, P::ID_RIGHT_HEADER_SKIP_TEXT,
     P::ID_RIGHT_INCLUDE_TEXT, P::ID_RIGHT_STRIP_NEWLINES_CHECK, P::ID_RIGHT_SKIP_TEXT,
     P::ID_RIGHT_QUOTE_CHOICE}};
// Left: A E F L I W C Q.  Right: N D T R M S U.
constexpr PerSide<SideLabels> kSideLabels = {
    {wxTRANSLATE("Left"),
     wxTRANSLATE("Header &And Footer"), wxTRANSLATE("H&eader"), wxTRANSLATE("&Footer"),
     wxTRANSLATE("Get &Lines From File"), wxTRANSLATE("F&ilename"), wxTRANSLATE("Bro&wse"),
     wxTRANSLATE("# of Lines to In&clude"), wxTRANSLATE("&Quote"),
     wxTRANSLATE("Quoting of the left file's lines")},
    {wxTRANSLATE("Right"),
     wxTRANSLATE("Header A&nd Footer"), wxTRANSLATE("Hea&der"), wxTRANSLATE("Foo&ter"),
     wxTRANSLATE("Get Lines F&rom File"), wxTRANSLATE("Filena&me"), wxTRANSLATE("Brow&se"),
     wxTRANSLATE("# of Lines to Incl&ude"), wxTRANSLATE("Quote"),
     wxTRANSLATE("Quoting of the right file's lines")}};
// clang-format on

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(Plaitwork, wxDialog);

wxBEGIN_EVENT_TABLE(Plaitwork, wxDialog)
    EVT_CLOSE(Plaitwork::OnCloseWindow)
    EVT_BUTTON(ID_OUTPUT_BROWSE_BUTTON, Plaitwork::OnOutputBrowseClick)
    EVT_BUTTON(ID_GO_BUTTON, Plaitwork::OnGoClick)
    EVT_BUTTON(ID_HELP_BUTTON, Plaitwork::OnHelpClick)
    EVT_BUTTON(ID_PREVIEW_BUTTON, Plaitwork::OnPreviewClick)
    // After the handlers above, which skip their events: any change of the
    // form brings an open preview up to date.
    EVT_TEXT(wxID_ANY, Plaitwork::OnFormChanged)
    EVT_CHECKBOX(wxID_ANY, Plaitwork::OnFormChanged)
    EVT_RADIOBUTTON(wxID_ANY, Plaitwork::OnFormChanged)
    EVT_CHOICE(wxID_ANY, Plaitwork::OnFormChanged)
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
    // Ctrl+W closes the dialog as the window manager's close does, and
    // Ctrl+Q too, since the program ends with it; F1 opens the help.
    AnswerWindowKeys(this);

    for (MergeSide side : kBothSides)
        SetHeaderFooterMode(side, true);

    // With large text the fields, grown with the font, may make the dialog
    // wider than the screen: they then grow as far as it allows.
    NarrowTextSizedFieldsToFit(this);
    GetSizer()->Fit(this);
    // With large text the rows may take so much of the screen's height
    // that the Preview and the help find no room above or below the
    // dialog: then the rows close up, down to the borders of the rows.
    if (FreeHeightAboveOrBelow(this) < kLeastHeightBeside) {
        CloseUpRows(GetSizer(), kClosedUpRowGap);
        GetSizer()->Fit(this);
    }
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
    for (MergeSide side : kBothSides) {
        const SideControls& controls = m_sides[side] =
            CreateSideControls(this, sidesRow, kSideIds[side], kSideLabels[side]);
        ShowFileNameEnds(controls.filenameText);
        // Bound here rather than in the event table, and so tried before
        // it: the mode is switched before OnFormChanged reads the form.
        for (const wxWindow* radio : {controls.headerFooterRadio, controls.fileRadio})
            Bind(wxEVT_RADIOBUTTON, &Plaitwork::OnSideModeSelected, this, radio->GetId());
        Bind(wxEVT_BUTTON, &Plaitwork::OnSideBrowseClick, this, controls.browseButton->GetId());
    }

    // The bottom row spans the whole dialog and only the output file name
    // takes the spare width.  Its growth makes a centring flag pointless,
    // and wxWidgets 3 rejects the combination, so none is given.
    wxBoxSizer* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(bottomRow, 0, wxGROW | wxALL, 5);
    AddRowLabel(this, bottomRow, _("&Output File"));
    m_outputFileText = new wxTextCtrl(this, ID_OUTPUT_FILE_TEXT, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, 0);
    FitWidthToTextSize(m_outputFileText, kOutputFileWidth);
    FitHeightToFont(m_outputFileText);
    ShowFileNameEnds(m_outputFileText);
    bottomRow->Add(m_outputFileText, 1, wxGROW | wxALL, 5);
    m_outputBrowseButton = AddRowButton(this, bottomRow, ID_OUTPUT_BROWSE_BUTTON, _("&Browse"));
    m_goButton = AddRowButton(this, bottomRow, ID_GO_BUTTON, _("&Go!"));
    m_previewButton = AddRowButton(this, bottomRow, ID_PREVIEW_BUTTON, _("&Preview"));
    m_helpButton = AddRowButton(this, bottomRow, ID_HELP_BUTTON, _("&Help"));

    // Enter in any single-line field presses Go!.
    m_goButton->SetDefault();

    // Under the output file: the texts written once around the whole
    // output and between its rounds (dialog/output_texts.cpp).
    CreateOutputTextRows(topSizer);

    // Under those, at the right under the bottom row's buttons: the job
    // commands, in a row of their own, which they fill in some languages
    // at large text.
    wxBoxSizer* jobRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(jobRow, 0, wxGROW | wxLEFT | wxRIGHT | wxBOTTOM, 5);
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

    // Under them the settings of two files, Pad The Shorter File first
    // with the text for a missing line beside it, then the separator.
    wxBoxSizer* padRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(padRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_padShorterCheck = new wxCheckBox(this, ID_PAD_SHORTER_CHECK, _("Pad The Shorter File"));
    m_padShorterCheck->SetToolTip(
        _("With two files, go on to the end of the longer one; the shorter gives empty lines"));
    padRow->Add(m_padShorterCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Enable(!IsMerging() && BothSidesReadFiles()); },
        ID_PAD_SHORTER_CHECK);
    wxSizer* separatorRow = CreateTwoFileRows(padRow, topSizer);

    // At the right of the separator's row: how the output is written,
    // where the row has room in every language.
    separatorRow->AddStretchSpacer();
    AddRowLabel(this, separatorRow, _("Line Brea&ks"));
    m_lineEndsChoice = new wxChoice(this, ID_LINE_ENDS_CHOICE);
    m_lineEndsChoice->Append(_("LF"), new wxStringClientData(kLineEndsLf));
    m_lineEndsChoice->Append(_("CR LF (Windows)"), new wxStringClientData(kLineEndsCrlf));
    m_lineEndsChoice->SetToolTip(_("How every line of the output ends"));
    SetAccessibleText(m_lineEndsChoice, _("Line breaks of the output"),
                      _("How every line of the output ends"));
    separatorRow->Add(m_lineEndsChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!IsMerging()); },
        ID_LINE_ENDS_CHOICE);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'O', ID_OPEN_JOB_BUTTON},
                                 {wxACCEL_CTRL, 'S', ID_SAVE_JOB_BUTTON}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(wxEVT_MENU, &Plaitwork::OnOpenJobClick, this, ID_OPEN_JOB_BUTTON);
    Bind(wxEVT_MENU, &Plaitwork::OnSaveJobClick, this, ID_SAVE_JOB_BUTTON);
}
