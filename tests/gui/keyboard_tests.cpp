// The dialog from the keyboard, inside the test process.  Alt+letter is
// handed to GTK's own mnemonic dispatch of the dialog's window (what GTK
// does with the key press) and F1 to the dialog as wxWidgets delivers it.
// Real key presses, Enter and the button mnemonics included, are tested on
// the real program by keyboard_process_test.sh.  Each test checks where
// the focus went or what the key opened.
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "dialog/accessible_text.h"
#include "job/job_file.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/held_open.h"
#include "tests/gui/merge_progress_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// Processes events until done() holds, for at most two seconds: X events
// from XTest arrive a little later than the call that sends them.
template <typename Done>
bool WaitFor(Done done)
{
    wxStopWatch watch;
    while (watch.Time() < 2000) {
        PumpEvents();
        if (done())
            return true;
        wxMilliSleep(10);
    }
    PumpEvents();
    return done();
}

// gtk_window_mnemonic_activate, looked up in the GTK library that
// wxWidgets loaded (the tests need no GTK headers).
bool GtkMnemonicActivate(wxWindow* topLevel, char letter)
{
    using Activate = int (*)(void*, unsigned, unsigned);
    static const Activate activate =
        reinterpret_cast<Activate>(dlsym(RTLD_DEFAULT, "gtk_window_mnemonic_activate"));
    constexpr unsigned kAltMask = 1u << 3;  // GDK_MOD1_MASK
    // Letter key values are their lower-case ASCII codes.
    return activate
           && activate(topLevel->GetHandle(), static_cast<unsigned char>(letter), kAltMask);
}

// Tells GTK that the dialog's window has the keyboard focus, as the focus
// change event of a window manager does: only an active window moves the
// focus between its controls.  Under a bare Xvfb nothing else sends it.
bool GtkSendFocusIn(wxWindow* topLevel)
{
    using NewEvent = void* (*)(int);
    using SendFocus = int (*)(void*, void*);
    using FreeEvent = void (*)(void*);
    using IsActive = int (*)(void*);
    static const NewEvent newEvent =
        reinterpret_cast<NewEvent>(dlsym(RTLD_DEFAULT, "gdk_event_new"));
    static const SendFocus send =
        reinterpret_cast<SendFocus>(dlsym(RTLD_DEFAULT, "gtk_widget_send_focus_change"));
    static const FreeEvent freeEvent =
        reinterpret_cast<FreeEvent>(dlsym(RTLD_DEFAULT, "gdk_event_free"));
    static const IsActive isActive =
        reinterpret_cast<IsActive>(dlsym(RTLD_DEFAULT, "gtk_window_is_active"));
    if (!newEvent || !send || !freeEvent || !isActive)
        return false;
    // GdkEventFocus: type, window, send_event, in.
    struct FocusEvent {
        int type;
        void* window;
        signed char sendEvent;
        short in;
    };
    constexpr int kFocusChange = 12;  // GDK_FOCUS_CHANGE
    FocusEvent* event = static_cast<FocusEvent*>(newEvent(kFocusChange));
    event->sendEvent = 1;
    event->in = 1;
    send(topLevel->GetHandle(), event);
    freeEvent(event);
    return isActive(topLevel->GetHandle()) != 0;
}

// The mnemonic letter of a label ("&Go!" gives 'g'), or 0 for none.
char MnemonicOf(const wxString& label)
{
    const std::string text = label.utf8_string();
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

// Real key presses (XTest, through xdotool) as the X server delivers them
// to the window with the focus.
::testing::AssertionResult PressKeys(const std::string& keys)
{
    const int status = std::system(("xdotool key --delay 50 " + keys).c_str());
    if (status != 0)
        return ::testing::AssertionFailure() << "xdotool key " << keys << ": status " << status;
    return ::testing::AssertionSuccess();
}

// Whether GTK's focus is in the control: a choice takes it in a button of
// its own, which wxWidgets does not know as a window.
bool FocusIsIn(wxWindow* control)
{
    using GetFocus = void* (*)(void*);
    using IsAncestor = int (*)(void*, void*);
    static const GetFocus getFocus =
        reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    static const IsAncestor isAncestor =
        reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
    if (!getFocus || !isAncestor)
        return false;
    void* focus = getFocus(wxGetTopLevelParent(control)->GetHandle());
    return focus != nullptr
           && (focus == control->GetHandle() || isAncestor(focus, control->GetHandle()));
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = CreateMainDialog();
        // Give the dialog the keyboard: raise it (with no window manager
        // under Xvfb, GTK then sets the X input focus itself) and start in
        // the output field.
        ASSERT_TRUE(WaitFor([&] { return m_dialog->IsShownOnScreen(); }));
        wxMilliSleep(100);
        PumpEvents();
        m_dialog->Raise();
        ASSERT_TRUE(GtkSendFocusIn(m_dialog));
        wxTextCtrl* output = FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT);
        ASSERT_NE(output, nullptr);
        output->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == output; }))
            << "the dialog did not get the keyboard focus; it is on "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0);
    }
    void TearDown() override
    {
        if (wxHtmlHelpController* help = m_dialog->GetHelpController()) {
            if (help->GetFrame())
                help->GetFrame()->Close(true);
        }
        EXPECT_TRUE(DestroyAndWait(m_dialog));
    }

    void PressAlt(char letter) { EXPECT_TRUE(GtkMnemonicActivate(m_dialog, letter)) << letter; }

    // A key as wxWidgets delivers it: first to the dialog's char hook, then,
    // unless that took it, as a character to the focused control.
    void PressKey(int keyCode)
    {
        wxWindow* focus = wxWindow::FindFocus();
        wxKeyEvent hook(wxEVT_CHAR_HOOK);
        hook.m_keyCode = keyCode;
        hook.SetEventObject(focus);
        if (m_dialog->GetEventHandler()->ProcessEvent(hook) && !hook.GetSkipped())
            return;
        wxKeyEvent character(wxEVT_CHAR);
        character.m_keyCode = keyCode;
        character.SetEventObject(focus);
        focus->GetEventHandler()->ProcessEvent(character);
    }

    Plaitwork* m_dialog = nullptr;
};

// Every label that the dialog shows, with its mnemonic: no letter twice,
// and the letters users expect first (Go!, Preview, Help, the output's
// Browse and Output File) where they expect them.
TEST(MnemonicTest, EveryMnemonicIsUniqueAndWhereUsersExpectIt)
{
    Plaitwork* dialog = CreateMainDialog(false);
    std::map<char, std::string> owners;
    for (wxWindow* child : dialog->GetChildren()) {
        if (dynamic_cast<wxTextCtrl*>(child) || dynamic_cast<wxStaticBox*>(child))
            continue;
        const char letter = MnemonicOf(child->GetLabel());
        if (!letter)
            continue;
        const std::string label = child->GetLabel().utf8_string();
        EXPECT_FALSE(owners.count(letter))
            << "Alt+" << letter << " on both " << owners[letter] << " and " << label;
        owners[letter] = label;
        // The shown text is unchanged apart from the underline.
        std::string shown = label;
        shown.erase(shown.find('&'), 1);
        EXPECT_EQ(wxControl::GetLabelText(child->GetLabel()).utf8_string(), shown);
    }
    EXPECT_EQ(owners['g'], "&Go!");
    EXPECT_EQ(owners['p'], "&Preview");
    EXPECT_EQ(owners['h'], "&Help");
    EXPECT_EQ(owners['b'], "&Browse");
    EXPECT_EQ(owners['o'], "&Output File");
    EXPECT_EQ(owners['q'], "&Quote");
    EXPECT_EQ(owners['x'], "Te&xt Between Rounds");
    EXPECT_GE(owners.size(), 19u);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// Alt+letter on a label moves the focus to the field beside it; on a radio
// button it selects it (and so switches the side's mode).  Fields of "Get
// Lines From File" are reached with both sides in that mode.
TEST_F(KeyboardTest, EachLabelMnemonicMovesTheFocusToItsField)
{
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_HEADER_FOOTER_RADIO));
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_HEADER_FOOTER_RADIO));

    struct Case {
        char letter;
        int field;
        bool fileMode;  // the sides must read files for the field to be enabled
    };
    const Case cases[] = {
        {'e', P::ID_LEFT_HEADER_TEXT, false},  {'f', P::ID_LEFT_FOOTER_TEXT, false},
        {'d', P::ID_RIGHT_HEADER_TEXT, false}, {'t', P::ID_RIGHT_FOOTER_TEXT, false},
        {'o', P::ID_OUTPUT_FILE_TEXT, false},  {'i', P::ID_LEFT_FILENAME_TEXT, true},
        {'c', P::ID_LEFT_INCLUDE_TEXT, true},  {'m', P::ID_RIGHT_FILENAME_TEXT, true},
        {'u', P::ID_RIGHT_INCLUDE_TEXT, true}, {'x', P::ID_BETWEEN_ROUNDS_TEXT, false},
        {'q', P::ID_LEFT_QUOTE_CHOICE, true},
    };
    bool inFileMode = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Alt+" << c.letter);
        if (c.fileMode && !inFileMode) {
            ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
            ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
            inFileMode = true;
        }
        wxWindow* field = m_dialog->FindWindow(c.field);
        ASSERT_NE(field, nullptr);
        PressAlt(c.letter);
        EXPECT_TRUE(WaitFor([&] { return FocusIsIn(field); }))
            << "focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0);
    }
}

// The Tab key moves on from the Separator field, so a Tab comes from the
// common separators beside it: Tab reaches them, an arrow key chooses
// "Tab", and the field then holds a Tab and nothing else.
TEST_F(KeyboardTest, ATabSeparatorIsChosenWithTheKeyboard)
{
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    PumpEvents();
    auto* field = FindControl<wxTextCtrl>(m_dialog, P::ID_SEPARATOR_TEXT);
    wxWindow* choice = m_dialog->FindWindow(P::ID_SEPARATOR_CHOICE);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(choice, nullptr);
    field->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }));

    // The X server's events reach the dialog through the event loop.
    ASSERT_TRUE(PressKeys("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return FocusIsIn(choice); }, 5));
    EXPECT_EQ(field->GetValue(), "") << "the Tab key went into the field";
    // "No Separator" is shown; the next item is "Tab".
    ASSERT_TRUE(PressKeys("Down"));
    EXPECT_TRUE(WaitUntil([&] { return field->GetValue() == "\t"; }, 5))
        << "the field holds '" << field->GetValue().utf8_string() << "'";
    EXPECT_EQ(m_dialog->FormRequest().separator, "\t");
    EXPECT_EQ(AccessibleName(choice), "Common separators");
}

// F1 opens the help window, from any field.
TEST_F(KeyboardTest, F1OpensTheHelp)
{
    wxHtmlHelpController* help = m_dialog->GetHelpController();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->GetFrame(), nullptr);

    PressKey(WXK_F1);
    ASSERT_TRUE(WaitFor([&] { return help->GetFrame() != nullptr; })) << "F1";
    help->GetFrame()->Close(true);
    ASSERT_TRUE(WaitFor([&] { return help->GetFrame() == nullptr; }));

    // Again from a field of the Left group.
    wxWindow* header = m_dialog->FindWindow(P::ID_LEFT_HEADER_TEXT);
    header->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == header; }));
    PressKey(WXK_F1);
    EXPECT_TRUE(WaitFor([&] { return help->GetFrame() != nullptr; })) << "F1 in a side";
}

// After a merge the focus goes back to the control that had it, once a
// job read meanwhile has filled the form; when that job switched the
// control's mode off, to Go!, where Enter runs the merge again.  The job
// is held in its open() by a write lease until the merge runs, and the
// merge by its FIFO input until the job is read.
TEST_F(KeyboardTest, TheFocusGoesToGoWhenAJobReadDuringTheMergeTurnedItsControlOff)
{
    TempDir files;
    MergeRequest job;  // both sides a header and a footer
    job.outputFileName = files.File("from the job.txt").utf8_string();
    const wxString jobPath = files.File("held.plaitwork");
    ASSERT_TRUE(WriteJobFile(jobPath.utf8_string(), "held.plaitwork", job).ok);
    WriteLease lease(jobPath);
    if (!lease.Held())
        GTEST_SKIP() << "no file leases here";
    SlowFifoWriter input(files.File("left.fifo"));
    ASSERT_TRUE(input.Made());

    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    auto* name = FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_FILENAME_TEXT);
    name->SetValue(files.File("left.fifo"));
    FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT)->SetValue(files.File("out.txt"));
    name->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == name; }));

    const std::set<std::string> before = Threads();
    ASSERT_TRUE(m_dialog->OpenJob(jobPath));
    std::string reader;
    ASSERT_TRUE(WaitUntil([&] { return !(reader = NewThreadInOpen(before)).empty(); }))
        << "the job's reading never waited in open()";
    ModalDialogRecorder dialogs;
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    ASSERT_TRUE(m_dialog->IsMerging());
    lease.Release();
    ASSERT_TRUE(WaitUntil([&] { return Threads().count(reader) == 0; }))
        << "the job's reading did not end";
    PumpEvents();
    ASSERT_TRUE(m_dialog->IsMerging()) << "the merge ended before the job was read";

    input.Finish();
    ASSERT_TRUE(WaitForWork(m_dialog));
    ASSERT_EQ(dialogs.Shown(ShownDialog::Kind::Message).size(), 1u);
    ASSERT_FALSE(name->IsEnabled()) << "the job did not fill the form";
    const wxWindow* go = FindControl<wxButton>(m_dialog, P::ID_GO_BUTTON);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == go; }))
        << "the focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0);
}

}  // namespace
