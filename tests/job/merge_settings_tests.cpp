// The settings table's defaults and value rules against the checks of
// Go!: a row's default must be a value its own rule takes and pass every
// check where a new form starts with it, and a count's rule (what the
// remembered form keeps) must refuse exactly what the checks refuse, so
// that the two cannot drift apart.  Every row of both tables is walked.
#include <string>

#include <gtest/gtest.h>

#include "job/merge_settings.h"
#include "merge/merge_checks.h"

namespace {

// A request that passes every check, with the side of `side` in the mode
// of the setting and the other side reading a file.
MergeRequest RequestFor(SettingMode mode, int side)
{
    MergeRequest request;
    request.outputFileName = "out.txt";
    request.left.fromFile = request.right.fromFile = true;
    request.left.fileName = "left.txt";
    request.right.fileName = "right.txt";
    if (mode == SettingMode::HeaderFooter)
        SideOf(request, side).fromFile = false;
    return request;
}

// A file name's default is no name: the user gives one, and the checks ask
// for it by name ("Enter a valid file name ..."), so only the other
// settings' defaults are put to the checks.
TEST(MergeSettingsTest, EveryDefaultIsAValueItsRowTakesAndPassesTheChecks)
{
    for (int side = 0; side < 2; ++side) {
        for (const SideSetting& setting : SideSettings()) {
            SCOPED_TRACE(OptionName(setting, kSideNames[side]));
            EXPECT_TRUE(IsValueOf(setting, setting.defaultValue)) << setting.defaultValue;
            if (setting.kind == SettingKind::FileName)
                continue;  // no name
            MergeRequest request = RequestFor(setting.mode, side);
            SetFromText(setting, setting.defaultValue, SideOf(request, side));
            EXPECT_EQ(ValueText(setting, SideOf(request, side)), setting.defaultValue);
            EXPECT_TRUE(CheckMergeRequest(request).passed());
        }
    }
    for (const MergeSetting& setting : MergeSettings()) {
        SCOPED_TRACE(OptionName(setting));
        EXPECT_TRUE(IsValueOf(setting, setting.defaultValue)) << setting.defaultValue;
        if (setting.kind == SettingKind::FileName)
            continue;
        MergeRequest request = RequestFor(SettingMode::File, 0);
        SetFromText(setting, setting.defaultValue, request);
        EXPECT_EQ(ValueText(setting, request), setting.defaultValue);
        EXPECT_TRUE(CheckMergeRequest(request).passed());
    }
}

// What a count's row takes is what the checks let through, for every count
// a side may hold; only the range's ends are the row's own (a store holds
// no count beyond the 32-bit range).
TEST(MergeSettingsTest, ACountsRowRefusesWhatTheChecksRefuse)
{
    for (int side = 0; side < 2; ++side) {
        for (const SideSetting& setting : SideSettings()) {
            if (setting.kind != SettingKind::Count)
                continue;
            for (const char* count : {"0", "1", "-1", "7", "-2147483648", "2147483647"}) {
                SCOPED_TRACE(OptionName(setting, kSideNames[side]) + "=" + count);
                MergeRequest request = RequestFor(setting.mode, side);
                SetFromText(setting, count, SideOf(request, side));
                EXPECT_EQ(IsValueOf(setting, count), CheckMergeRequest(request).passed());
            }
        }
    }
}

struct ValueCase {
    SettingKind kind;
    bool nonzero;
    const char* text;
    bool taken;
};

TEST(MergeSettingsTest, AValueIsTakenOnlyInTheFormItsKindIsWrittenIn)
{
    const ValueCase cases[] = {
        {SettingKind::Count, false, "0", true},
        {SettingKind::Count, false, "-7", true},
        {SettingKind::Count, false, "+7", true},
        {SettingKind::Count, false, "2147483647", true},
        {SettingKind::Count, false, "-2147483648", true},
        {SettingKind::Count, false, "2147483648", false},
        {SettingKind::Count, false, "-2147483649", false},
        {SettingKind::Count, false, "99999999999999999999999", false},
        {SettingKind::Count, false, "", false},
        {SettingKind::Count, false, "-", false},
        {SettingKind::Count, false, "12abc", false},
        {SettingKind::Count, false, " 5", false},
        {SettingKind::Count, false, "4.7", false},
        {SettingKind::Count, true, "0", false},
        {SettingKind::Count, true, "-0", false},
        {SettingKind::Count, true, "-1", true},
        {SettingKind::Flag, false, "1", true},
        {SettingKind::Flag, false, "0", true},
        {SettingKind::Flag, false, "2", false},
        {SettingKind::Flag, false, "true", false},
        {SettingKind::Flag, false, "", false},
        {SettingKind::Text, false, "", true},
        {SettingKind::Text, false, "<li> \xC3\xBC", true},
        {SettingKind::Text, false, "\xFF", false},
        {SettingKind::Text, false, "\xC3", false},
        {SettingKind::FileName, false, "\xFF name", true},
    };
    for (const ValueCase& one : cases) {
        EXPECT_EQ(IsValueText(one.kind, one.nonzero, one.text), one.taken)
            << static_cast<int>(one.kind) << " " << one.nonzero << " '" << one.text << "'";
    }
}

}  // namespace
