/*
 * Lets GUI tests work a Plaitwork dialog inside the test process and see what it did. Tests create
 * the dialog, send its controls the events a user's actions would cause, and pump or wait on the
 * event loop until deferred work is over. Modal dialogs pass through hooks: a live
 * ModalDialogRecorder answers from its script, otherwise the fallback hook answers and fails the
 * test, and g_liveRecorders decides which. A chooser given a path is really shown and worked by a
 * timer, g_driver. Scoped helpers change process-wide state and restore it when destroyed, so
 * nested ones must end in reverse order.
 */
#include "tests/gui/gui_test_support.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace plaitwork_test {

namespace {

// Recorders alive right now; the fallback hook stays out of their way.
int g_liveRecorders = 0;

// The few GTK calls needed to work a file chooser the way a user does.
// They are looked up at run time in the GTK library that wxWidgets already
// loaded, so the tests need no GTK development files.
struct GtkChooserApi {
    using SetFilename = int (*)(void*, const char*);
    using GetFilename = char* (*)(void*);
    using SetCurrentName = void (*)(void*, const char*);
    using GetAction = int (*)(void*);
    using Response = void (*)(void*, int);
    using Free = void (*)(void*);

    SetFilename setFilename = nullptr;
    // Shares the SetFilename type because both GTK calls take a chooser and a path and return an
    // int.
    SetFilename setCurrentFolder = nullptr;
    GetFilename getFilename = nullptr;
    SetCurrentName setCurrentName = nullptr;
    GetAction getAction = nullptr;
    Response response = nullptr;
    Free free = nullptr;

    // The lookup runs once, at the first call, and its result is kept for the process. GTK must
    // therefore be loaded by then, or the null pointers stay.
    static const GtkChooserApi& Get()
    {
        static const GtkChooserApi api = Load();
        return api;
    }

    // One symbol that was not found makes the whole set unusable. ModalDialogRecorder::Enter
    // checks this before it starts a driver, so ChooserDriver calls the pointers without testing
    // them.
    bool Ok() const
    {
        return setFilename && setCurrentFolder && getFilename && setCurrentName && getAction
               && response && free;
    }

private:
    template <typename F>
    static F Find(const char* name)
    {
        // RTLD_DEFAULT searches the libraries already loaded into the process; dlsym gives null
        // for a name it cannot find.
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }

    static GtkChooserApi Load()
    {
        GtkChooserApi api;
        api.setFilename = Find<SetFilename>("gtk_file_chooser_set_filename");
        api.setCurrentFolder = Find<SetFilename>("gtk_file_chooser_set_current_folder");
        api.getFilename = Find<GetFilename>("gtk_file_chooser_get_filename");
        api.setCurrentName = Find<SetCurrentName>("gtk_file_chooser_set_current_name");
        api.getAction = Find<GetAction>("gtk_file_chooser_get_action");
        api.response = Find<Response>("gtk_dialog_response");
        api.free = Find<Free>("g_free");
        return api;
    }
};

constexpr int kGtkResponseAccept = -3;  // GTK_RESPONSE_ACCEPT
constexpr int kGtkResponseCancel = -6;  // GTK_RESPONSE_CANCEL
constexpr int kGtkActionSave = 1;       // GTK_FILE_CHOOSER_ACTION_SAVE

// Fallback for modal dialogs that no test expected: answers them so the
// test run cannot hang, and fails the running test.
class FallbackHook : public wxModalDialogHook {
protected:
    // wxID_NONE lets the dialog go on to be shown; another value becomes ShowModal's result
    // without showing it.
    int Enter(wxDialog* dialog) override
    {
        // A recorder returns wxID_NONE for a chooser it wants really shown, and wxWidgets then
        // asks the next hook. Without this test that chooser would be cancelled here and fail the
        // test.
        if (g_liveRecorders > 0)
            return wxID_NONE;
        wxString what = dialog->GetClassInfo()->GetClassName();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            what << " \"" << box->GetMessage() << "\" caption \"" << box->GetCaption() << "\"";
        else if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
            what << " \"" << chooser->GetMessage() << "\"";
        ADD_FAILURE() << "unexpected modal dialog: " << what.utf8_string();
        return dynamic_cast<wxFileDialog*>(dialog) ? wxID_CANCEL : wxID_OK;
    }
};

}  // namespace

// Works one GTK file chooser while it is shown modally: puts the path into
// it, waits until GTK reports it as the chooser's file, then presses the
// accept response.  A timer drives it, so GTK's main loop runs in between.
class ChooserDriver : public wxTimer {
public:
    ChooserDriver(wxDialog* dialog, const wxString& path, std::string* error)
        : m_dialog(dialog), m_path(path), m_error(error)
    {}

    // The first tick sets the path, later ticks compare GTK's answer with it and accept once it
    // matches. The work is spread over ticks because GTK needs its main loop between the request
    // and the answer.
    void Notify() override
    {
        const GtkChooserApi& gtk = GtkChooserApi::Get();
        void* widget = m_dialog->GetHandle();
        ++m_ticks;
        if (m_ticks == 1) {
            const wxFileName name(m_path);
            // A save chooser may name a file that does not exist yet, so folder and name are set
            // apart: "/tmp/x/out.txt" becomes folder "/tmp/x" and name "out.txt". An open chooser
            // selects the existing file by its full path.
            if (gtk.getAction(widget) == kGtkActionSave) {
                gtk.setCurrentFolder(widget, name.GetPath().utf8_str());
                gtk.setCurrentName(widget, name.GetFullName().utf8_str());
            } else {
                gtk.setFilename(widget, m_path.utf8_str());
            }
            return;
        }
        if (!m_accepted) {
            // GTK returns a newly allocated string, or null while no file is chosen; the copy is
            // released with g_free on each tick that gets one.
            char* chosen = gtk.getFilename(widget);
            const bool matches = chosen && wxString::FromUTF8(chosen) == m_path;
            if (chosen)
                gtk.free(chosen);
            if (matches) {
                // Keeps later ticks from sending the response again. The timer goes on running, so
                // a chooser that stays open after the accept still reaches the limit below.
                m_accepted = true;
                gtk.response(widget, kGtkResponseAccept);
                return;
            }
        }
        // About ten seconds at 10 ms per tick: GTK never took the path, or
        // refused the accept response.
        if (m_ticks > 1000) {
            *m_error = "the file chooser did not accept " + std::string(m_path.utf8_str());
            // Stopped before the cancel response, so that no further tick reports the error or
            // answers the chooser again.
            Stop();
            gtk.response(widget, kGtkResponseCancel);
        }
    }

private:
    wxDialog* m_dialog;
    wxString m_path;
    // Points at the recorder's m_driveError, so the recorder must outlive the driver.
    std::string* m_error;
    int m_ticks = 0;
    bool m_accepted = false;
};

ModalDialogRecorder::ModalDialogRecorder()
{
    ++g_liveRecorders;
    Register();
}

ModalDialogRecorder::~ModalDialogRecorder()
{
    // Leaves the hook chain before the count drops, the reverse of the constructor, so the
    // fallback stays silent for as long as this recorder is registered.
    Unregister();
    --g_liveRecorders;
}

std::vector<ShownDialog> ModalDialogRecorder::Shown(ShownDialog::Kind kind) const
{
    std::vector<ShownDialog> result;
    for (const ShownDialog& shown : m_shown) {
        if (shown.kind == kind)
            result.push_back(shown);
    }
    return result;
}

namespace {
// The driver of the chooser on screen right now (one at a time: choosers
// are modal).
std::unique_ptr<ChooserDriver> g_driver;
}  // namespace

// Message boxes and other dialogs are recorded and answered without being shown. A chooser with a
// path to choose is recorded and then shown, and Exit completes its record.
int ModalDialogRecorder::Enter(wxDialog* dialog)
{
    // A dialog already open is passing the hook a second time. It is pushed again to balance its
    // second Exit, but neither recorded nor given another queued answer.
    for (wxDialog* open : m_open) {
        if (open == dialog) {
            m_open.push_back(dialog);
            return wxID_NONE;
        }
    }

    ShownDialog shown;
    shown.className = dialog->GetClassInfo()->GetClassName();

    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        shown.kind = ShownDialog::Kind::Message;
        shown.message = box->GetMessage();
        shown.caption = box->GetCaption();
        shown.style = box->GetMessageDialogStyle();
        shown.returnCode = m_messageAnswer;
        m_shown.push_back(shown);
        return m_messageAnswer;
    }

    if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) {
        shown.kind = ShownDialog::Kind::FileChooser;
        shown.message = chooser->GetMessage();
        shown.caption = chooser->GetTitle();
        shown.directory = chooser->GetDirectory();
        shown.filename = chooser->GetFilename();
        shown.wildcard = chooser->GetWildcard();
        shown.style = chooser->GetWindowStyleFlag();

        // Cancel stands when the queue is empty. A queued answer is used up by one chooser, even
        // if that chooser cannot be driven afterwards.
        FileAnswer answer = FileAnswer::Cancel();
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.pop_front();
        }
        if (!answer.ok) {
            shown.returnCode = wxID_CANCEL;
            m_shown.push_back(shown);
            return wxID_CANCEL;
        }
        // Recorded before the chooser opens, so the failure branch below and Exit can fill in the
        // return code through m_shown.back().
        m_shown.push_back(shown);
        if (!GtkChooserApi::Get().Ok()) {
            m_driveError = "GTK's file chooser functions were not found";
            m_shown.back().returnCode = wxID_CANCEL;
            return wxID_CANCEL;
        }
        // Let the real chooser open; the driver picks the file in it.
        g_driver.reset(new ChooserDriver(dialog, answer.path, &m_driveError));
        // The timer starts before ShowModal goes on, so its ticks arrive inside the chooser's own
        // modal loop.
        g_driver->Start(10);
        m_open.push_back(dialog);
        return wxID_NONE;
    }

    shown.kind = ShownDialog::Kind::Other;
    shown.caption = dialog->GetTitle();
    shown.returnCode = wxID_CANCEL;
    m_shown.push_back(shown);
    return wxID_CANCEL;
}

// Undoes one Enter and copies the result into the latest record. For a chooser entered twice, the
// first Exit leaves one entry in m_open and keeps the driver; the second removes it and deletes
// the driver. Both write the return code, so the later value stands.
void ModalDialogRecorder::Exit(wxDialog* dialog)
{
    // Only called for dialogs that were really shown.
    if (!m_open.empty() && m_open.back() == dialog)
        m_open.pop_back();
    bool stillOpen = false;
    for (wxDialog* open : m_open)
        stillOpen = stillOpen || open == dialog;
    if (!stillOpen)
        g_driver.reset();
    // Clear() may have dropped the records while the dialog was open.
    if (m_shown.empty())
        return;
    ShownDialog& shown = m_shown.back();
    shown.returnCode = dialog->GetReturnCode();
    if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) {
        if (shown.returnCode == wxID_OK)
            shown.resultPath = chooser->GetPath();
    }
}

void InstallFallbackModalHook()
{
    // Static, because wxWidgets keeps a pointer to a registered hook, which must outlive this
    // call.
    static FallbackHook hook;
    hook.Register();
}

Plaitwork* CreateMainDialog(bool show)
{
    Plaitwork* dialog = new Plaitwork(nullptr, Plaitwork::ID_MAIN_DIALOG, "Plaitwork",
                                      wxDefaultPosition, wxSize(400, 300), kMainDialogStyle);
    if (show)
        dialog->Show(true);
    PumpEvents();
    return dialog;
}

// Each round handles queued events, then native ones, then idle work, where windows whose
// Destroy() was deferred are deleted.
void PumpEvents()
{
    // A few rounds: deleting a window or flushing the log may queue more.
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

std::map<int, bool> EnabledControls(wxWindow* dialog)
{
    // Runs the update-UI handlers now; otherwise IsEnabled() could report the state from before
    // the last change.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    std::map<int, bool> enabled;
    for (wxWindow* child : dialog->GetChildren()) {
        // Looks at direct children and skips top-level ones, such as a preview window, and ids
        // below the dialog's own range.
        if (!child->IsTopLevel() && child->GetId() >= Plaitwork::ID_MAIN_DIALOG)
            enabled[child->GetId()] = child->IsEnabled();
    }
    return enabled;
}

::testing::AssertionResult EnabledAsBefore(wxWindow* dialog, const std::map<int, bool>& expected)
{
    const std::map<int, bool> now = EnabledControls(dialog);
    // Map equality covers the set of ids as well as the states, so a control that appeared or
    // vanished also counts as a difference.
    if (now == expected)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const auto& [id, enabled] : expected) {
        const auto found = now.find(id);
        if (found == now.end())
            failure << "control " << id << " is gone; ";
        else if (found->second != enabled)
            failure << "control " << id << (found->second ? " enabled" : " disabled") << "; ";
    }
    return failure;
}

bool WaitUntil(const std::function<bool()>& done, int seconds)
{
    // Timers and the workers' events are dispatched by the active loop;
    // outside the program's own run, the test's is made active here.
    std::unique_ptr<wxEventLoop> loop;
    // Declared after the loop so that it is destroyed first: the loop must still exist when it
    // stops being the active one.
    std::unique_ptr<wxEventLoopActivator> activate;
    if (!wxEventLoopBase::GetActive()) {
        loop.reset(new wxEventLoop);
        activate.reset(new wxEventLoopActivator(loop.get()));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of 0 seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpEvents();
        // Gives worker threads time to run instead of spinning on the event queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

::testing::AssertionResult WaitForWork(Plaitwork* dialog, int seconds)
{
    // Becomes null when the dialog is deleted, so the condition never calls IsWorking() on a
    // dialog that closed itself during the wait.
    const wxWeakRef<Plaitwork> alive(dialog);
    if (!WaitUntil([&] { return !alive || !alive->IsWorking(); }, seconds))
        return ::testing::AssertionFailure() << "the dialog's work went on for " << seconds << " s";
    // The end's own events: a deferred destroy, the windows it closed.
    PumpEvents();
    return ::testing::AssertionSuccess();
}

PreviewWindow* FindPreviewWindow(wxWindow* dialog)
{
    PreviewWindow* preview = nullptr;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* found = dynamic_cast<PreviewWindow*>(child))
            preview = found;
    }
    return preview;
}

// Compares addresses without following the pointer, so DestroyAndWait can pass a window that has
// already been deleted.
bool IsTopLevelWindow(const wxWindow* window)
{
    for (const wxWindow* tlw : wxTopLevelWindows) {
        if (tlw == window)
            return true;
    }
    return false;
}

// A null window counts as gone. Destroy() on a top-level window only schedules the deletion, so
// the pumping has to come before the check.
bool DestroyAndWait(wxWindow* window)
{
    if (!window)
        return true;
    wxWeakRef<wxWindow> alive(window);
    window->Destroy();
    PumpEvents();
    return !alive && !IsTopLevelWindow(window);
}

::testing::AssertionResult ClickButton(wxWindow* dialog, int id, bool* handled)
{
    wxButton* button = FindControl<wxButton>(dialog, id);
    if (!button)
        return ::testing::AssertionFailure() << "no button with id " << id;
    if (!button->IsEnabled() || !button->IsShown())
        return ::testing::AssertionFailure()
               << "button " << id << " (" << button->GetLabel().utf8_string()
               << ") cannot be clicked: it is " << (button->IsEnabled() ? "hidden" : "disabled");
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // The handlers run before this returns. The result is false when no handler took the event or
    // the one that did called Skip(), and the click still counts as a success.
    const bool taken = button->HandleWindowEvent(event);
    if (handled)
        *handled = taken;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SelectRadio(wxWindow* dialog, int id)
{
    wxRadioButton* radio = FindControl<wxRadioButton>(dialog, id);
    if (!radio)
        return ::testing::AssertionFailure() << "no radio button with id " << id;
    if (!radio->IsEnabled() || !radio->IsShown())
        return ::testing::AssertionFailure() << "radio button " << id << " cannot be clicked";
    // SetValue changes the selection without sending an event, so the event is built by hand. The
    // value is set first so that handlers reading the control see the new state.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->HandleWindowEvent(event);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClickCheckBox(wxWindow* dialog, int id)
{
    wxCheckBox* check = FindControl<wxCheckBox>(dialog, id);
    if (!check)
        return ::testing::AssertionFailure() << "no check box with id " << id;
    if (!check->IsEnabled() || !check->IsShown())
        return ::testing::AssertionFailure() << "check box " << id << " cannot be clicked";
    check->SetValue(!check->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(check);
    // The event carries the value after the flip, which is what IsChecked() reports to a handler.
    event.SetInt(check->GetValue() ? 1 : 0);
    check->HandleWindowEvent(event);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ChooseItem(wxWindow* dialog, int id, const wxString& item)
{
    wxChoice* choice = FindControl<wxChoice>(dialog, id);
    if (!choice)
        return ::testing::AssertionFailure() << "no choice with id " << id;
    if (!choice->IsEnabled() || !choice->IsShown())
        return ::testing::AssertionFailure() << "choice " << id << " cannot be used";
    // The match is case-sensitive, so an item that differs only in case is reported as missing.
    const int index = choice->FindString(item, true);
    if (index == wxNOT_FOUND)
        return ::testing::AssertionFailure()
               << "choice " << id << " has no item '" << item.utf8_string() << "'";
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    // SetSelection sends no event. This one carries both index and text, since handlers may read
    // either.
    event.SetEventObject(choice);
    event.SetInt(index);
    event.SetString(item);
    choice->HandleWindowEvent(event);
    return ::testing::AssertionSuccess();
}

LogRecorder::LogRecorder()
{
    // The old target is kept for the destructor to put back. Messages logged meanwhile are not
    // passed on to it.
    m_previous = wxLog::SetActiveTarget(this);
}

LogRecorder::~LogRecorder()
{
    wxLog::SetActiveTarget(m_previous);
}

bool LogRecorder::HasErrorContaining(const wxString& text) const
{
    for (const Entry& entry : m_entries) {
        if (entry.level == wxLOG_Error && entry.message.Contains(text))
            return true;
    }
    return false;
}

// Overridden at the record level, where the message still has its log level and no prefix or time
// stamp has been added.
void LogRecorder::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&)
{
    m_entries.push_back(Entry{level, message});
}

// m_path is built from m_folder, so m_folder must stay declared before it in the class.
TempDir::TempDir() : m_folder("plaitwork-gui"), m_path(wxString::FromUTF8(m_folder.Name())) {}

wxString TempDir::File(const wxString& name) const
{
    return m_path + "/" + name;
}

wxString TempDir::WriteFile(const wxString& name, const std::string& content) const
{
    const wxString path = File(name);
    // Binary mode keeps the bytes exactly as given. An existing file is replaced, and the stream
    // closes on return, so the caller finds the full content on disk.
    std::ofstream out(path.fn_str(), std::ios::binary);
    out << content;
    return path;
}

ScopedConfigHome::ScopedConfigHome()
{
    // The return value tells an unset variable from an empty one, so the destructor can remove it
    // rather than leave it set to nothing.
    m_hadValue = wxGetEnv("XDG_CONFIG_HOME", &m_previous);
    wxSetEnv("XDG_CONFIG_HOME", m_folder.Path());
}

// This body runs before m_folder is destroyed, so the variable stops naming the folder before the
// folder is removed.
ScopedConfigHome::~ScopedConfigHome()
{
    if (m_hadValue)
        wxSetEnv("XDG_CONFIG_HOME", m_previous);
    else
        wxUnsetEnv("XDG_CONFIG_HOME");
}

Plaitwork* CreateRememberingDialog(bool show)
{
    Plaitwork* dialog = CreateMainDialog(show);
    // The store path is asked for here, so a test's ScopedConfigHome must already be in place.
    dialog->RememberForm(Plaitwork::FormStorePath());
    PumpEvents();
    return dialog;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const wxString& dir) : m_previous(wxGetCwd())
{
    wxSetWorkingDirectory(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    wxSetWorkingDirectory(m_previous);
}

ScopedInstallPrefix::ScopedInstallPrefix(const wxString& prefix)
{
    // wxStandardPaths::Get() is one object for the whole process, so the new prefix applies to all
    // code until the destructor restores it.
    wxStandardPaths& paths = wxStandardPaths::Get();
    m_previous = paths.GetInstallPrefix();
    paths.SetInstallPrefix(prefix);
}

ScopedInstallPrefix::~ScopedInstallPrefix()
{
    wxStandardPaths::Get().SetInstallPrefix(m_previous);
}

// A file that cannot be opened yields an iterator already at its end, so the result is empty, just
// as for an empty file.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace plaitwork_test
