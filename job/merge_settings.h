// The one description of a merge's settings: for each, its name (a job
// key, the remembered form's key and, after "--left-", "--right-" or "--",
// the option of plaitwork-cli), its kind, the mode of the side it belongs
// to and the field of the request that holds it.  The command line, job
// files, the copied command line and the dialog's form are all driven by
// these two tables, so a new setting is one row here plus its meaning in
// the engine (and, for the dialog, its control: dialog/form_settings.cpp).
// Each row carries its default, which the row takes from the field's
// initial value in a fresh SideRequest or MergeRequest (the engine and its
// tests need that too, so it is written there once), and the rule its
// value must keep (a count the checks refuse at 0): a job without the key,
// the copied command line, a fresh form and a remembered form whose key is
// missing or damaged all take the row's default.
#ifndef PLAITWORK_JOB_MERGE_SETTINGS_H
#define PLAITWORK_JOB_MERGE_SETTINGS_H

#include <string>
#include <vector>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"

enum class SettingKind {
    FileName,  // bytes in the file system's encoding; relative to a job's folder in a job
    Text,      // UTF-8 text
    Count,     // a whole number
    Flag,      // on or off
    Choice,    // one of the row's values, as text; the checks refuse any other
    // A whole number or nothing (not given), kept as text; the checks
    // refuse other text.
    OptionalCount,
};

// The settings of one side.  The dialog switches over these, so a new one
// cannot be left without a control.
enum class SideSettingId {
    File,
    Include,
    Skip,
    HeaderSkip,
    StripNewlines,
    Header,
    HeaderNewline,
    Footer,
    FooterNewline,
    Quote,
};

// The settings of the whole merge.
enum class MergeSettingId {
    Output,
    PadShorter,
    PadWith,
    Separator,
    BetweenRounds,
    OutputHeader,
    OutputHeaderNewline,
    OutputFooter,
    OutputFooterNewline,
    NumberFrom,
    LineEnds,
};

// The mode a setting belongs to.  A side reads a file exactly when its
// file setting is given (or, in the dialog, its file radio button is on);
// a setting of the other mode is then a mistake, not a value to ignore.
enum class SettingMode {
    Always,        // every merge (the whole merge's settings)
    File,          // a side that reads a file
    HeaderFooter,  // a side that wraps the other side's blocks
    TwoFiles,      // a merge whose two sides both read files
};

// One row.  Exactly one field pointer is set, the one the kind says.
template <class Request>
struct SettingRow {
    const char* key;
    SettingKind kind;
    SettingMode mode;
    std::string Request::*text = nullptr;  // FileName, Text, Choice and OptionalCount
    int Request::*count = nullptr;
    bool Request::*flag = nullptr;
    // The default, as ValueText spells it; set by the tables from a fresh
    // request.
    std::string defaultValue = std::string();
    // A count the checks of merge/merge_checks.cpp refuse at 0 (a side's
    // include count); they allow negative counts.
    bool nonzero = false;
    // A Choice's values, the default first.
    std::vector<std::string> choices = std::vector<std::string>();
    // Whether a job holds the setting at its default too, as it holds the
    // sides' first settings, so that it reads the same whatever a later
    // Plaitwork's defaults.  A side's setting added after them is written
    // only when it is not at its default, so that a job that does not use
    // it stays readable by a Plaitwork from before it.
    bool writtenAtDefault = true;
};

// Whether `text` is a value of a setting of this kind, as ValueText spells
// it and the remembered form keeps it: a count a whole decimal number (an
// optional sign, then digits, nothing else) within the 32-bit range and,
// for a nonzero count, not 0; a flag "1" or "0"; a text UTF-8, and so is
// a choice and an optional count (kept as given, as a count is: the checks
// of merge/merge_checks.cpp refuse a value that is not one of its own).  A
// file name, bytes in the file system's encoding, may be any bytes.
bool IsValueText(SettingKind kind, bool nonzero, const std::string& text);

template <class Request>
bool IsValueOf(const SettingRow<Request>& row, const std::string& text)
{
    return IsValueText(row.kind, row.nonzero, text);
}

// The --help texts below are English, marked for the catalogue; OptionHelp
// gives them in the user's language.
struct SideSetting : SettingRow<SideRequest> {
    SideSettingId id;
    // plaitwork-cli's --help text of the left side's option, then of the
    // right side's: each whole, "With --left-file: " or "Without
    // --left-file: " included for a setting of one mode, so that a
    // translation says each its own way.
    const char* help[2];
    // The setting that puts its side in file mode by being given.
    bool ChoosesFileMode() const { return id == SideSettingId::File; }
};

struct MergeSetting : SettingRow<MergeRequest> {
    MergeSettingId id;
    const char* shortOption;  // "-o", or null
    const char* help;         // plaitwork-cli's --help text
};

// In the order plaitwork-cli lists them and the copied command line
// spells them.
const std::vector<SideSetting>& SideSettings();
const std::vector<MergeSetting>& MergeSettings();

// The sides' names, as options, job sections and form keys spell them.
constexpr const char* kSideNames[] = {"left", "right"};

inline SideRequest& SideOf(MergeRequest& request, int side)
{
    return side == 0 ? request.left : request.right;
}

inline const SideRequest& SideOf(const MergeRequest& request, int side)
{
    return side == 0 ? request.left : request.right;
}

// Whether a side in the given mode uses the setting.
inline bool BelongsTo(SettingMode settingMode, bool readsFile)
{
    return settingMode == SettingMode::Always || (settingMode == SettingMode::File) == readsFile;
}

// Whether the request's shape uses a setting of the whole merge.
inline bool UsedBy(const MergeSetting& setting, const MergeRequest& request)
{
    return setting.mode != SettingMode::TwoFiles
           || (request.left.fromFile && request.right.fromFile);
}

// The setting's value in the request as text: a name or text as it is, a
// count in decimal, a flag as "1" or "0".
template <class Request>
std::string ValueText(const SettingRow<Request>& row, const Request& request)
{
    switch (row.kind) {
    case SettingKind::FileName:
    case SettingKind::Text:
    case SettingKind::Choice:
    case SettingKind::OptionalCount:
        return request.*row.text;
    case SettingKind::Count:
        return std::to_string(request.*row.count);
    case SettingKind::Flag:
        return request.*row.flag ? "1" : "0";
    }
    return std::string();
}

// Sets the setting from its text as ValueText gives it (a count's text as
// ParseCount reads it, so a bad count fails the request's checks later).
template <class Request>
void SetFromText(const SettingRow<Request>& row, const std::string& text, Request& request)
{
    switch (row.kind) {
    case SettingKind::FileName:
    case SettingKind::Text:
    case SettingKind::Choice:
    case SettingKind::OptionalCount:
        request.*row.text = text;
        break;
    case SettingKind::Count:
        request.*row.count = ParseCount(text);
        break;
    case SettingKind::Flag:
        request.*row.flag = text == "1";
        break;
    }
}

// Whether the request holds the setting's default value.
template <class Request>
bool HoldsDefault(const SettingRow<Request>& row, const Request& request)
{
    return ValueText(row, request) == row.defaultValue;
}

// "--left-include", "--output": the long option of a setting.
std::string OptionName(const SideSetting& setting, const std::string& side);
std::string OptionName(const MergeSetting& setting);

// The --help text of a side's setting, for the side named `side` (one of
// kSideNames), and of a setting of the whole merge, in the user's language.
std::string OptionHelp(const SideSetting& setting, const std::string& side);
std::string OptionHelp(const MergeSetting& setting);

#endif
