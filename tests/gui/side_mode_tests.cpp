// Switching a side between "Header And Footer" and "Get Lines From File".
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// One side's window ids, so a test runs the same checks on the left or the right by being handed
// kLeft or kRight. The two groups are opposites: ExpectMode expects one enabled and the other
// disabled, so an id belongs in one of them at most.
struct Side {
    const char* name;
    int headerFooterRadio;
    int fileRadio;
    std::vector<int> headerFooterGroup;  // enabled in "Header And Footer" mode
    std::vector<int> fileGroup;          // enabled in "Get Lines From File" mode
};

// The initialiser goes by position, so the ids must stay in the order of Side's fields; with the
// two radio ids swapped it would still compile, but the expected modes would be turned round.
const Side kLeft = {
    "left",
    P::ID_LEFT_HEADER_FOOTER_RADIO,
    P::ID_LEFT_FILE_RADIO,
    {P::ID_LEFT_HEADER_TEXT, P::ID_LEFT_HEADER_NEWLINE_CHECK, P::ID_LEFT_FOOTER_TEXT,
     P::ID_LEFT_FOOTER_NEWLINE_CHECK},
    {P::ID_LEFT_FILENAME_TEXT, P::ID_LEFT_BROWSE_BUTTON, P::ID_LEFT_INCLUDE_TEXT,
     P::ID_LEFT_SKIP_TEXT, P::ID_LEFT_HEADER_SKIP_TEXT, P::ID_LEFT_STRIP_NEWLINES_CHECK,
     P::ID_LEFT_QUOTE_CHOICE},
};

const Side kRight = {
    "right",
    P::ID_RIGHT_HEADER_FOOTER_RADIO,
    P::ID_RIGHT_FILE_RADIO,
    {P::ID_RIGHT_HEADER_TEXT, P::ID_RIGHT_HEADER_NEWLINE_CHECK, P::ID_RIGHT_FOOTER_TEXT,
     P::ID_RIGHT_FOOTER_NEWLINE_CHECK},
    {P::ID_RIGHT_FILENAME_TEXT, P::ID_RIGHT_BROWSE_BUTTON, P::ID_RIGHT_INCLUDE_TEXT,
     P::ID_RIGHT_SKIP_TEXT, P::ID_RIGHT_HEADER_SKIP_TEXT, P::ID_RIGHT_STRIP_NEWLINES_CHECK,
     P::ID_RIGHT_QUOTE_CHOICE},
};

// The dialog's last window id.
constexpr int kLastId = P::ID_SEPARATOR_CHOICE;

// Everything a user can see of the controls: value and enabled state (a
// choice's value the item it shows), keyed by window id.
struct ControlState {
    wxString value;  // text, or "1"/"0" for check boxes and radio buttons
    bool enabled;

    bool operator==(const ControlState& other) const
    {
        return value == other.value && enabled == other.enabled;
    }
};

// So that a failed comparison shows which control differs, and how.
void PrintTo(const ControlState& state, std::ostream* os)
{
    *os << '"' << state.value.utf8_string() << '"' << (state.enabled ? " enabled" : " disabled");
}

// Records the controls whose ids lie from ID_OUTPUT_FILE_TEXT to kLastId, both included. Tests
// compare two such maps whole, so a change in a control they do not name is caught as well.
std::map<int, ControlState> Snapshot(wxWindow* dialog)
{
    std::map<int, ControlState> state;
    for (int id = P::ID_OUTPUT_FILE_TEXT; id <= kLastId; ++id) {
        wxWindow* window = dialog->FindWindow(id);
        // An id without a window gets no entry, so a control that came or went between two
        // snapshots also makes the maps differ.
        if (!window)
            continue;
        // The value starts empty and stays so for a kind of window not matched below, such as a
        // push button; there just the enabled state is compared.
        ControlState control{wxString(), window->IsEnabled()};
        if (auto* text = dynamic_cast<wxTextCtrl*>(window))
            control.value = text->GetValue();
        else if (auto* check = dynamic_cast<wxCheckBox*>(window))
            control.value = check->GetValue() ? "1" : "0";
        else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
            control.value = radio->GetValue() ? "1" : "0";
        else if (auto* choice = dynamic_cast<wxChoice*>(window))
            control.value = choice->GetStringSelection();
        state[id] = control;
    }
    return state;
}

// Puts a distinct value into every text control and ticks every other
// check box, whatever its enabled state.
void FillEveryControl(wxWindow* dialog)
{
    // Alternating ticks leave some boxes ticked and others clear, so code that cleared them all or
    // ticked them all would show in a later snapshot.
    bool tick = true;
    for (int id = P::ID_OUTPUT_FILE_TEXT; id <= kLastId; ++id) {
        wxWindow* window = dialog->FindWindow(id);
        if (auto* text = dynamic_cast<wxTextCtrl*>(window)) {
            // ChangeValue, unlike SetValue, sends no text event, so filling the form sets off no
            // text handler. The id makes each text distinct, so text that moved to another control
            // shows too.
            text->ChangeValue(wxString::Format("value of %d", id));
        } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
            check->SetValue(tick);
            tick = !tick;
        }
    }
}

// The dialog must hold a window with this id. wxWidgets also reports false when a parent is
// disabled, so true means that the control and its parents are enabled.
bool IsEnabled(wxWindow* dialog, int id)
{
    return dialog->FindWindow(id)->IsEnabled();
}

// Gives each test a fresh dialog, so none depends on the mode another left behind. GoogleTest runs
// TearDown after a failed ASSERT too, so the dialog is destroyed then as well.
class SideModeTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    // Expects the side in the given mode: its radio pair and its two
    // control groups.
    void ExpectMode(const Side& side, bool headerFooter)
    {
        // Both buttons are read, so a pair with neither or both selected fails whichever mode is
        // expected.
        EXPECT_EQ(FindControl<wxRadioButton>(m_dialog, side.headerFooterRadio)->GetValue(),
                  headerFooter);
        EXPECT_EQ(FindControl<wxRadioButton>(m_dialog, side.fileRadio)->GetValue(), !headerFooter);
        for (int id : side.headerFooterGroup)
            EXPECT_EQ(IsEnabled(m_dialog, id), headerFooter) << "control " << id;
        for (int id : side.fileGroup)
            EXPECT_EQ(IsEnabled(m_dialog, id), !headerFooter) << "control " << id;
    }

    Plaitwork* m_dialog = nullptr;
};

// Other tests build on this state: they switch one side and expect the other to be in header and
// footer mode still.
TEST_F(SideModeTest, BothSidesStartInHeaderAndFooterMode)
{
    ExpectMode(kLeft, true);
    ExpectMode(kRight, true);
}

TEST_F(SideModeTest, SwitchingASideChangesOnlyThatSidesEnabledControls)
{
    // Filled before the snapshot: with empty fields, a switch that cleared a text would leave no
    // trace.
    FillEveryControl(m_dialog);
    const std::map<int, ControlState> start = Snapshot(m_dialog);

    const Side* sides[][2] = {{&kLeft, &kRight}, {&kRight, &kLeft}};
    for (const auto& pair : sides) {
        const Side& side = *pair[0];
        const Side& other = *pair[1];
        SCOPED_TRACE(side.name);

        ASSERT_TRUE(SelectRadio(m_dialog, side.fileRadio));
        ExpectMode(side, false);
        ExpectMode(other, true);

        // Only this side's radio pair and its ten controls' enabled states
        // changed; every text and check mark is as it was.
        std::map<int, ControlState> expected = start;
        expected[side.headerFooterRadio].value = "0";
        expected[side.fileRadio].value = "1";
        for (int id : side.headerFooterGroup)
            expected[id].enabled = false;
        for (int id : side.fileGroup)
            expected[id].enabled = true;
        EXPECT_EQ(Snapshot(m_dialog), expected);

        // Back again: exactly the state before, values included.
        ASSERT_TRUE(SelectRadio(m_dialog, side.headerFooterRadio));
        // This is also what the loop's second pass needs, since it builds its expectation from
        // start again.
        EXPECT_EQ(Snapshot(m_dialog), start);

        // Selecting the selected button again changes nothing.
        ASSERT_TRUE(SelectRadio(m_dialog, side.headerFooterRadio));
        EXPECT_EQ(Snapshot(m_dialog), start);
    }
}

// Selecting a button in one side's pair must not undo the choice in the other's. The left side
// then goes back alone, to show that the right one keeps reading a file.
TEST_F(SideModeTest, BothSidesCanReadFilesAtOnce)
{
    ASSERT_TRUE(SelectRadio(m_dialog, kLeft.fileRadio));
    ASSERT_TRUE(SelectRadio(m_dialog, kRight.fileRadio));
    ExpectMode(kLeft, false);
    ExpectMode(kRight, false);

    ASSERT_TRUE(SelectRadio(m_dialog, kLeft.headerFooterRadio));
    ExpectMode(kLeft, true);
    ExpectMode(kRight, false);
}

// Calls SetHeaderFooterMode directly instead of going through a radio button. ExpectMode would not
// do here, because it expects the radio pair to follow the mode; after setMode(false) the header
// and footer button still has the value "1".
TEST_F(SideModeTest, ModeOperationsLeaveTheRadioButtonsAndValuesAlone)
{
    FillEveryControl(m_dialog);
    const std::map<int, ControlState> start = Snapshot(m_dialog);

    struct Case {
        const Side& side;
        bool left;
    };
    const Case cases[] = {{kLeft, true}, {kRight, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.name);
        const auto setMode = [&](bool headerFooter) {
            m_dialog->SetHeaderFooterMode(c.left ? MergeSide::Left : MergeSide::Right,
                                          headerFooter);
        };
        setMode(false);
        setMode(false);  // a second call changes nothing
        std::map<int, ControlState> expected = start;
        for (int id : c.side.headerFooterGroup)
            expected[id].enabled = false;
        for (int id : c.side.fileGroup)
            expected[id].enabled = true;
        EXPECT_EQ(Snapshot(m_dialog), expected)
            << "only enabled states change; the radio buttons keep their selection";

        setMode(true);
        EXPECT_EQ(Snapshot(m_dialog), start);
    }
}

TEST_F(SideModeTest, RadioButtonsAndTheBottomRowAreNeverDisabled)
{
    const int alwaysEnabled[] = {P::ID_LEFT_HEADER_FOOTER_RADIO,
                                 P::ID_LEFT_FILE_RADIO,
                                 P::ID_RIGHT_HEADER_FOOTER_RADIO,
                                 P::ID_RIGHT_FILE_RADIO,
                                 P::ID_OUTPUT_FILE_TEXT,
                                 P::ID_OUTPUT_BROWSE_BUTTON,
                                 P::ID_GO_BUTTON,
                                 P::ID_PREVIEW_BUTTON,
                                 P::ID_HELP_BUTTON,
                                 P::ID_OUTPUT_HEADER_TEXT,
                                 P::ID_OUTPUT_HEADER_NEWLINE_CHECK,
                                 P::ID_OUTPUT_FOOTER_TEXT,
                                 P::ID_OUTPUT_FOOTER_NEWLINE_CHECK,
                                 P::ID_BETWEEN_ROUNDS_TEXT,
                                 P::ID_NUMBER_FROM_TEXT};
    // In this order the dialog passes through the four combinations of modes: left file alone,
    // both files, right file alone, neither.
    const int selections[] = {kLeft.fileRadio, kRight.fileRadio, kLeft.headerFooterRadio,
                              kRight.headerFooterRadio};
    for (int radio : selections) {
        ASSERT_TRUE(SelectRadio(m_dialog, radio));
        PumpEvents();
        for (int id : alwaysEnabled)
            EXPECT_TRUE(IsEnabled(m_dialog, id))
                << "control " << id << " after selecting " << radio;
    }
}

// "Pad The Shorter File" means something only when both sides read files,
// and can be used only then, whatever changed the modes.
TEST(PadShorterCheckTest, IsEnabledExactlyWhenBothSidesReadFiles)
{
    Plaitwork* dialog = CreateMainDialog();
    wxCheckBox* pad = FindControl<wxCheckBox>(dialog, P::ID_PAD_SHORTER_CHECK);
    ASSERT_NE(pad, nullptr);
    // A failed ASSERT in here leaves the lambda and not the test, so the loop below still goes on
    // to its own check.
    const auto modes = [&](bool leftFile, bool rightFile) {
        ASSERT_TRUE(
            SelectRadio(dialog, leftFile ? P::ID_LEFT_FILE_RADIO : P::ID_LEFT_HEADER_FOOTER_RADIO));
        ASSERT_TRUE(SelectRadio(
            dialog, rightFile ? P::ID_RIGHT_FILE_RADIO : P::ID_RIGHT_HEADER_FOOTER_RADIO));
        PumpEvents();
    };
    // The pair {true, false} comes again after {true, true}, so the box is also seen going back to
    // disabled.
    for (const auto& [leftFile, rightFile] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}, {true, false}}) {
        SCOPED_TRACE(::testing::Message() << leftFile << rightFile);
        modes(leftFile, rightFile);
        EXPECT_EQ(pad->IsEnabled(), leftFile && rightFile);
    }
    // A job fills the form without a radio event.
    MergeRequest twoFiles;
    // The loop ended with a file on the left side alone, where the box is disabled, so the enabled
    // state checked below has to come from FillForm.
    twoFiles.left.fromFile = twoFiles.right.fromFile = true;
    dialog->FillForm(twoFiles);
    PumpEvents();
    EXPECT_TRUE(pad->IsEnabled());
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
