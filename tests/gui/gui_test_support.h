// Helpers for the GUI tests, which run in one process with one wxWidgets
// start-up (gui_test_main.cpp) under a real X display (Xvfb when there is
// none; see with_display.sh).
//
//   CreateMainDialog()        the dialog as PlaitworkApp::OnInit creates it
//   DestroyAndWait(dialog)    destroys it and runs idle time until it is gone
//   FindControl<T>(dlg, id)   a control by window id, as its class (or null)
//   ClickButton(dlg, id)      sends the button's real wxEVT_BUTTON event
//   SelectRadio(dlg, id)      selects a radio button and sends wxEVT_RADIOBUTTON
//   ClickCheckBox(dlg, id)    turns a check box over and sends wxEVT_CHECKBOX
//   ChooseItem(dlg, id, text) chooses a choice's item and sends wxEVT_CHOICE
//   PumpEvents()              processes pending and idle events (deferred
//                             deletes, log flushing, GTK work)
//   WaitForWork(dialog)       runs the event loop until the dialog's merge
//                             or job file work has ended, or it is gone
//   WaitUntil(done)           runs the event loop until done() is true
//   FindPreviewWindow(dlg)    the dialog's open Preview window (or null)
//   EnabledControls(dlg)      which of the dialog's controls can be used now
//   GapWatch                  the longest wait of a 10 ms GUI-thread timer
//
//   ModalDialogRecorder       RAII wxModalDialogHook: records every modal
//                             dialog (message boxes, file choosers) and
//                             answers it from a script, so no test blocks
//   LogRecorder               RAII log target collecting wxLog messages
//   TempDir                   a fresh directory, removed with its contents
//   ScopedConfigHome          XDG_CONFIG_HOME in a fresh folder, and back
//   CreateRememberingDialog() the dialog with the remembered form, as the
//                             program starts it
//   ScopedWorkingDirectory    changes the working directory and back
//   ScopedInstallPrefix       moves wxStandardPaths' install prefix, hence
//                             GetDataDir(), to another place and back
//
// A file chooser answered with ChooseFile() is really shown: the recorder
// lets GTK's chooser open, selects the path in it through GTK and presses
// its accept response, so GetPath() reports what GTK's chooser returns.
//
// Any modal dialog shown while no ModalDialogRecorder is alive is answered
// by a fallback hook (OK for messages, Cancel for choosers) and fails the
// running test.
#ifndef PLAITWORK_GUI_TEST_SUPPORT_H
#define PLAITWORK_GUI_TEST_SUPPORT_H

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "dialog/plaitwork_dialog.h"
#include "tests/temp_folder.h"

namespace plaitwork_test {

// The style PlaitworkApp::OnInit gives the dialog.
constexpr long kMainDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;

// Creates the main dialog with the arguments OnInit uses; shows it unless
// show is false.
Plaitwork* CreateMainDialog(bool show = true);

// Destroys a top-level window and processes events until it is deleted.
// Returns false if it was still alive afterwards.
bool DestroyAndWait(wxWindow* window);

// Processes pending events, idle events and GTK's queued work.
void PumpEvents();

// Each control of the dialog (by window id) and whether it is enabled,
// once the update-UI handlers have run.
std::map<int, bool> EnabledControls(wxWindow* dialog);
// Success when the dialog's controls are enabled as in expected; else the
// controls that differ, by window id.
::testing::AssertionResult EnabledAsBefore(wxWindow* dialog, const std::map<int, bool>& expected);

// Runs the event loop (timers included, with X events) until done()
// returns true; false when `seconds` passed first.
bool WaitUntil(const std::function<bool()>& done, int seconds = 30);

// Runs the event loop (timers included) until the dialog has no merge
// running and no job file being read or saved, or has been destroyed.
// Go!, Open Job and Save Job return at once and finish by events.  False
// when `seconds` passed first.
::testing::AssertionResult WaitForWork(Plaitwork* dialog, int seconds = 30);

// The longest time between two ticks of a GUI-thread timer: what a window
// manager's ping sees.  The GUI thread must never wait on the files.
class GapWatch : public wxTimer {
public:
    GapWatch() { Start(10); }
    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_ticks++ > 0)
            m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    long LongestMs() const
    {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_longest).count());
    }

private:
    std::chrono::steady_clock::time_point m_last;
    std::chrono::steady_clock::duration m_longest{};
    long m_ticks = 0;
};

// The dialog's open Preview window, or null.
PreviewWindow* FindPreviewWindow(wxWindow* dialog);

// True while window is one of wxTopLevelWindows.
bool IsTopLevelWindow(const wxWindow* window);

// A control by id as class T, or null when there is none or it is of
// another class.  (dynamic_cast, not wxDynamicCast: the latter's internal
// downcast is undefined behaviour when the class differs, and UBSan says so.)
template <typename T>
T* FindControl(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    return window ? dynamic_cast<T*>(window) : nullptr;
}

// Sends wxEVT_BUTTON from the button with this id, as a click does.  Fails
// (and sends nothing) when there is no such button or it is disabled or
// hidden, since a user could not click it.  If handled is given, it
// receives whether a handler took the event without skipping it.
::testing::AssertionResult ClickButton(wxWindow* dialog, int id, bool* handled = nullptr);

// Selects the radio button with this id and sends its wxEVT_RADIOBUTTON, as
// a click on it does.  Fails when it is missing, disabled or hidden.
::testing::AssertionResult SelectRadio(wxWindow* dialog, int id);

// Clicks the check box with this id (its value turns over) and sends its
// wxEVT_CHECKBOX; fails when it is missing, disabled or hidden.
::testing::AssertionResult ClickCheckBox(wxWindow* dialog, int id);

// Chooses the item shown as `item` in the choice with this id and sends its
// wxEVT_CHOICE, as picking it from the list does; fails when the choice is
// missing, disabled or hidden, or has no such item.
::testing::AssertionResult ChooseItem(wxWindow* dialog, int id, const wxString& item);

// One modal dialog as it was shown.
struct ShownDialog {
    enum class Kind { Message, FileChooser, Other };
    Kind kind = Kind::Other;
    wxString className;

    // Message dialogs (wxMessageBox): the dialog's style as wxMessageBox
    // built it, so an information icon appears when no icon was asked for.
    // File choosers: title (message), default directory and file name as
    // the dialog reports them before it is shown, wildcard and style.
    wxString message;
    wxString caption;
    long style = 0;
    wxString directory;
    wxString filename;
    wxString wildcard;

    int returnCode = 0;   // what ShowModal returned
    wxString resultPath;  // file choosers answered OK: GetPath() after closing
};

// The scripted answer to a file chooser.
struct FileAnswer {
    static FileAnswer Cancel() { return FileAnswer{false, wxString()}; }
    // path must be absolute; for an open chooser the file must exist.
    static FileAnswer ChooseFile(const wxString& path) { return FileAnswer{true, path}; }

    bool ok;
    wxString path;
};

class ModalDialogRecorder : public wxModalDialogHook {
public:
    ModalDialogRecorder();
    ~ModalDialogRecorder() override;

    // Return code for message boxes; wxID_OK unless changed.
    void AnswerMessagesWith(int returnCode) { m_messageAnswer = returnCode; }

    // Answers for the next file choosers, in order; a chooser with no
    // queued answer is cancelled.
    void QueueFileAnswer(const FileAnswer& answer) { m_fileAnswers.push_back(answer); }

    const std::vector<ShownDialog>& Shown() const { return m_shown; }
    std::vector<ShownDialog> Shown(ShownDialog::Kind kind) const;
    void Clear() { m_shown.clear(); }

    // Set when a chooser answered with ChooseFile could not be driven
    // (GTK did not take the path); the chooser is then cancelled.
    const std::string& DriveError() const { return m_driveError; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void DriveChooser(wxDialog* dialog, wxString path, int attempt);

    // Dialogs between Enter and Exit.  wxGTK's file chooser passes the
    // hook twice (its own ShowModal and wxDialog's), so one dialog may
    // appear here more than once; only the first Enter is recorded.
    std::vector<wxDialog*> m_open;
    int m_messageAnswer = wxID_OK;
    std::deque<FileAnswer> m_fileAnswers;
    std::vector<ShownDialog> m_shown;
    std::string m_driveError;
};

// Collects log messages while it lives; the previous target comes back
// afterwards.
class LogRecorder : public wxLog {
public:
    struct Entry {
        wxLogLevel level;
        wxString message;
    };

    LogRecorder();
    ~LogRecorder() override;

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool HasErrorContaining(const wxString& text) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
    std::vector<Entry> m_entries;
};

class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Absolute path of name inside the directory.
    wxString File(const wxString& name) const;
    // Writes a file with this content and returns its absolute path.
    wxString WriteFile(const wxString& name, const std::string& content) const;

private:
    plaitwork_test::TempFolder m_folder;
    wxString m_path;
};

// A private configuration folder for the remembered form: XDG_CONFIG_HOME
// names a fresh folder for the object's life, then is as it was.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    wxString Path() const { return m_folder.Path(); }

private:
    TempDir m_folder;
    bool m_hadValue = false;
    wxString m_previous;
};

// A dialog that remembers its form (in FormStorePath()), as the program
// starts it; `show` as for CreateMainDialog.
Plaitwork* CreateRememberingDialog(bool show = true);

class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const wxString& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    wxString m_previous;
};

// wxStandardPaths::GetDataDir() is <prefix>/share/<app name>; this moves
// the prefix, for example to an empty TempDir to take the data files away.
class ScopedInstallPrefix {
public:
    explicit ScopedInstallPrefix(const wxString& prefix);
    ~ScopedInstallPrefix();
    ScopedInstallPrefix(const ScopedInstallPrefix&) = delete;
    ScopedInstallPrefix& operator=(const ScopedInstallPrefix&) = delete;

private:
    wxString m_previous;
};

// Registers the fallback hook described at the top; gui_test_main.cpp
// calls it once.
void InstallFallbackModalHook();

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const wxString& path);

}  // namespace plaitwork_test

#endif
