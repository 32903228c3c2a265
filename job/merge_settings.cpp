#include "job/merge_settings.h"

namespace {

SideSetting Side(SideSettingId id, const char* key, SettingMode mode, const char* help,
                 std::string SideRequest::*text)
{
    SideSetting row{{key, SettingKind::Text, mode, help, text}, id};
    return row;
}

SideSetting FileNameSetting(SideSettingId id, const char* key, const char* help,
                            std::string SideRequest::*text)
{
    SideSetting row = Side(id, key, SettingMode::File, help, text);
    row.kind = SettingKind::FileName;
    return row;
}

SideSetting Count(SideSettingId id, const char* key, const char* help, int SideRequest::*count)
{
    SideSetting row{{key, SettingKind::Count, SettingMode::File, help}, id};
    row.count = count;
    return row;
}

SideSetting Flag(SideSettingId id, const char* key, SettingMode mode, const char* help,
                 bool SideRequest::*flag)
{
    SideSetting row{{key, SettingKind::Flag, mode, help}, id};
    row.flag = flag;
    return row;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

const std::vector<SideSetting>& SideSettings()
{
    using Id = SideSettingId;
    using Mode = SettingMode;
    static const std::vector<SideSetting> settings = {
        FileNameSetting(Id::File, "file", "Read the {side} lines from PATH (- for standard input)",
                        &SideRequest::fileName),
        Count(Id::Include, "include", "lines copied per block (default 1; not 0)",
              &SideRequest::includeCount),
        Count(Id::Skip, "skip", "lines skipped after each block (default 0)",
              &SideRequest::skipCount),
        Count(Id::HeaderSkip, "header-skip", "leading lines skipped once (default 0)",
              &SideRequest::headerSkipCount),
        Flag(Id::StripNewlines, "strip-newlines", Mode::File, "copy lines without their line ends",
             &SideRequest::stripNewlines),
        Side(Id::Header, "header", Mode::HeaderFooter, "text before each block of the {other} file",
             &SideRequest::headerText),
        Flag(Id::HeaderNewline, "header-newline", Mode::HeaderFooter,
             "a line end after the header", &SideRequest::headerNewline),
        Side(Id::Footer, "footer", Mode::HeaderFooter, "text after each block of the {other} file",
             &SideRequest::footerText),
        Flag(Id::FooterNewline, "footer-newline", Mode::HeaderFooter,
             "a line end after the footer", &SideRequest::footerNewline),
    };
    return settings;
}

const std::vector<MergeSetting>& MergeSettings()
{
    static const std::vector<MergeSetting> settings = {
        {{"output", SettingKind::FileName, SettingMode::Always,
          "Write the merged text to PATH (- for standard output)", &MergeRequest::outputFileName},
         MergeSettingId::Output,
         "-o"},
        {{"pad-shorter", SettingKind::Flag, SettingMode::TwoFiles,
          "With --left-file and --right-file: go on to the end of the longer file, the shorter "
          "giving empty lines once it has ended (without it, the merge stops at the end of the "
          "shorter)",
          nullptr, nullptr, &MergeRequest::padShorter},
         MergeSettingId::PadShorter,
         nullptr},
    };
    return settings;
}

std::string OptionName(const SideSetting& setting, const std::string& side)
{
    return "--" + side + "-" + setting.key;
}

std::string OptionName(const MergeSetting& setting)
{
    return std::string("--") + setting.key;
}

std::string OptionHelp(const SideSetting& setting, const std::string& side)
{
    const std::string other = side == kSideNames[0] ? kSideNames[1] : kSideNames[0];
    std::string help = setting.help;
    if (!setting.ChoosesFileMode()) {
        const std::string file = "--" + side + "-file: ";
        help.insert(0, setting.mode == SettingMode::File ? "With " + file : "Without " + file);
    }
    ReplaceAll(help, "{side}", side);
    ReplaceAll(help, "{other}", other);
    return help;
}
