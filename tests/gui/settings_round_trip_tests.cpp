// Every setting of a merge, each set to a value other than its default,
// comes back unchanged through every way the program hands a merge on:
// the copied command line run through a shell into plaitwork-cli's parser,
// a job file, the dialog's form, and the form remembered across a restart.
// The cases are made from the settings table itself, so a setting added to
// it is checked here without a new line of test.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "cli/cli_options.h"
#include "dialog/plaitwork_dialog.h"
#include "job/job_file.h"
#include "job/merge_settings.h"
#include "job/shell_command.h"
#include "merge/merge_checks.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;

namespace {

// A value unlike the default, with what quoting and encoding could lose.
template <class Request>
std::string OtherThanDefault(const SettingRow<Request>& row)
{
    switch (row.kind) {
    case SettingKind::FileName:
        return "-a name 'with' $quotes\".txt";
    case SettingKind::Text:
        return "<li> \"\xC3\xBC\"\t$HOME \\n";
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

struct OneSetting {
    std::string name;  // "--left-include"
    MergeRequest request;
};

// One request per setting: that setting changed, its side in the setting's
// mode, the other side reading a file.
std::vector<OneSetting> OneRequestPerSetting()
{
    std::vector<OneSetting> cases;
    for (int side = 0; side < 2; ++side) {
        for (const SideSetting& setting : SideSettings()) {
            MergeRequest request;
            request.outputFileName = "out.txt";
            SideRequest& changed = SideOf(request, side);
            changed.fromFile = setting.mode == SettingMode::File;
            if (changed.fromFile)
                changed.fileName = "in.txt";
            SideOf(request, 1 - side).fromFile = true;
            SideOf(request, 1 - side).fileName = "other.txt";
            SetFromText(setting, OtherThanDefault(setting), changed);
            cases.push_back({OptionName(setting, kSideNames[side]), request});
        }
    }
    for (const MergeSetting& setting : MergeSettings()) {
        MergeRequest request;
        request.left.fromFile = request.right.fromFile = true;
        request.left.fileName = "in.txt";
        request.right.fileName = "other.txt";
        SetFromText(setting, OtherThanDefault(setting), request);
        // The text for a missing line is part of a merge only with the
        // padding it is for, in the form as in the checks.
        if (setting.id == MergeSettingId::PadWith)
            request.padShorter = true;
        cases.push_back({OptionName(setting), request});
    }
    return cases;
}

// Every setting's value and each side's mode, as "key=value" lines.
std::string Described(const MergeRequest& request)
{
    std::string text;
    for (int side = 0; side < 2; ++side) {
        const SideRequest& values = SideOf(request, side);
        text += std::string(kSideNames[side]) + (values.fromFile ? " reads a file\n" : " wraps\n");
        for (const SideSetting& setting : SideSettings())
            text += "  " + std::string(setting.key) + "=" + ValueText(setting, values) + "\n";
    }
    for (const MergeSetting& setting : MergeSettings())
        text += std::string(setting.key) + "=" + ValueText(setting, request) + "\n";
    return text;
}

// The words bash makes of the command line (printf in place of
// plaitwork-cli prints each one, ended by a NUL).  bash, since a value with
// a control character, such as a tab in a header, is spelled in $'...'.
std::vector<std::string> WordsOf(const std::string& command)
{
    const std::string program = "plaitwork-cli";
    const std::string printing = "printf '%s\\0' " + program + command.substr(program.size());
    std::vector<std::string> words;
    FILE* shell = popen(("exec bash -c " + ShellQuoted(printing)).c_str(), "r");
    if (shell == nullptr)
        return words;
    std::string word;
    for (int c = std::fgetc(shell); c != EOF; c = std::fgetc(shell)) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(c);
        }
    }
    pclose(shell);
    return words;
}

MergeRequest ThroughTheCommandLine(const MergeRequest& request)
{
    const std::vector<std::string> words = WordsOf(CommandLineFor(request));
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    std::ostringstream out, err;
    const CliCommand command =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_TRUE(command.runMerge) << err.str();
    return command.request;
}

MergeRequest ThroughAJob(const MergeRequest& request)
{
    std::string text;
    EXPECT_TRUE(FormatJob(request, ".", text).ok);
    const JobReadResult job = ParseJob(text, "job", ".");
    EXPECT_TRUE(job.ok) << job.message;
    return job.request;
}

TEST(SettingsRoundTripTest, EverySettingComesBackThroughEachWayAMergeIsHandedOn)
{
    TempDir config;
    const wxString store = config.File("form.ini");
    for (const OneSetting& one : OneRequestPerSetting()) {
        SCOPED_TRACE(one.name);
        const std::string expected = Described(one.request);
        ASSERT_NE(expected, Described(MergeRequest())) << "the case changes nothing";
        // Only a merge that Go! would run need come back whole: a setting
        // its shape does not use is not read from the form.
        CheckOptions options;
        options.outputNameUnused = true;
        ASSERT_EQ(CheckMergeRequest(one.request, options).kind, CheckKind::Passed)
            << CheckMessage(CheckMergeRequest(one.request, options));

        EXPECT_EQ(Described(ThroughTheCommandLine(one.request)), expected) << "command line";
        EXPECT_EQ(Described(ThroughAJob(one.request)), expected) << "job file";

        Plaitwork* first = CreateMainDialog(false);
        first->RememberForm(store);
        first->FillForm(one.request);
        EXPECT_EQ(Described(first->FormRequest()), expected) << "form";
        first->StoreForm();
        EXPECT_TRUE(DestroyAndWait(first));

        Plaitwork* second = CreateMainDialog(false);
        second->RememberForm(store);
        EXPECT_EQ(Described(second->FormRequest()), expected) << "remembered form";
        EXPECT_TRUE(DestroyAndWait(second));
        wxRemoveFile(store);
    }
}

}  // namespace
