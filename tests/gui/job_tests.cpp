// Jobs in the dialog: "Save Job..." and "Open Job..." against plaitwork-cli
// and "Go!", bad job files, job files dropped onto the dialog, "Copy
// Command Line" run by a shell, and the form remembered across a restart.
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "dialog/file_drop_target.h"
#include "dialog/plaitwork_dialog.h"
#include "job/job_file.h"
#include "job/shell_command.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/window_manager_close.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// Runs a shell command line; returns its exit status.
int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: exit code 3 arrives as 768 under
    // Linux. A shell ended by a signal, or one that could not be started, gives -1, which no exit
    // code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every value of the form, as the user sees it, by window id.
std::map<int, wxString> FormValues(wxWindow* dialog)
{
    // Direct children alone are visited. Text fields and check boxes give just their value, radio
    // buttons also whether they are disabled. Other children count when their id is at least
    // ID_MAIN_DIALOG; automatically assigned ids are negative in wxWidgets and may differ between
    // two dialogs, which would spoil a comparison of their maps.
    std::map<int, wxString> values;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            values[child->GetId()] = text->GetValue();
        else if (auto* check = dynamic_cast<wxCheckBox*>(child))
            values[child->GetId()] = check->GetValue() ? "checked" : "unchecked";
        else if (auto* radio = dynamic_cast<wxRadioButton*>(child))
            values[child->GetId()] = wxString(radio->GetValue() ? "on" : "off")
                                     + (radio->IsEnabled() ? "" : " disabled");
        else if (child->GetId() >= P::ID_MAIN_DIALOG)
            values[child->GetId()] += child->IsEnabled() ? "" : "disabled";
    }
    return values;
}

class JobDialogTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override
    {
        if (m_dialog) {
            EXPECT_TRUE(DestroyAndWait(m_dialog));
        }
    }

    void SetText(int id, const wxString& text)
    {
        FindControl<wxTextCtrl>(m_dialog, id)->SetValue(text);
    }
    // wxCheckBox::SetValue sends no wxEVT_CHECKBOX, so a handler for the user's click does not run
    // here.
    void Check(int id) { FindControl<wxCheckBox>(m_dialog, id)->SetValue(true); }

    // A form with the left side reading a file and the right wrapping it.
    void FillWrappingForm(const wxString& folder)
    {
        ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
        SetText(P::ID_LEFT_FILENAME_TEXT, folder + wxString::FromUTF8("/names é.txt"));
        SetText(P::ID_LEFT_INCLUDE_TEXT, "2x");  // parsed as Go! parses it: 2
        // With the names file of four lines, skipping one drops "skipped", and taking two at a
        // time leaves the groups ann, bob and cid.
        SetText(P::ID_LEFT_HEADER_SKIP_TEXT, "1");
        // Both kinds of quote, a dollar sign and angle brackets: each means something to a shell,
        // so a quoting mistake in a command line changes the merged text.
        SetText(P::ID_RIGHT_HEADER_TEXT, "<li class='a'> \"$HOME\"");
        Check(P::ID_RIGHT_HEADER_NEWLINE_CHECK);
        SetText(P::ID_RIGHT_FOOTER_TEXT, "</li>");
        Check(P::ID_RIGHT_FOOTER_NEWLINE_CHECK);
        SetText(P::ID_OUTPUT_FILE_TEXT, folder + "/by go.txt");
    }

    // Presses "Go!" and waits for its report (the merge may run off the GUI thread).
    void PressGoAndWait()
    {
        // Must be in place before the click, or the report would not be recorded. It ends with
        // this function, so a recorder that the test makes later starts without this report.
        ModalDialogRecorder dialogs;
        ASSERT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
        // Up to 600 rounds of 50 ms, about 30 seconds, left as soon as the report appears. Events
        // are pumped in each round because a merge on another thread needs the GUI thread to show
        // its result.
        for (int i = 0; i < 600 && dialogs.Shown().empty(); ++i) {
            PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_TRUE(dialogs.Shown().front().message.StartsWith("Files merged"))
            << dialogs.Shown().front().message.utf8_string();
    }

    // The text on the clipboard, empty when there is none.
    static wxString ClipboardText()
    {
        wxClipboardLocker clipboard;
        wxTextDataObject text;
        if (!clipboard || !wxTheClipboard->GetData(text))
            return wxString();
        return text.GetText();
    }

    Plaitwork* m_dialog = nullptr;
    TempDir m_files;
};

const char kCli[] = PLAITWORK_CLI_PATH;

TEST_F(JobDialogTest, SavedJobRunByTheCommandLineWritesWhatGoWrites)
{
    const wxString folder = m_files.Path() + "/it's a \"job\"";
    ASSERT_TRUE(wxMkdir(folder));
    m_files.WriteFile(wxString::FromUTF8("it's a \"job\"/names é.txt"), "skipped\nann\nbob\ncid\n");
    FillWrappingForm(folder);
    PressGoAndWait();

    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(folder + "/weekly.plaitwork"));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_SAVE_JOB_BUTTON));
    ASSERT_TRUE(WaitForWork(m_dialog));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().kind, ShownDialog::Kind::FileChooser);
    const std::string job = ReadFile(folder + "/weekly.plaitwork");
    // The names lie beside the job, so it keeps them relative.
    EXPECT_NE(job.find("file = \"names é.txt\""), std::string::npos) << job;

    const std::string run = ShellQuoted(kCli) + " -q --job "
                            + ShellQuoted((folder + "/weekly.plaitwork").utf8_string()) + " -o "
                            + ShellQuoted((folder + "/by job.txt").utf8_string());
    ASSERT_EQ(RunShell(run), 0) << run;
    const std::string byGo = ReadFile(folder + "/by go.txt");
    EXPECT_EQ(ReadFile(folder + "/by job.txt"), byGo);
    EXPECT_EQ(byGo,
              "<li class='a'> \"$HOME\"\nann\nbob\n</li>\n<li class='a'> \"$HOME\"\ncid\n"
              "</li>\n");
}

// The opposite direction: the command line is given the options that match the form, saves them as
// a job, and the job opened in a new dialog must give back the same form.
TEST_F(JobDialogTest, JobSavedByTheCommandLineFillsTheFormItCameFrom)
{
    FillWrappingForm(m_files.Path());
    const std::map<int, wxString> typed = FormValues(m_dialog);
    // The header stands in double quotes for the shell, so its inner quotes and the dollar sign
    // carry backslashes. The shell passes on "$HOME" as written, without putting in the value of
    // the variable.
    const std::string save =
        ShellQuoted(kCli) + " -q --left-file "
        + ShellQuoted(m_files.File(wxString::FromUTF8("names é.txt")).utf8_string())
        + " --left-include 2 --left-header-skip 1"
        + " --right-header \"<li class='a'> \\\"\\$HOME\\\"\" --right-header-newline"
        + " --right-footer '</li>' --right-footer-newline -o "
        + ShellQuoted(m_files.File("by go.txt").utf8_string()) + " --save-job "
        + ShellQuoted(m_files.File("cli.plaitwork").utf8_string());
    ASSERT_EQ(RunShell(save), 0) << save;

    // A new dialog starts without the typed values, so what is found in it afterwards came from
    // the job. Assigning it to m_dialog lets TearDown destroy the right one.
    DestroyAndWait(m_dialog);
    m_dialog = CreateMainDialog();
    ASSERT_TRUE(m_dialog->OpenJob(m_files.File("cli.plaitwork")));
    ASSERT_TRUE(WaitForWork(m_dialog));
    std::map<int, wxString> opened = FormValues(m_dialog);
    // The one difference: the count is written as the number it stands for.
    EXPECT_EQ(opened[P::ID_LEFT_INCLUDE_TEXT], "2");
    // Once "2" has been checked, the typed "2x" is put back in its place, so that one comparison
    // of the maps covers all the other fields.
    opened[P::ID_LEFT_INCLUDE_TEXT] = typed.at(P::ID_LEFT_INCLUDE_TEXT);
    EXPECT_EQ(opened, typed);
}

// One row of the table: the bytes of the job file and the whole message expected for them. The
// inner braces of a row, as in {"Syntax"}, initialise the NamedCase base, which comes before the
// fields.
struct BadJobCase : NamedCase<BadJobCase> {
    std::string text;
    wxString message;
};

// "a.a.a", a key of that many levels.
std::string DottedKey(int levels)
{
    // Three levels give "a.a.a"; one level or fewer gives "a". The 50000 levels used in the table
    // make a key of 99999 characters.
    std::string key = "a";
    for (int i = 1; i < levels; ++i)
        key += ".a";
    return key;
}

// A suite of its own, because googletest does not mix TEST_F and TEST_P in one suite; it inherits
// the dialog and the helpers that fill the form.
class BadJobDialogTest : public JobDialogTest, public ::testing::WithParamInterface<BadJobCase> {};

// The form is filled first, so that "unchanged" is checked against typed values and not against a
// blank form, which a mistaken reset would also leave behind.
TEST_P(BadJobDialogTest, SaysWhyAndLeavesTheFormAlone)
{
    FillWrappingForm(m_files.Path());
    const std::map<int, wxString> before = FormValues(m_dialog);
    const wxString path = m_files.WriteFile("weekly.plaitwork", GetParam().text);
    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(path));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_OPEN_JOB_BUTTON));
    ASSERT_TRUE(WaitForWork(m_dialog));
    // Asks for message boxes alone, since the recorder also holds the file chooser that the button
    // opened.
    const auto boxes = dialogs.Shown(ShownDialog::Kind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().caption, "Couldn't open the job");
    EXPECT_EQ(boxes.front().message, GetParam().message);
    EXPECT_EQ(FormValues(m_dialog), before);
}

// Lines and columns count from 1: in "include = = 2" the second equals sign is column 11. In the
// last row the key decodes to an escape character, "[2J", a newline and "OK"; the message must
// show the control characters in shell notation, as \033 and \n, not raw.
INSTANTIATE_TEST_SUITE_P(
    Table, BadJobDialogTest,
    ::testing::Values(
        BadJobCase{{"Syntax"},
                   "format = 1\n[left]\nfile = \"a.txt\"\ninclude = = 2\n",
                   "weekly.plaitwork, line 4: Error while parsing value: could not determine "
                   "value type (column 11).  The form is unchanged."},
        BadJobCase{{"UnknownKey"},
                   "format = 1\n[left]\nfiel = \"a.txt\"\n[right]\n",
                   "weekly.plaitwork, line 3: Unknown key \"left.fiel\".  Check its spelling.  "
                   "The form is unchanged."},
        BadJobCase{{"Empty"},
                   "",
                   "weekly.plaitwork: The file is empty.  It is not a Plaitwork job.  The form is "
                   "unchanged."},
        // toml++ overflowed the stack on it, and the program ended.
        BadJobCase{{"NestedTooDeeply"},
                   "format = 1\n" + DottedKey(50000) + " = 1\n",
                   "weekly.plaitwork, line 2: The file is nested too deeply to be a Plaitwork "
                   "job.  The form is unchanged."},
        BadJobCase{{"KeyWithAnEscape"},
                   "format = 1\n\"\\u001b[2J\\nOK\" = 1\n[left]\n[right]\n",
                   "weekly.plaitwork, line 2: Unknown key ''$'\\033''[2J'$'\\n''OK'.  Check its "
                   "spelling.  The form is unchanged."}),
    CaseName<BadJobCase>);

// A small ext4 file system, mounted from an image and frozen (fsfreeze), as
// a stalled network or backup disk is: every write into it waits until it
// is thawed.  Needs root, a loop device and the tools; Usable() says.  A
// watchdog thaws it after ten seconds whatever happens, so that a save that
// blocked the GUI thread fails the test instead of hanging it.
class FrozenFileSystem {
public:
    explicit FrozenFileSystem(const wxString& folder)
        : m_image((folder + "/frozen.img").utf8_string()),
          m_mount((folder + "/frozen").utf8_string())
    {
        m_mounted =
            ::geteuid() == 0 && wxMkdir(wxString::FromUTF8(m_mount))
            && RunShell("truncate -s 16M " + ShellQuoted(m_image) + " && mkfs.ext4 -q "
                        + ShellQuoted(m_image) + " 2>/dev/null && mount -o loop "
                        + ShellQuoted(m_image) + " " + ShellQuoted(m_mount) + " 2>/dev/null")
                   == 0;
    }
    ~FrozenFileSystem()
    {
        Thaw();
        if (m_watchdog.joinable())
            m_watchdog.join();
        if (m_mounted)
            RunShell("umount " + ShellQuoted(m_mount));
    }
    FrozenFileSystem(const FrozenFileSystem&) = delete;
    FrozenFileSystem& operator=(const FrozenFileSystem&) = delete;

    bool Usable() const { return m_mounted; }
    wxString Folder() const { return wxString::FromUTF8(m_mount); }
    // For a usable file system, and at most once per object: assigning a second thread over a
    // joinable one ends the program. On failure nothing is frozen and no watchdog is started.
    bool Freeze()
    {
        if (RunShell("fsfreeze -f " + ShellQuoted(m_mount)) != 0)
            return false;
        // Set without the lock because no other thread exists yet; starting the watchdog
        // afterwards makes the value visible to it.
        m_frozen = true;
        m_watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // wait_for returns the value of the predicate, so false means that ten seconds passed
            // with m_frozen still true; a spurious wakeup just goes on waiting. The flag stays
            // true after the watchdog thaws, so a later Thaw() runs fsfreeze again and ignores its
            // exit status.
            if (!m_thawed.wait_for(lock, std::chrono::seconds(10), [this] { return !m_frozen; }))
                RunShell("fsfreeze -u " + ShellQuoted(m_mount));
        });
        return true;
    }
    void Thaw()
    {
        {
            // Clearing the flag under the lock keeps the watchdog from missing the change between
            // its test and its sleep. The early return makes a repeated call, such as the
            // destructor's after the test's own, do nothing.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_frozen)
                return;
            m_frozen = false;
        }
        m_thawed.notify_all();
        RunShell("fsfreeze -u " + ShellQuoted(m_mount));
    }

private:
    const std::string m_image;
    const std::string m_mount;
    bool m_mounted = false;
    std::mutex m_mutex;
    std::condition_variable m_thawed;
    bool m_frozen = false;  // guarded by m_mutex
    std::thread m_watchdog;
};

// Saving a job onto a frozen file system waits where the file is written,
// on a thread of its own: the window goes on answering, and the job is
// there once the file system is thawed.
TEST_F(JobDialogTest, SavingOntoAFrozenFileSystemKeepsTheWindowAnswering)
{
    FrozenFileSystem frozen(m_files.Path());
    if (!frozen.Usable())
        GTEST_SKIP() << "no loop-mounted ext4 here (needs root and a loop device)";
    FillWrappingForm(m_files.Path());
    const wxString job = frozen.Folder() + "/weekly.plaitwork";
    if (!frozen.Freeze())
        GTEST_SKIP() << "fsfreeze is not allowed here";
    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(job));
    GapWatch gaps;
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_SAVE_JOB_BUTTON));
    // Two seconds of a frozen disk, the window answering throughout.
    for (int waited = 0; waited < 2000; waited += 10) {
        wxYield();
        PumpEvents();
        wxMilliSleep(10);
    }
    EXPECT_TRUE(m_dialog->IsWorking()) << "the save did not wait for the frozen disk";
    frozen.Thaw();
    ASSERT_TRUE(WaitForWork(m_dialog, 20));
    gaps.Stop();
    // A liveness bound, generous for a busy machine.
    EXPECT_LT(gaps.LongestMs(), 1000) << "the window stopped answering";
    EXPECT_EQ(dialogs.Shown(ShownDialog::Kind::Message).size(), 0u);
    EXPECT_NE(ReadFile(job).find("format = 1"), std::string::npos);
}

// While a job is saved onto a frozen file system, every control keeps the
// state its mode gives it: the save has read the form already.  Pad The
// Shorter File and the texts around the lines used to grey out for the
// whole save.
TEST_F(JobDialogTest, EveryControlKeepsItsStateWhileAJobIsSaved)
{
    FrozenFileSystem frozen(m_files.Path());
    if (!frozen.Usable())
        GTEST_SKIP() << "no loop-mounted ext4 here (needs root and a loop device)";
    // Two files with the shorter padded: every text around the lines applies.
    FillWrappingForm(m_files.Path());
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    SetText(P::ID_RIGHT_FILENAME_TEXT, m_files.Path() + "/right.txt");
    Check(P::ID_PAD_SHORTER_CHECK);
    const std::map<int, bool> before = EnabledControls(m_dialog);
    ASSERT_TRUE(before.at(P::ID_PAD_SHORTER_CHECK));
    ASSERT_TRUE(before.at(P::ID_PAD_WITH_TEXT));
    const wxString job = frozen.Folder() + "/weekly.plaitwork";
    if (!frozen.Freeze())
        GTEST_SKIP() << "fsfreeze is not allowed here";
    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(job));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_SAVE_JOB_BUTTON));
    for (int waited = 0; waited < 500; waited += 10) {
        PumpEvents();
        wxMilliSleep(10);
    }
    ASSERT_TRUE(m_dialog->IsWorking()) << "the save did not wait for the frozen disk";
    EXPECT_TRUE(EnabledAsBefore(m_dialog, before));
    frozen.Thaw();
    ASSERT_TRUE(WaitForWork(m_dialog, 20));
    EXPECT_TRUE(EnabledAsBefore(m_dialog, before));
    EXPECT_EQ(dialogs.Shown(ShownDialog::Kind::Message).size(), 0u);
}

// Closing the dialog, as the window manager does, while a job is being
// saved onto a frozen file system: the close waits for the save, saying so
// in a window of its own, and the dialog ends only once the job is saved
// whole.  The program used to end at once, and the job never came.
TEST_F(JobDialogTest, ClosingWhileAJobIsSavedWaitsForTheSave)
{
    FrozenFileSystem frozen(m_files.Path());
    if (!frozen.Usable())
        GTEST_SKIP() << "no loop-mounted ext4 here (needs root and a loop device)";
    FillWrappingForm(m_files.Path());
    const wxString job = frozen.Folder() + "/weekly.plaitwork";
    std::string expected;
    ASSERT_TRUE(FormatJob(m_dialog->FormRequest(), frozen.Folder().utf8_string(), expected).ok);
    if (!frozen.Freeze())
        GTEST_SKIP() << "fsfreeze is not allowed here";
    ModalDialogRecorder dialogs;
    dialogs.QueueFileAnswer(FileAnswer::ChooseFile(job));
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_SAVE_JOB_BUTTON));
    const auto pump = [](int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            wxYield();
            PumpEvents();
            wxMilliSleep(10);
        }
    };
    pump(300);
    wxWeakRef<Plaitwork> dialog(m_dialog);
    ASSERT_TRUE(SendWmDelete(dialog));
    pump(1500);

    if (!dialog)
        m_dialog = nullptr;
    ASSERT_TRUE(dialog) << "the dialog ended while its job was still being saved";
    EXPECT_FALSE(dialog->IsShown());
    bool said = false;
    for (wxWindow* window : wxTopLevelWindows) {
        if (!window->IsShown() || window == dialog.get())
            continue;
        for (wxWindow* child : window->GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text && text->GetLabel() == "Saving the job.  Plaitwork closes once it is saved.")
                said = true;
        }
    }
    EXPECT_TRUE(said) << "nothing said that the job is being saved";
    EXPECT_FALSE(wxFileExists(job));

    frozen.Thaw();
    for (int waited = 0; dialog && waited < 20000; waited += 10)
        pump(10);
    EXPECT_FALSE(dialog) << "the dialog did not end once the job was saved";
    if (!dialog)
        m_dialog = nullptr;
    EXPECT_EQ(ReadFile(job), expected);
    EXPECT_EQ(dialogs.Shown(ShownDialog::Kind::Message).size(), 0u);
}

// A job name that is no regular file: refused with a message, without
// being read, while the window goes on answering.
struct NotAFileCase : NamedCase<NotAFileCase> {
    // A function and not a path, because the table is built before the test's folder exists. It
    // returns an empty name if the object could not be made, which the test checks before going
    // on.
    std::function<wxString(const TempDir&)> make;  // the name to open
    // A part of the message, so a row need not spell out the system's reason for a failed read.
    const char* says;
};

class NotAJobFileTest : public JobDialogTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAJobFileTest, IsRefusedWhileTheWindowAnswers)
{
    FillWrappingForm(m_files.Path());
    const std::map<int, wxString> before = FormValues(m_dialog);
    const wxString path = GetParam().make(m_files);
    ASSERT_FALSE(path.empty());
    ModalDialogRecorder dialogs;
    GapWatch gaps;
    // True is expected even for these names: it does not mean that the job was good. The refusal
    // comes as a message box, which is looked for after the work has ended.
    ASSERT_TRUE(m_dialog->OpenJob(path));
    ASSERT_TRUE(WaitForWork(m_dialog, 20));
    gaps.Stop();
    const auto boxes = dialogs.Shown(ShownDialog::Kind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().caption, "Couldn't open the job");
    EXPECT_TRUE(boxes.front().message.Contains(GetParam().says)) << boxes.front().message;
    EXPECT_TRUE(boxes.front().message.EndsWith("  The form is unchanged."));
    EXPECT_EQ(FormValues(m_dialog), before);
    // A liveness bound, generous for a busy machine.
    EXPECT_LT(gaps.LongestMs(), 1000) << "the window stopped answering";
}

// Each row is trouble for a plain read: opening a FIFO for reading waits until some program opens
// it for writing, /dev/zero has no end, and a folder can be opened under Linux but not read as a
// file.
INSTANTIATE_TEST_SUITE_P(
    Table, NotAJobFileTest,
    ::testing::Values(
        NotAFileCase{{"FifoNoProgramWrites"},
                     [](const TempDir& files) {
                         const wxString fifo = files.File("piped.plaitwork");
                         return ::mkfifo(fifo.fn_str(), 0600) == 0 ? fifo : wxString();
                     },
                     "piped.plaitwork: This is not a Plaitwork job: it is not a regular file."},
        NotAFileCase{{"DevZero"},
                     [](const TempDir&) { return wxString("/dev/zero"); },
                     "zero: This is not a Plaitwork job: it is not a regular file."},
        NotAFileCase{{"Folder"},
                     [](const TempDir& files) {
                         const wxString folder = files.File("folder.plaitwork");
                         return wxMkdir(folder) ? folder : wxString();
                     },
                     "folder.plaitwork: Couldn't read the job"}),
    CaseName<NotAFileCase>);

TEST_F(JobDialogTest, JobFileDroppedAnywhereOpensItOtherFilesStayInputs)
{
    const wxString job = m_files.WriteFile(
        "drop.plaitwork", "format = 1\noutput = \"o.txt\"\n[left]\nfile = \"in.txt\"\n[right]\n");
    const wxString other = m_files.WriteFile("notes.txt", "x\n");
    // Plays a drop without a mouse: the data goes into the target's data object as a drag would
    // deliver it, then the target handles it. A window without a FileDropTarget fails at the cast.
    const auto drop = [this](wxWindow* window, const wxString& path) {
        auto* target = dynamic_cast<FileDropTarget*>(window->GetDropTarget());
        ASSERT_NE(target, nullptr) << window->GetId();
        const std::string uri = "file://" + path.utf8_string() + "\r\n";
        ASSERT_TRUE(target->GetDataObject()->SetData(wxDataFormat(wxDF_FILENAME), uri.size() + 1,
                                                     uri.c_str()));
        target->TakeReceivedData(wxDragCopy);
        PumpEvents();
        ASSERT_TRUE(WaitForWork(m_dialog));
    };
    for (const int id : {P::ID_RIGHT_HEADER_TEXT, P::ID_GO_BUTTON, P::ID_OUTPUT_FILE_TEXT,
                         P::ID_COPY_COMMAND_LINE_BUTTON}) {
        // Reset in each round; otherwise the result of the round before would satisfy the check
        // even if this window ignored the drop.
        SetText(P::ID_OUTPUT_FILE_TEXT, "before");
        drop(m_dialog->FindWindow(id), job);
        // The job says "o.txt", and the field must show it with the job's folder in front:
        // relative names are taken from where the job lies.
        EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT)->GetValue(),
                  m_files.File("o.txt"))
            << id;
        EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_FILENAME_TEXT)->GetValue(),
                  m_files.File("in.txt"));
    }
    // An ordinary file goes to the side it was dropped on: the header field belongs to the right
    // side, so the right file name is filled and its file radio button is chosen.
    drop(m_dialog->FindWindow(P::ID_RIGHT_HEADER_TEXT), other);
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_RIGHT_FILENAME_TEXT)->GetValue(), other);
    EXPECT_TRUE(FindControl<wxRadioButton>(m_dialog, P::ID_RIGHT_FILE_RADIO)->GetValue());
}

TEST_F(JobDialogTest, CopiedCommandLineRunByAShellWritesWhatGoWrites)
{
    const wxString folder = m_files.Path() + wxString::FromUTF8("/a 'b' \"c\" ü");
    ASSERT_TRUE(wxMkdir(folder));
    m_files.WriteFile(wxString::FromUTF8("a 'b' \"c\" ü/names é.txt"), "skipped\nann\nbob\ncid\n");
    FillWrappingForm(folder);
    PressGoAndWait();

    ASSERT_TRUE(ClickButton(m_dialog, P::ID_COPY_COMMAND_LINE_BUTTON));
    // The button says so for a moment, then has its label back.
    wxButton* copy = FindControl<wxButton>(m_dialog, P::ID_COPY_COMMAND_LINE_BUTTON);
    EXPECT_EQ(copy->GetLabel(), "Copied");
    for (int waited = 0; waited < 5000 && copy->GetLabel() == "Copied"; waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(wxControl::GetLabelText(copy->GetLabel()), "Copy Command Line");
    const wxString copied = ClipboardText();
    EXPECT_EQ(copied.utf8_string(), m_dialog->CommandLine());
    std::string command = copied.utf8_string();
    ASSERT_EQ(command.rfind("plaitwork-cli ", 0), 0u);
    const std::string byGo = ReadFile(folder + "/by go.txt");
    ASSERT_TRUE(wxRemoveFile(folder + "/by go.txt"));
    command = "cd / && " + ShellQuoted(kCli) + command.substr(13) + " -q";
    ASSERT_EQ(RunShell(command), 0) << command;
    EXPECT_EQ(ReadFile(folder + "/by go.txt"), byGo);
    EXPECT_FALSE(byGo.empty());
}

// A form that holds what a job someone sent may hold (the end of a
// bracketed paste, ^U, line ends, quotes) in its header and its names: the
// clipboard gets no control character, and bash runs the copied command as
// Go! ran the form, without running anything of the texts.
TEST_F(JobDialogTest, CopiedCommandLineWithControlCharactersRunByBashWritesWhatGoWrites)
{
    const wxString name = wxString::FromUTF8("in\x1b[201~\x15touch PWNED #\t'\xc2\x9b");
    const wxString folder = m_files.File(name);
    ASSERT_TRUE(wxMkdir(folder));
    m_files.WriteFile(name + wxString::FromUTF8("/names é.txt"), "skipped\nann\nbob\ncid\n");
    FillWrappingForm(folder);
    SetText(P::ID_RIGHT_HEADER_TEXT,
            wxString::FromUTF8("x\x1b[201~\x15touch PWNED #\n'; touch PWNED #\x7f"));
    PressGoAndWait();

    ASSERT_TRUE(ClickButton(m_dialog, P::ID_COPY_COMMAND_LINE_BUTTON));
    const std::string command = ClipboardText().utf8_string();
    ASSERT_EQ(command, m_dialog->CommandLine());
    ASSERT_EQ(command.rfind("plaitwork-cli ", 0), 0u);
    for (std::size_t i = 0; i < command.size(); ++i) {
        const auto c = static_cast<unsigned char>(command[i]);
        EXPECT_TRUE(c >= 0x20 && c != 0x7F
                    && !(c == 0xC2 && static_cast<unsigned char>(command[i + 1]) < 0xA0))
            << "byte " << static_cast<int>(c) << " at " << i;
    }
    const std::string byGo = ReadFile(folder + "/by go.txt");
    ASSERT_NE(byGo.find("x\x1b[201~\x15touch PWNED #\n'; touch PWNED #\x7f"), std::string::npos);
    ASSERT_TRUE(wxRemoveFile(folder + "/by go.txt"));
    const std::string run = "cd " + ShellQuoted(m_files.Path().utf8_string()) + " && bash -c "
                            + ShellQuoted(ShellQuoted(kCli) + command.substr(13) + " -q");
    ASSERT_EQ(RunShell(run), 0) << run;
    EXPECT_EQ(ReadFile(folder + "/by go.txt"), byGo);
    EXPECT_FALSE(wxFileExists(m_files.File("PWNED")));
}

// The form across a restart, with a private configuration folder.
class RememberedFormTest : public ::testing::Test {
protected:
    // A dialog that remembers its form, as the program starts it.
    static Plaitwork* Start() { return CreateRememberingDialog(); }
    // Closes the dialog as the window manager's close button does.
    static void Quit(Plaitwork* dialog)
    {
        wxWeakRef<Plaitwork> alive(dialog);
        dialog->Close();
        PumpEvents();
        if (alive) {
            EXPECT_TRUE(DestroyAndWait(dialog));
        }
    }

    ScopedConfigHome m_config;
};

TEST_F(RememberedFormTest, WithoutAnAbsoluteConfigHomeTheFormIsKeptInHomeConfig)
{
    const wxString expected = wxGetHomeDir() + "/.config/plaitwork/form.ini";
    wxUnsetEnv("XDG_CONFIG_HOME");
    EXPECT_EQ(Plaitwork::FormStorePath(), expected) << "unset";
    // The XDG rules treat an empty value like an unset one and ignore a relative path, so both
    // must lead to the folder in the home directory.
    for (const char* value : {"", "relative/config"}) {
        wxSetEnv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(Plaitwork::FormStorePath(), expected) << "'" << value << "'";
    }
}

// Every field comes back as typed, counts too, even what fails a check:
// Go! says what is wrong with it.
TEST_F(RememberedFormTest, EveryFieldComesBackAsTypedEvenWhatFailsACheck)
{
    EXPECT_EQ(Plaitwork::FormStorePath(), m_config.Path() + "/plaitwork/form.ini");
    Plaitwork* first = Start();
    const std::map<int, wxString> empty = FormValues(first);
    ASSERT_TRUE(SelectRadio(first, P::ID_RIGHT_FILE_RADIO));
    const std::map<int, wxString> texts = {
        {P::ID_LEFT_HEADER_TEXT, "  <li> $HOME ${X} \"q\" \\n ; # = [s]  "},
        {P::ID_LEFT_FOOTER_TEXT, wxString::FromUTF8("ü\tend")},
        {P::ID_RIGHT_FILENAME_TEXT, "x"},  // too short for Go!
        {P::ID_RIGHT_INCLUDE_TEXT, "0"},   // fails its check too
        {P::ID_RIGHT_SKIP_TEXT, "abc"},
        {P::ID_LEFT_SKIP_TEXT, " 2x"},
        {P::ID_LEFT_FILENAME_TEXT, "kept while the side is in header mode"},
        {P::ID_OUTPUT_FILE_TEXT, " out.txt"}};
    for (const auto& [id, text] : texts)
        FindControl<wxTextCtrl>(first, id)->SetValue(text);
    FindControl<wxCheckBox>(first, P::ID_LEFT_FOOTER_NEWLINE_CHECK)->SetValue(true);
    FindControl<wxCheckBox>(first, P::ID_RIGHT_STRIP_NEWLINES_CHECK)->SetValue(true);
    const std::map<int, wxString> typed = FormValues(first);
    ASSERT_NE(typed, empty);
    Quit(first);

    Plaitwork* second = Start();
    EXPECT_EQ(FormValues(second), typed);
    Quit(second);

    // A damaged store starts with the empty form, and says nothing.
    std::ofstream(Plaitwork::FormStorePath().fn_str(), std::ios::trunc)
        << "[left]\nreads-file=7\n\x01\x02 garbage [[[\n";
    ModalDialogRecorder dialogs;
    Plaitwork* third = Start();
    EXPECT_EQ(FormValues(third), empty);
    EXPECT_TRUE(dialogs.Shown().empty());
    DestroyAndWait(third);
}

// A damaged store, or a folder where it should be, starts with the empty
// form; the next close writes a good store over the damaged one, and leaves
// the folder alone with nothing stray beside it.
TEST_F(RememberedFormTest, DamagedStoreIsReplacedAtTheNextClose)
{
    const wxString store = Plaitwork::FormStorePath();
    // std::ofstream does not create folders, so the one for the store must exist before the junk
    // is written.
    ASSERT_TRUE(
        wxFileName::Mkdir(m_config.Path() + "/plaitwork", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    std::string junk;
    // A fixed pattern, the same in each run: 13, then 252, and so on. As 7919 is odd, 256 steps in
    // a row yield each byte value once, so the 4096 bytes hold each value 16 times, null bytes and
    // newlines included.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 256);
    std::ofstream(store.fn_str(), std::ios::binary | std::ios::trunc) << junk;
    Plaitwork* first = Start();
    FindControl<wxTextCtrl>(first, P::ID_OUTPUT_FILE_TEXT)->SetValue("after the junk.txt");
    Quit(first);
    Plaitwork* second = Start();
    EXPECT_EQ(FindControl<wxTextCtrl>(second, P::ID_OUTPUT_FILE_TEXT)->GetValue(),
              "after the junk.txt");
    DestroyAndWait(second);

    // The second half needs the name free, so that a folder can take the place of the store.
    ASSERT_TRUE(wxRemoveFile(store));
    ASSERT_TRUE(wxFileName::Mkdir(store, wxS_DIR_DEFAULT));
    Plaitwork* third = Start();
    Quit(third);
    EXPECT_TRUE(wxFileName::DirExists(store));
    wxArrayString names;
    // Hidden files are included so that a leftover temporary file with a leading dot is found too.
    // Without wxDIR_DIRS the search stays in this folder, and the folder standing in for the store
    // is not listed.
    wxDir::GetAllFiles(m_config.Path() + "/plaitwork", &names, wxEmptyString,
                       wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(names.empty()) << names.size() << " stray files, the first "
                               << (names.empty() ? wxString() : names[0]);
}

// A store written before "Pad The Shorter File" existed has no key for it:
// the rest of the form still comes back, the box unchecked.
TEST_F(RememberedFormTest, AStoreFromBeforeASettingWasAddedIsStillRestored)
{
    Plaitwork* first = Start();
    FindControl<wxTextCtrl>(first, P::ID_OUTPUT_FILE_TEXT)->SetValue("kept.txt");
    FindControl<wxCheckBox>(first, P::ID_PAD_SHORTER_CHECK)->SetValue(true);
    Quit(first);
    const wxString store = Plaitwork::FormStorePath();
    std::string text = ReadFile(store);
    const std::size_t at = text.find("pad-shorter=1\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.erase(at, std::string("pad-shorter=1\n").size());
    std::ofstream(store.fn_str(), std::ios::binary | std::ios::trunc) << text;

    Plaitwork* second = Start();
    EXPECT_EQ(FindControl<wxTextCtrl>(second, P::ID_OUTPUT_FILE_TEXT)->GetValue(), "kept.txt");
    EXPECT_FALSE(FindControl<wxCheckBox>(second, P::ID_PAD_SHORTER_CHECK)->GetValue());
    DestroyAndWait(second);
}

TEST_F(RememberedFormTest, UnwritableStoreCostsOnlyTheMemory)
{
    // A file where the store's folder should be: nothing can be stored.
    std::ofstream((m_config.Path() + "/plaitwork").fn_str()) << "not a folder";
    // Made before the first start, so that a message at either start or at the close between them
    // would be recorded.
    ModalDialogRecorder dialogs;
    Plaitwork* first = Start();
    FindControl<wxTextCtrl>(first, P::ID_OUTPUT_FILE_TEXT)->SetValue("out.txt");
    Quit(first);
    Plaitwork* second = Start();
    EXPECT_EQ(FindControl<wxTextCtrl>(second, P::ID_OUTPUT_FILE_TEXT)->GetValue(), "");
    DestroyAndWait(second);
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(JobDialogTest, JobCommandsAreNamedButtonsWithKeys)
{
    for (const auto& [id, label] :
         {std::pair{P::ID_OPEN_JOB_BUTTON, "Open Job..."},
          std::pair{P::ID_SAVE_JOB_BUTTON, "Save Job..."},
          std::pair{P::ID_COPY_COMMAND_LINE_BUTTON, "Copy Command Line"}}) {
        auto* button = FindControl<wxButton>(m_dialog, id);
        ASSERT_NE(button, nullptr);
        // GetLabelText() leaves out the mnemonic marker, so the check holds whichever letter is
        // underlined.
        EXPECT_EQ(button->GetLabelText(), label);
        EXPECT_TRUE(button->IsShownOnScreen());
    }
    // Ctrl+O and Ctrl+S reach the same commands through the accelerator table.
    ModalDialogRecorder dialogs;
    for (const int id : {P::ID_OPEN_JOB_BUTTON, P::ID_SAVE_JOB_BUTTON}) {
        // An accelerator arrives as a menu event with the command's id, so the event is sent
        // straight to the dialog; this tests the handlers and not the key presses themselves.
        wxCommandEvent menu(wxEVT_MENU, id);
        m_dialog->GetEventHandler()->ProcessEvent(menu);
    }
    ASSERT_EQ(dialogs.Shown(ShownDialog::Kind::FileChooser).size(), 2u);
    // The choosers come in the order of the loop, and their style tells which command opened
    // which.
    EXPECT_TRUE(dialogs.Shown()[0].style & wxFD_OPEN);
    EXPECT_TRUE(dialogs.Shown()[1].style & wxFD_SAVE);
}

}  // namespace
