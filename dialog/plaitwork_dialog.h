// The main dialog: a "Left" and a "Right" group, each either reading lines
// from a file or supplying a header and a footer, and a bottom row with the
// output file name and the command buttons.
//
// The code is split by concern, all member functions of the one class:
//   dialog/plaitwork_dialog.cpp  construction, controls, sizers, event table
//   dialog/side_controls.*       the controls of one side, described and built once
//   dialog/form_rows.*           the labels, fields and buttons the rows are made of
//   dialog/output_texts.cpp      the texts around the lines: their rows, when they apply
//   dialog/separator_choice.*    the common separators beside the Separator field
//   dialog/side_modes.cpp        mode switching, file choosers, closing
//   dialog/go_handler.cpp        BuildMergeRequest, OnGoClick
//   dialog/merge_progress.cpp    busy cursor, progress window and Cancel
//   dialog/running_merge.*       a merge from Go! to its end: progress, Cancel
//   dialog/off_gui_thread.h      work off the GUI thread: the merge, job files
//   dialog/preview_handler.cpp   the "Preview" button and keeping its window current
//   dialog/preview_window.*      the "Preview" window itself
//   dialog/job_buttons.cpp       Open Job, Save Job, Copy Command Line
//   dialog/form_settings.cpp     the control of each setting; ReadMergeRequest, FillForm
//   dialog/form_memory.cpp       the form remembered from one start to the next
//   dialog/dropped_files.cpp     files dropped onto a side or the output
//   dialog/file_drop_target.h    the drop target that finds the file
//   dialog/help_setup.cpp        SetUpHelp, OnHelpClick
#ifndef PLAITWORK_DIALOG_H
#define PLAITWORK_DIALOG_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "dialog/off_gui_thread.h"
#include "dialog/preview_window.h"
#include "dialog/side_controls.h"
#include "job/merge_settings.h"
#include "merge/merge_engine.h"
#include "merge/side.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxHtmlHelpController;
class wxSizer;
class wxTextCtrl;

class RunningMerge;
class wxThreadEvent;
struct JobReadResult;
struct CheckOptions;
struct MergeRequest;

class Plaitwork : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(Plaitwork);
    wxDECLARE_EVENT_TABLE();

public:
    // Window ids of the dialog and its controls, from 10000 in this order
    // (the order the dialog was first designed in, not the layout's).
    enum {
        ID_MAIN_DIALOG = 10000,
        ID_OUTPUT_FILE_TEXT,
        ID_GO_BUTTON,
        ID_LEFT_HEADER_FOOTER_RADIO,
        ID_LEFT_HEADER_TEXT,
        ID_LEFT_FOOTER_TEXT,
        ID_LEFT_FILE_RADIO,
        ID_LEFT_FILENAME_TEXT,
        ID_LEFT_BROWSE_BUTTON,
        ID_LEFT_INCLUDE_TEXT,
        ID_LEFT_SKIP_TEXT,
        ID_LEFT_HEADER_NEWLINE_CHECK,
        ID_LEFT_FOOTER_NEWLINE_CHECK,
        ID_RIGHT_HEADER_FOOTER_RADIO,
        ID_RIGHT_HEADER_TEXT,
        ID_RIGHT_HEADER_NEWLINE_CHECK,
        ID_RIGHT_FOOTER_TEXT,
        ID_RIGHT_FOOTER_NEWLINE_CHECK,
        ID_RIGHT_FILE_RADIO,
        ID_RIGHT_FILENAME_TEXT,
        ID_RIGHT_BROWSE_BUTTON,
        ID_RIGHT_INCLUDE_TEXT,
        ID_RIGHT_SKIP_TEXT,
        ID_OUTPUT_BROWSE_BUTTON,
        ID_LEFT_HEADER_SKIP_TEXT,
        ID_RIGHT_HEADER_SKIP_TEXT,
        ID_LEFT_STRIP_NEWLINES_CHECK,
        ID_RIGHT_STRIP_NEWLINES_CHECK,
        ID_HELP_BUTTON,
        ID_PREVIEW_BUTTON,
        ID_OPEN_JOB_BUTTON,
        ID_SAVE_JOB_BUTTON,
        ID_COPY_COMMAND_LINE_BUTTON,
        ID_PAD_SHORTER_CHECK,
        ID_LINE_ENDS_CHOICE,
        ID_LEFT_QUOTE_CHOICE,
        ID_RIGHT_QUOTE_CHOICE,
        ID_PAD_WITH_TEXT,
        ID_SEPARATOR_TEXT,
        ID_BETWEEN_ROUNDS_TEXT,
        ID_OUTPUT_HEADER_TEXT,
        ID_OUTPUT_HEADER_NEWLINE_CHECK,
        ID_OUTPUT_FOOTER_TEXT,
        ID_OUTPUT_FOOTER_NEWLINE_CHECK,
        ID_NUMBER_FROM_TEXT,
        ID_SEPARATOR_CHOICE
    };

    // Two-step creation: the default constructor creates no window.
    Plaitwork();
    ~Plaitwork() override;
    Plaitwork(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
              const wxSize& size, long style);

    // Builds the window, its controls, the help set-up and the icon, puts
    // both sides into "Header And Footer" mode, fits and centres the dialog.
    // Always returns true.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Creates every control and sizer; called once by Create.
    void CreateControls();
    // The rows of the texts around the lines (dialog/output_texts.cpp): the
    // output's, under the output file, and those of two files: the text for
    // a missing line at the end of Pad The Shorter File's row, the
    // separator in a row under it, which is returned.
    void CreateOutputTextRows(wxSizer* topSizer);
    wxSizer* CreateTwoFileRows(wxSizer* padRow, wxSizer* topSizer);

    // The mode operation: true enables the side's header/footer controls
    // and disables its file controls, false the reverse.  It leaves the
    // radio buttons and every value alone.
    void SetHeaderFooterMode(MergeSide side, bool headerFooter);

    // Help (dialog/help_setup.cpp): registers the zip handler, creates the help controller
    // and loads plaitwork.htb from the data directory.
    void SetUpHelp();

    // Reads and checks the form; shows the failing check's message and
    // returns false, or fills request and returns true (dialog/go_handler.cpp).
    bool BuildMergeRequest(MergeRequest& request);

    // Jobs (dialog/job_buttons.cpp).  OpenJob starts reading a job file
    // on a thread; the form takes it when read (the newest job asked for
    // wins), or a box says why it cannot and the form is left alone.
    // False, with nothing read, while a merge runs.  OpenJobFile takes
    // the name as the file system's bytes, which need not be UTF-8.
    bool OpenJob(const wxString& path);
    bool OpenJobFile(const std::string& fileName);
    // The plaitwork-cli command that does what "Go!" would do now.
    std::string CommandLine() const;
    // The form as one merge, unchecked, with names as typed; and the form
    // filled from a merge (dialog/form_settings.cpp).
    MergeRequest FormRequest() const;
    void FillForm(const MergeRequest& request);
    // The controls of a setting (dialog/form_settings.cpp): the side's
    // controls, and the control of a setting of the whole merge.
    const SideControls& SideControlsOf(MergeSide side) const;
    wxWindow* MergeSettingControl(MergeSettingId id) const;

    // The remembered form (dialog/form_memory.cpp): restores the form from
    // the store at storePath and stores it there when the dialog closes.
    void RememberForm(const wxString& storePath);
    void StoreForm() const;
    // $XDG_CONFIG_HOME/plaitwork/form.ini, else ~/.config/plaitwork/form.ini.
    static wxString FormStorePath();

    // The help controller, null before SetUpHelp has run.
    wxHtmlHelpController* GetHelpController() const { return m_helpController; }
    // Opens the help at its contents, among the program's windows where it
    // covers the dialog least, and in front: "Help", and F1 in any window.
    void ShowHelpWindow();

    // Event handlers, in the order of the event table.
    void OnCloseWindow(wxCloseEvent& event);
    void OnOutputBrowseClick(wxCommandEvent& event);
    void OnGoClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnPreviewClick(wxCommandEvent& event);
    void OnOpenJobClick(wxCommandEvent& event);
    void OnSaveJobClick(wxCommandEvent& event);
    void OnCopyCommandLineClick(wxCommandEvent& event);
    // Either side's radio buttons and Browse, bound by CreateControls; the
    // side is the one that holds the event's control.
    void OnSideModeSelected(wxCommandEvent& event);
    void OnSideBrowseClick(wxCommandEvent& event);
    // The merge Go! started has ended, with failure the text of the
    // exception that stopped it (empty when none did).
    void OnMergeEnded(const MergeOutcome& outcome, const std::string& failure);

    // True while a merge runs or a job file is being read or saved.
    bool IsWorking() const;
    // True while a merge runs.  The form's controls are disabled then, and
    // only then: a job being read or saved leaves each in the state its
    // mode gives it.  A save has read the form before it writes, and a
    // job being read fills the whole form when it comes, as Open Job
    // asks, so a change made meanwhile is overwritten either way; to grey
    // the form instead would lock the user out of it for as long as a slow
    // file system holds the file.
    bool IsMerging() const;
    // Any text, check box or radio button of the form changed.
    void OnFormChanged(wxCommandEvent& event);

private:
    // Fills request from the controls of each side's mode and runs the
    // checks; returns the first that fails.  Shows nothing.
    RequestCheck ReadMergeRequest(MergeRequest& request, const CheckOptions& options) const;

    // The side whose control has this window id; null for any other.
    const SideControls* SideHolding(int id) const;
    // True when both sides are in "Get Lines From File" mode.
    bool BothSidesReadFiles() const;

    // Shows an open (left, right) or save (output) chooser and, when the
    // user picks a file, puts its full path into target.  Returns true when
    // a file was chosen.
    bool ChooseFileInto(wxTextCtrl* target, const wxString& message, long style);

    // Sets the drop targets: each side's group and the output field take
    // files dropped from a file manager (dialog/dropped_files.cpp).
    void AcceptDroppedFiles();

    // A file dropped onto a side: its path goes into the side's file name
    // and the side switches to "Get Lines From File".
    void TakeDroppedFile(const SideControls& side, const wxString& path);

    void RestoreForm();

    // Sets the program's icons (dialog/program_icon.h), when they load.
    void LoadWindowIcon();

    // The controls, owned by the window hierarchy; the dialog only points
    // to them.  Each side's are described once, in SideControls.
    PerSide<SideControls> m_sides;
    wxTextCtrl* m_outputFileText = nullptr;
    wxButton* m_outputBrowseButton = nullptr;
    wxButton* m_goButton = nullptr;
    wxButton* m_helpButton = nullptr;
    wxButton* m_previewButton = nullptr;
    wxButton* m_openJobButton = nullptr;
    wxButton* m_saveJobButton = nullptr;
    wxButton* m_copyCommandLineButton = nullptr;
    // "Copied" stands on the button for this long after a copy.
    static constexpr int kCopiedShownMs = 1500;
    wxTimer m_copiedTimer;
    wxString m_copyCommandLineLabel;
    // Used only when both sides read files; enabled then (and not during
    // a merge, IsMerging) by its update-UI handler.
    wxCheckBox* m_padShorterCheck = nullptr;
    // The output's line ends: each item's client data is its value
    // (MergeRequest::lineEnds).
    wxChoice* m_lineEndsChoice = nullptr;
    // The texts around the output's lines (MergeRequest's fields of the
    // same names).
    wxTextCtrl* m_padWithText = nullptr;
    wxTextCtrl* m_separatorText = nullptr;
    // Puts a common separator, a Tab among them, into m_separatorText
    // (dialog/separator_choice.h); not a setting of its own.
    wxChoice* m_separatorChoice = nullptr;
    wxTextCtrl* m_betweenRoundsText = nullptr;
    wxTextCtrl* m_outputHeaderText = nullptr;
    wxCheckBox* m_outputHeaderNewlineCheck = nullptr;
    wxTextCtrl* m_outputFooterText = nullptr;
    wxCheckBox* m_outputFooterNewlineCheck = nullptr;
    wxTextCtrl* m_numberFromText = nullptr;
    wxString m_formStorePath;  // empty: the form is not remembered

    // The open "Preview" window, a child of the dialog; null when closed.
    wxWeakRef<PreviewWindow> m_preview;

    // A close while a merge runs: cancels it and hides the dialog, which is
    // destroyed when the merge has ended, or after kCloseWaitMs at most: a
    // merge stops within a tenth of a second of its cancel, unless it waits
    // in the file system, and the user asked the program to end.  A merge
    // let go of then keeps the old output: it is cancelled, and it asks
    // right before its output would take the old one's place.
    void CancelMergeAndClose();
    static constexpr int kCloseWaitMs = 800;
    // The end of a close, once no merge runs: the dialog is destroyed, or,
    // while a job is being saved, hidden until the save has ended, with a
    // SavingJobWindow in its place.
    void EndClosed();
    int m_jobsSaving = 0;
    wxWeakRef<wxDialog> m_savingWindow;

    // A job read while a merge ran fills the form once the merge has ended.
    void TakeJob(const JobReadResult& job);
    void TakeJobReadDuringMerge();
    // The keyboard focus back to control after a merge, or to Go! when it
    // can no longer take it.
    void GiveFocusBack(wxWindow* control);

    // The merge "Go!" started, null between merges; events alone drive it.
    std::unique_ptr<RunningMerge> m_merge;
    // The merge and job files run off the GUI thread through this; only
    // the newest job asked for may fill the form.
    OffGuiThread m_fileWork{this};
    std::uint64_t m_jobGeneration = 0;
    std::optional<MergeRequest> m_jobAfterMerge;

    // Created by SetUpHelp and never deleted: it lives until the process
    // ends.
    wxHtmlHelpController* m_helpController = nullptr;
};

// True for a name that ends as a job file's does (".plaitwork").
bool IsJobFileName(const wxString& path);

#endif
