// The remembered form read key by key: a store with every setting changed
// from its default is saved, then one key at a time is removed, damaged or
// put out of its range, and the dialog started again must show that one
// setting at its default and every other one as it was saved.  The cases
// are made from the settings table, so a setting added to it is covered
// here without a new line of test.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dialog/form_settings.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/side_controls.h"
#include "job/merge_settings.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;

namespace {

// Each key of the store ("left/include", "output") with the value the
// dialog shows for it: a field's text, "1" or "0" for a check box or a mode.
using ShownForm = std::map<std::string, std::string>;

// One key of the store as the table makes it: its group ("" for the whole
// merge's), its name, its kind and whether its count may not be 0.
struct StoreKey {
    std::string group;
    std::string name;
    SettingKind kind;
    bool nonzero;
    std::string Path() const { return group.empty() ? name : group + "/" + name; }
};

std::vector<StoreKey> StoreKeys()
{
    std::vector<StoreKey> keys;
    for (const char* side : kSideNames) {
        for (const SideSetting& setting : SideSettings())
            keys.push_back({side, setting.key, setting.kind, setting.nonzero});
        keys.push_back({side, "reads-file", SettingKind::Flag, false});
    }
    for (const MergeSetting& setting : MergeSettings())
        keys.push_back({"", setting.key, setting.kind, setting.nonzero});
    return keys;
}

ShownForm Shown(const Plaitwork& dialog)
{
    ShownForm shown;
    for (int side = 0; side < 2; ++side) {
        const SideControls& controls = dialog.SideControlsOf(kBothSides[side]);
        const std::string group = kSideNames[side];
        for (const SideSetting& setting : SideSettings())
            shown[group + "/" + setting.key] =
                ControlValue(SideSettingControl(controls, setting.id), setting.kind);
        shown[group + "/reads-file"] = controls.fileRadio->GetValue() ? "1" : "0";
    }
    for (const MergeSetting& setting : MergeSettings())
        shown[setting.key] = ControlValue(dialog.MergeSettingControl(setting.id), setting.kind);
    return shown;
}

// A value unlike the default, as a user might type it.
template <class Request>
std::string OtherThanDefault(const SettingRow<Request>& row)
{
    switch (row.kind) {
    case SettingKind::FileName:
        return "in \xC3\xBC 'x'.txt";
    case SettingKind::Text:
        return "<li> \"\xC3\xBC\" $HOME";
    case SettingKind::Count:
        return "-7";
    case SettingKind::Flag:
        return "1";
    case SettingKind::Choice:
        // The first of its values other than the default.
        return row.choices.at(1);
    case SettingKind::OptionalCount:
        return "-7";
    }
    return std::string();
}

// The store's text with one key's line removed (value null) or its value
// replaced.  wxFileConfig writes "[left]" before the left side's keys.
std::string Edited(const std::string& store, const StoreKey& key, const char* value)
{
    std::string text, group;
    bool found = false;
    std::size_t at = 0;
    while (at < store.size()) {
        std::size_t end = store.find('\n', at);
        end = end == std::string::npos ? store.size() : end + 1;
        const std::string line = store.substr(at, end - at);
        at = end;
        if (!line.empty() && line[0] == '[')
            group = line.substr(1, line.find(']') - 1);
        if (group == key.group && line.compare(0, key.name.size() + 1, key.name + "=") == 0) {
            found = true;
            if (value != nullptr)
                text += key.name + "=" + value + "\n";
            continue;
        }
        text += line;
    }
    EXPECT_TRUE(found) << key.Path() << " is not in the store:\n" << store;
    return text;
}

struct StoreCase {
    std::string name;
    std::string store;              // the text of form.ini
    std::vector<std::string> lost;  // the keys that must come back at their defaults
};

std::vector<StoreCase> Cases(const std::string& saved, const std::vector<StoreKey>& keys)
{
    std::vector<StoreCase> cases;
    for (const StoreKey& key : keys) {
        cases.push_back({key.Path() + " removed", Edited(saved, key, nullptr), {key.Path()}});
        std::vector<const char*> damaged;
        switch (key.kind) {
        case SettingKind::FileName:
        case SettingKind::Text:
            damaged = {"not \xFF\xFE UTF-8", "\xC3"};
            break;
        case SettingKind::Count:
        case SettingKind::OptionalCount:
            // A count is kept as typed, "0" and "abc" too (Go! says what is
            // wrong with them): only a value that is not text is damage.
            damaged = {"\xFF", "1\xC3"};
            break;
        case SettingKind::Flag:
            damaged = {"7", "yes", "", "\xFF"};
            break;
        case SettingKind::Choice:
            // None of the choice's values, or not text at all.
            damaged = {"mac", "", "\xFF"};
            break;
        }
        for (const char* value : damaged)
            cases.push_back({key.Path() + "=" + value, Edited(saved, key, value), {key.Path()}});
    }
    std::vector<std::string> all;
    for (const StoreKey& key : keys)
        all.push_back(key.Path());
    StoreKey version{"", "version", SettingKind::Count, false};
    cases.push_back({"no version", Edited(saved, version, nullptr), all});
    cases.push_back({"version 2", Edited(saved, version, "2"), all});
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 256);
    cases.push_back({"binary junk", junk, all});
    cases.push_back({"junk after the store", saved + junk, {}});
    return cases;
}

class FormMemoryKeyTest : public ::testing::Test {
protected:
    // The dialog as the program starts it: with the remembered form.
    static Plaitwork* Start() { return CreateRememberingDialog(false); }

    ScopedConfigHome m_config;
};

TEST_F(FormMemoryKeyTest, OneBadKeyCostsOnlyItsOwnSetting)
{
    const std::vector<StoreKey> keys = StoreKeys();

    // The defaults: a fresh dialog's form, which is also each row's default.
    Plaitwork* fresh = CreateMainDialog(false);
    const ShownForm defaults = Shown(*fresh);
    ASSERT_TRUE(DestroyAndWait(fresh));
    for (int side = 0; side < 2; ++side) {
        for (const SideSetting& setting : SideSettings()) {
            if (setting.kind != SettingKind::FileName) {
                EXPECT_EQ(defaults.at(std::string(kSideNames[side]) + "/" + setting.key),
                          setting.defaultValue)
                    << setting.key;
            }
        }
    }

    // Every setting and both modes changed from their defaults, then stored.
    Plaitwork* first = Start();
    for (int side = 0; side < 2; ++side) {
        const SideControls& controls = first->SideControlsOf(kBothSides[side]);
        for (const SideSetting& setting : SideSettings())
            ShowValue(SideSettingControl(controls, setting.id), setting.kind,
                      OtherThanDefault(setting));
        controls.fileRadio->SetValue(true);
        controls.SetHeaderFooterMode(false);
    }
    for (const MergeSetting& setting : MergeSettings())
        ShowValue(first->MergeSettingControl(setting.id), setting.kind, OtherThanDefault(setting));
    const ShownForm saved = Shown(*first);
    for (const StoreKey& key : keys)
        ASSERT_NE(saved.at(key.Path()), defaults.at(key.Path())) << key.Path() << " unchanged";
    first->StoreForm();
    ASSERT_TRUE(DestroyAndWait(first));
    const std::string store = ReadFile(Plaitwork::FormStorePath());

    ModalDialogRecorder dialogs;
    for (const StoreCase& one : Cases(store, keys)) {
        SCOPED_TRACE(one.name);
        std::ofstream(Plaitwork::FormStorePath().fn_str(), std::ios::binary | std::ios::trunc)
            << one.store;
        ShownForm expected = saved;
        for (const std::string& key : one.lost)
            expected[key] = defaults.at(key);
        Plaitwork* second = Start();
        const ShownForm shown = Shown(*second);
        EXPECT_TRUE(DestroyAndWait(second));
        for (const StoreKey& key : keys)
            EXPECT_EQ(shown.at(key.Path()), expected.at(key.Path())) << key.Path();
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
