#include "job/shell_command.h"

#include <cstring>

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

void AddSide(std::string& command, const std::string& side, const SideRequest& request)
{
    const std::string prefix = " --" + side + "-";
    const auto value = [&](const char* name, const std::string& text) {
        command += ShellQuoted(prefix.substr(1) + name + "=" + text).insert(0, " ");
    };
    const auto flag = [&](const char* name, bool on) {
        if (on)
            command += prefix + name;
    };
    const auto count = [&](const char* name, int n, int fallback) {
        if (n != fallback)
            value(name, std::to_string(n));
    };
    if (request.fromFile) {
        value("file", request.fileName);
        count("include", request.includeCount, 1);
        count("skip", request.skipCount, 0);
        count("header-skip", request.headerSkipCount, 0);
        flag("strip-newlines", request.stripNewlines);
    } else {
        if (!request.headerText.empty())
            value("header", request.headerText);
        flag("header-newline", request.headerNewline);
        if (!request.footerText.empty())
            value("footer", request.footerText);
        flag("footer-newline", request.footerNewline);
    }
}

}  // namespace

std::string CommandLineFor(const MergeRequest& request)
{
    std::string command = "plaitwork-cli";
    AddSide(command, "left", request.left);
    AddSide(command, "right", request.right);
    command += " " + ShellQuoted("--output=" + request.outputFileName);
    return command;
}
