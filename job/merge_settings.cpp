#include "job/merge_settings.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "job/utf8_text.h"
#include "text/translation.h"

namespace {

// The rows, each with its default: the field's value in a fresh request.
template <class Request, class Row>
std::vector<Row> WithDefaults(std::vector<Row> rows)
{
    for (Row& row : rows)
        row.defaultValue = ValueText<Request>(row, Request());
    return rows;
}

// A side's --help texts: the left side's option's, then the right side's.
struct SideHelp {
    const char* left;
    const char* right;
};

SideSetting Side(SideSettingId id, const char* key, SettingMode mode, SideHelp help,
                 std::string SideRequest::*text)
{
    SideSetting row{{key, SettingKind::Text, mode, text}, id, {help.left, help.right}};
    return row;
}

SideSetting FileNameSetting(SideSettingId id, const char* key, SideHelp help,
                            std::string SideRequest::*text)
{
    SideSetting row = Side(id, key, SettingMode::File, help, text);
    row.kind = SettingKind::FileName;
    return row;
}

// Whether the checks refuse the count at 0.
enum class Zero { Allowed, Refused };

SideSetting Count(SideSettingId id, const char* key, SideHelp help, int SideRequest::*count,
                  Zero zero)
{
    SideSetting row{{key, SettingKind::Count, SettingMode::File}, id, {help.left, help.right}};
    row.count = count;
    row.nonzero = zero == Zero::Refused;
    return row;
}

SideSetting Flag(SideSettingId id, const char* key, SettingMode mode, SideHelp help,
                 bool SideRequest::*flag)
{
    SideSetting row{{key, SettingKind::Flag, mode}, id, {help.left, help.right}};
    row.flag = flag;
    return row;
}

// A side's setting of file mode that takes one of `choices`, the default
// first; added after the first settings, so a job holds it only when set.
SideSetting SideChoice(SideSettingId id, const char* key, std::vector<std::string> choices,
                       SideHelp help, std::string SideRequest::*text)
{
    SideSetting row = Side(id, key, SettingMode::File, help, text);
    row.kind = SettingKind::Choice;
    row.choices = std::move(choices);
    row.writtenAtDefault = false;
    return row;
}

// A setting of the whole merge.
MergeSetting Merge(MergeSettingId id, const char* key, SettingKind kind, SettingMode mode,
                   const char* help, std::string MergeRequest::*text)
{
    return {{key, kind, mode, text}, id, nullptr, help};
}

MergeSetting MergeFlag(MergeSettingId id, const char* key, SettingMode mode, const char* help,
                       bool MergeRequest::*flag)
{
    return {{key, SettingKind::Flag, mode, nullptr, nullptr, flag}, id, nullptr, help};
}

// A setting of the whole merge that takes one of `choices`, the default
// first.
MergeSetting Choice(MergeSettingId id, const char* key, std::vector<std::string> choices,
                    const char* help, std::string MergeRequest::*text)
{
    MergeSetting row{{key, SettingKind::Choice, SettingMode::Always, text}, id, nullptr, help};
    row.choices = std::move(choices);
    return row;
}

}  // namespace

// Each side's texts are whole, rather than one text with the side's name
// put in, so that a translation can give "left" and "right" the form each
// sentence needs.
const std::vector<SideSetting>& SideSettings()
{
    using Id = SideSettingId;
    using Mode = SettingMode;
    static const std::vector<SideSetting> settings = WithDefaults<SideRequest, SideSetting>({
        FileNameSetting(Id::File, "file",
                        // TRANSLATORS: plaitwork-cli --help, the text of one option.  Keep
                        // PATH, "-" and the option names (--left-file) as they are.
                        {N_("Read the left lines from PATH (- for standard input)"),
                         N_("Read the right lines from PATH (- for standard input)")},
                        &SideRequest::fileName),
        Count(Id::Include, "include",
              // TRANSLATORS: plaitwork-cli --help: how many lines of the side's file
              // each block takes.  Keep the option name as it is.
              {N_("With --left-file: lines copied per block (default 1; not 0)"),
               N_("With --right-file: lines copied per block (default 1; not 0)")},
              &SideRequest::includeCount, Zero::Refused),
        Count(Id::Skip, "skip",
              {N_("With --left-file: lines skipped after each block (default 0)"),
               N_("With --right-file: lines skipped after each block (default 0)")},
              &SideRequest::skipCount, Zero::Allowed),
        Count(Id::HeaderSkip, "header-skip",
              // TRANSLATORS: plaitwork-cli --help: lines at the start of the side's
              // file that are never merged.
              {N_("With --left-file: leading lines skipped once (default 0)"),
               N_("With --right-file: leading lines skipped once (default 0)")},
              &SideRequest::headerSkipCount, Zero::Allowed),
        Flag(Id::StripNewlines, "strip-newlines", Mode::File,
             {N_("With --left-file: copy lines without their line ends"),
              N_("With --right-file: copy lines without their line ends")},
             &SideRequest::stripNewlines),
        Side(Id::Header, "header", Mode::HeaderFooter,
             // TRANSLATORS: plaitwork-cli --help: a side without a file of its own
             // wraps each block of the other side's file in its header and footer.
             {N_("Without --left-file: text before each block of the right file"),
              N_("Without --right-file: text before each block of the left file")},
             &SideRequest::headerText),
        Flag(Id::HeaderNewline, "header-newline", Mode::HeaderFooter,
             {N_("Without --left-file: a line end after the header"),
              N_("Without --right-file: a line end after the header")},
             &SideRequest::headerNewline),
        Side(Id::Footer, "footer", Mode::HeaderFooter,
             {N_("Without --left-file: text after each block of the right file"),
              N_("Without --right-file: text after each block of the left file")},
             &SideRequest::footerText),
        Flag(Id::FooterNewline, "footer-newline", Mode::HeaderFooter,
             {N_("Without --left-file: a line end after the footer"),
              N_("Without --right-file: a line end after the footer")},
             &SideRequest::footerNewline),
        SideChoice(Id::Quote, "quote", {kQuoteNone, kQuoteSql, kQuoteCsv, kQuoteHtml, kQuoteJson},
                   // TRANSLATORS: plaitwork-cli --help.  Keep the option name and the
                   // values (none, sql, csv, html, json) as they are.
                   {N_("With --left-file: write each line quoted for sql, csv, html or json "
                       "(default none)"),
                    N_("With --right-file: write each line quoted for sql, csv, html or json "
                       "(default none)")},
                   &SideRequest::quote),
    });
    return settings;
}

const std::vector<MergeSetting>& MergeSettings()
{
    static const std::vector<MergeSetting> settings = WithDefaults<MergeRequest, MergeSetting>({
        {{"output", SettingKind::FileName, SettingMode::Always, &MergeRequest::outputFileName},
         MergeSettingId::Output,
         "-o",
         // TRANSLATORS: plaitwork-cli --help.  Keep PATH and "-" as they are.
         N_("Write the merged text to PATH (- for standard output)")},
        MergeFlag(MergeSettingId::PadShorter, "pad-shorter", SettingMode::TwoFiles,
                  // TRANSLATORS: plaitwork-cli --help.  Keep the option names as they are.
                  N_("With --left-file and --right-file: go on to the end of the longer file, "
                     "the shorter giving empty lines once it has ended (without it, the merge "
                     "stops at the end of the shorter)"),
                  &MergeRequest::padShorter),
        Merge(MergeSettingId::PadWith, "pad-with", SettingKind::Text, SettingMode::TwoFiles,
              // TRANSLATORS: plaitwork-cli --help.  Keep the option name as it is.
              N_("With --pad-shorter: the text written in place of each missing line, as it "
                 "stands (default an empty line)"),
              &MergeRequest::padWith),
        Merge(MergeSettingId::Separator, "separator", SettingKind::Text, SettingMode::TwoFiles,
              // TRANSLATORS: plaitwork-cli --help.  Keep the option names as they are.
              N_("With --left-file and --right-file: text between the left and the right "
                 "block of every round"),
              &MergeRequest::separator),
        Merge(MergeSettingId::BetweenRounds, "between-rounds", SettingKind::Text,
              SettingMode::Always,
              // TRANSLATORS: plaitwork-cli --help.  A round is one block of each
              // file, or one block of the file with its header and footer.
              N_("Text between one round and the next, never before the first nor after the "
                 "last"),
              &MergeRequest::betweenRounds),
        Merge(MergeSettingId::OutputHeader, "output-header", SettingKind::Text, SettingMode::Always,
              // TRANSLATORS: plaitwork-cli --help.
              N_("Text written once at the start of the output"), &MergeRequest::outputHeader),
        MergeFlag(MergeSettingId::OutputHeaderNewline, "output-header-newline", SettingMode::Always,
                  // TRANSLATORS: plaitwork-cli --help.
                  N_("A line end after the output's header"), &MergeRequest::outputHeaderNewline),
        Merge(MergeSettingId::OutputFooter, "output-footer", SettingKind::Text, SettingMode::Always,
              // TRANSLATORS: plaitwork-cli --help.
              N_("Text written once at the end of the output"), &MergeRequest::outputFooter),
        MergeFlag(MergeSettingId::OutputFooterNewline, "output-footer-newline", SettingMode::Always,
                  // TRANSLATORS: plaitwork-cli --help.
                  N_("A line end after the output's footer"), &MergeRequest::outputFooterNewline),
        Merge(MergeSettingId::NumberFrom, "number-from", SettingKind::OptionalCount,
              SettingMode::Always,
              // TRANSLATORS: plaitwork-cli --help.  Keep {n} as it is.
              N_("Number the rounds from N: {n} in the headers, footers, separator and text "
                 "between rounds stands for the round's number"),
              &MergeRequest::numberFrom),
        Choice(MergeSettingId::LineEnds, "line-ends", {kLineEndsLf, kLineEndsCrlf},
               // TRANSLATORS: plaitwork-cli --help.  Keep "lf" and "crlf" as they are.
               N_("End every line of the output with lf (the default) or with crlf (CR LF, "
                  "for Windows)"),
               &MergeRequest::lineEnds),
    });
    return settings;
}

bool IsValueText(SettingKind kind, bool nonzero, const std::string& text)
{
    switch (kind) {
    case SettingKind::FileName:
        return true;
    case SettingKind::Text:
    case SettingKind::Choice:
    case SettingKind::OptionalCount:
        return IsUtf8(text);
    case SettingKind::Flag:
        return text == "0" || text == "1";
    case SettingKind::Count:
        break;
    }
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size())
        return false;
    // Accumulated in 64 bits and stopped once past the 32-bit range, so any
    // number of digits is refused rather than overflowing.
    const bool negative = text[0] == '-';
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            return false;
    }
    return !(nonzero && value == 0);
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
    return Tr(setting.help[side == kSideNames[1] ? 1 : 0]);
}

std::string OptionHelp(const MergeSetting& setting)
{
    return Tr(setting.help);
}
