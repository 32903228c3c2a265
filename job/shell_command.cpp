#include "job/shell_command.h"

#include <cstring>

#include "job/merge_settings.h"

std::string ShellQuoted(const std::string& word)
{
    static const char kPlain[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
    bool plain = !word.empty();
    for (const char c : word) {
        if (c == '\0' || std::strchr(kPlain, c) == nullptr) {
            plain = false;
            break;
        }
    }
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

namespace {

// " --left-include=3": a value spelled with "=" and quoted whole, so that
// a value starting with a dash cannot be taken for an option; a flag by
// its name alone.  A file name is always written, as it is what puts a
// side in file mode; any other value only when it is not the default.
template <class Request>
void AddSetting(std::string& command, const std::string& option, const SettingRow<Request>& setting,
                const Request& request)
{
    if (setting.kind != SettingKind::FileName && HoldsDefault(setting, request))
        return;
    if (setting.kind == SettingKind::Flag)
        command += " " + option;
    else
        command += " " + ShellQuoted(option + "=" + ValueText(setting, request));
}

}  // namespace

std::string CommandLineFor(const MergeRequest& request)
{
    std::string command = "plaitwork-cli";
    for (int side = 0; side < 2; ++side) {
        const SideRequest& values = SideOf(request, side);
        for (const SideSetting& setting : SideSettings()) {
            if (BelongsTo(setting.mode, values.fromFile))
                AddSetting(command, OptionName(setting, kSideNames[side]), setting, values);
        }
    }
    for (const MergeSetting& setting : MergeSettings()) {
        if (UsedBy(setting, request))
            AddSetting(command, OptionName(setting), setting, request);
    }
    return command;
}
