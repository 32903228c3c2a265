// After a merge that ran, the form is as it was before Go!: Go! disables
// every control while the merge runs and enables them again at its end,
// and the controls of the mode a side is not in must stay disabled then.
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_test_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

struct ModesCase : NamedCase<ModesCase> {
    bool fromFile[2];  // left, right
};

class ModesAfterMergeTest : public ::testing::TestWithParam<ModesCase> {};

// Whether each window of the dialog (not its own windows) is enabled.
std::map<wxWindow*, bool> EnabledStates(wxWindow* dialog)
{
    std::map<wxWindow*, bool> states;
    for (wxWindow* child : dialog->GetChildren()) {
        if (!child->IsTopLevel())
            states[child] = child->IsEnabled();
    }
    return states;
}

TEST_P(ModesAfterMergeTest, TheOtherModesControlsAreDisabledAgain)
{
    TempDir files;
    Plaitwork* dialog = CreateMainDialog();
    const int fileRadio[2] = {P::ID_LEFT_FILE_RADIO, P::ID_RIGHT_FILE_RADIO};
    const int fileName[2] = {P::ID_LEFT_FILENAME_TEXT, P::ID_RIGHT_FILENAME_TEXT};
    for (int side = 0; side < 2; ++side) {
        if (!GetParam().fromFile[side])
            continue;
        ASSERT_TRUE(SelectRadio(dialog, fileRadio[side]));
        FindControl<wxTextCtrl>(dialog, fileName[side])
            ->ChangeValue(files.WriteFile(side == 0 ? "left.txt" : "right.txt", "a\nb\n"));
    }
    const wxString output = files.File("out.txt");
    FindControl<wxTextCtrl>(dialog, P::ID_OUTPUT_FILE_TEXT)->ChangeValue(output);
    PumpEvents();
    const std::map<wxWindow*, bool> before = EnabledStates(dialog);

    ModalDialogRecorder dialogs;
    ASSERT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    ASSERT_TRUE(WaitForWork(dialog));
    PumpEvents();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].message.StartsWith("Files merged successsfully."))
        << dialogs.Shown()[0].message.utf8_string();
    EXPECT_FALSE(ReadFile(output).empty()) << "the merge did not run";

    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        const SideControls& controls = dialog->SideControlsOf(kBothSides[side]);
        const bool fromFile = GetParam().fromFile[side];
        for (wxWindow* control : controls.HeaderFooterGroup())
            EXPECT_EQ(control->IsEnabled(), !fromFile) << "id " << control->GetId();
        for (wxWindow* control : controls.FileGroup())
            EXPECT_EQ(control->IsEnabled(), fromFile) << "id " << control->GetId();
        EXPECT_TRUE(controls.headerFooterRadio->IsEnabled());
        EXPECT_TRUE(controls.fileRadio->IsEnabled());
    }
    // Every other control too, Pad The Shorter File included.
    const std::map<wxWindow*, bool> after = EnabledStates(dialog);
    for (const auto& [control, enabled] : before) {
        ASSERT_EQ(after.count(control), 1u);
        EXPECT_EQ(after.at(control), enabled) << "id " << control->GetId();
    }
    EXPECT_TRUE(DestroyAndWait(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ModesAfterMergeTest,
    ::testing::Values(ModesCase{{"LeftFileRightHeaderAndFooter"}, {true, false}},
                      ModesCase{{"LeftHeaderAndFooterRightFile"}, {false, true}},
                      ModesCase{{"BothFiles"}, {true, true}}),
    plaitwork_test::CaseName<ModesCase>);

}  // namespace
