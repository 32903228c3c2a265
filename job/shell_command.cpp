#include "job/shell_command.h"

#include <cstring>

#include "job/merge_settings.h"
#include "job/utf8_text.h"

namespace {

// Whether the word holds a byte that must not reach a terminal or a
// clipboard raw: a control character, or bytes that are not UTF-8 (a
// terminal may take them for C1 controls, and the clipboard holds text).
bool NeedsEscapes(const std::string& word)
{
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t length = Utf8CharacterLength(word, i);
        if (length == 0 || IsControlCharacter(word, i, length))
            return true;
        i += length;
    }
    return false;
}

// One byte inside $'...': bash's short escape where there is one, else
// \xHH (always two digits, so that a hex digit after it stays its own).
void AppendEscapedByte(std::string& out, unsigned char c)
{
    switch (c) {
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    case 0x1B:
        out += "\\e";
        return;
    default:
        break;
    }
    const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xFu];
}

// The word in bash's $'...', which reads \n, \t, \e and \xHH as the bytes
// they stand for: every control character and every byte that is not
// UTF-8 is spelled so, other characters stand as they are.  A quote is
// \x27 rather than \': a shell without $'...' (dash, Debian's /bin/sh)
// then reads the word as "$" and one single-quoted string, whose bytes
// are wrong but which runs nothing, where \' would end its quotes early.
std::string Escaped(const std::string& word)
{
    std::string out = "$'";
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t length = Utf8CharacterLength(word, i);
        const std::size_t bytes = length == 0 ? 1 : length;
        if (length == 0 || IsControlCharacter(word, i, length) || word[i] == '\''
            || word[i] == '\\') {
            for (std::size_t k = 0; k < bytes; ++k)
                AppendEscapedByte(out, static_cast<unsigned char>(word[i + k]));
        } else {
            out.append(word, i, bytes);
        }
        i += bytes;
    }
    return out + "'";
}

}  // namespace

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
    if (NeedsEscapes(word))
        return Escaped(word);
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
    for (const MergeSide side : kBothSides) {
        const SideRequest& values = SideOf(request, side);
        for (const SideSetting& setting : SideSettings()) {
            if (BelongsTo(setting.mode, values.fromFile))
                AddSetting(command, OptionName(setting, SideName(side)), setting, values);
        }
    }
    for (const MergeSetting& setting : MergeSettings()) {
        if (UsedBy(setting, request))
            AddSetting(command, OptionName(setting), setting, request);
    }
    return command;
}
