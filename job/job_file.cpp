#include "job/job_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include "job/job_paths.h"
#include "job/merge_settings.h"
#include "job/utf8_text.h"
#include "replace/open_retrying.h"
#include "replace/whole_file.h"
#include "text/quoted_name.h"
#include "text/translation.h"

namespace {

const char kFirstLine[] =
    "# A Plaitwork job: one merge, for the Plaitwork dialog (Open Job) or plaitwork-cli --job.\n";

// The step at which a job file could not be read.
enum class JobStep { Open, Read };

// Every failure while reading carries its line (0 when none applies).
struct JobError {
    std::uint32_t line = 0;
    std::string what;
};

JobReadResult Failed(const std::string& shownName, const JobError& error)
{
    JobReadResult result;
    if (error.line > 0) {
        // TRANSLATORS: %1$s is the job file's name, %2$s a line number in it
        // and %3$s what is wrong there, one or more sentences.
        const std::string pattern = Tr("%1$s, line %2$s: %3$s");
        result.message =
            FormatText(pattern, {QuotedName(shownName), std::to_string(error.line), error.what});
    } else {
        result.message = QuotedName(shownName) + ": " + error.what;
    }
    return result;
}

std::uint32_t LineOf(const toml::node& node)
{
    return node.source().begin.line;
}

// The row of the setting with this key, or null.
template <class Setting>
const Setting* FindSetting(const std::vector<Setting>& settings, const std::string& key)
{
    for (const Setting& setting : settings) {
        if (key == setting.key)
            return &setting;
    }
    return nullptr;
}

// A key as messages show it: in double quotes, or quoted as QuotedName
// quotes a file name when it holds a control character, which a quoted
// key in the file may spell with an escape.
std::string ShownKey(const std::string& key)
{
    const std::string quoted = QuotedName(key);
    return quoted == key ? "\"" + key + "\"" : quoted;
}

// At most this many unknown keys are named; the others are counted.
constexpr std::size_t kUnknownKeysNamed = 5;

// The keys of `table` that the format does not know, named in full
// ("left.inclued"), with the line of the first.
bool FindUnknownKeys(const toml::table& table, const std::string& prefix,
                     bool (*known)(const std::string&), JobError& error)
{
    std::vector<std::string> named;
    std::size_t unknown = 0;
    for (auto&& [key, node] : table) {
        if (known(std::string(key.str())))
            continue;
        if (unknown == 0)
            error.line = LineOf(node);
        if (++unknown <= kUnknownKeysNamed)
            named.push_back(ShownKey(prefix + std::string(key.str())));
    }
    if (unknown == 0)
        return false;
    std::string list;
    for (std::size_t i = 0; i < named.size(); ++i)
        list += (i == 0 ? "" : ", ") + named[i];
    if (unknown > named.size()) {
        const std::size_t more = unknown - named.size();
        const std::string pattern =
            // TRANSLATORS: %1$s is a list of keys of the job file, each in
            // quotes and separated by ", "; %2$s the number of other unknown
            // keys that are not named.
            TrPlural("Unknown keys %1$s and %2$s more.  Check their spelling.",
                     "Unknown keys %1$s and %2$s more.  Check their spelling.", more);
        error.what = FormatText(pattern, {list, std::to_string(more)});
    } else {
        // TRANSLATORS: %s is a key of the job file in quotes, or a list of
        // them separated by ", ".
        error.what = FormatText(TrPlural("Unknown key %s.  Check its spelling.",
                                         "Unknown keys %s.  Check their spelling.", unknown),
                                {list});
    }
    return true;
}

bool IsTopKey(const std::string& key)
{
    return key == "format" || key == SideName(MergeSide::Left) || key == SideName(MergeSide::Right)
           || FindSetting(MergeSettings(), key) != nullptr;
}

bool IsSideKey(const std::string& key)
{
    return FindSetting(SideSettings(), key) != nullptr;
}

// Why a text of the job, under `key` (such as left.header), is not used.
std::string NulMessage(const std::string& key)
{
    // TRANSLATORS: %s is a key of the job file, such as left.header;
    // \u0000 is how a job file spells the character: keep it as it is.
    return FormatText(Tr("\"%s\" holds a NUL character (\\u0000).  A job's names and texts "
                         "cannot hold one."),
                      {key});
}

// Reads one value of a side, if the key is there; false with the error
// when it is of the wrong kind.
bool ReadText(const toml::table& table, const std::string& name, const char* key,
              std::string& value, JobError& error)
{
    const toml::node* node = table.get(key);
    if (!node)
        return true;
    if (const auto* text = node->as_string()) {
        // A "\u0000" escape gives a NUL, which no file name, command-line
        // argument or text field of the dialog can hold: the name would
        // open another file, and the dialog and the copied command line
        // would lose what follows it.
        if (text->get().find('\0') != std::string::npos) {
            error = {LineOf(*node), NulMessage(name + key)};
            return false;
        }
        value = text->get();
        return true;
    }
    // TRANSLATORS: %s is a key of the job file, such as left.header.
    error = {LineOf(*node), FormatText(Tr("\"%s\" must be text in quotes."), {name + key})};
    return false;
}

bool ReadFlag(const toml::table& table, const std::string& name, const char* key, bool& value,
              JobError& error)
{
    const toml::node* node = table.get(key);
    if (!node)
        return true;
    if (const auto* flag = node->as_boolean()) {
        value = flag->get();
        return true;
    }
    // TRANSLATORS: %s is a key of the job file, such as left.strip-newlines.
    // true and false are the words the job file spells its values with.
    error = {LineOf(*node), FormatText(Tr("\"%s\" must be true or false."), {name + key})};
    return false;
}

bool ReadCount(const toml::table& table, const std::string& name, const char* key, int& value,
               JobError& error)
{
    const toml::node* node = table.get(key);
    if (!node)
        return true;
    const auto* count = node->as_integer();
    if (!count) {
        // TRANSLATORS: %s is a key of the job file, such as left.include.
        error = {LineOf(*node), FormatText(Tr("\"%s\" must be a whole number."), {name + key})};
        return false;
    }
    if (count->get() < INT_MIN || count->get() > INT_MAX) {
        const std::string pattern =
            // TRANSLATORS: %1$s is a key of the job file, such as left.include;
            // %2$s and %3$s the smallest and the largest count it may hold.
            Tr("\"%1$s\" is out of range.  A count lies between %2$s and %3$s.");
        error = {LineOf(*node), FormatText(pattern, {name + key, std::to_string(INT_MIN),
                                                     std::to_string(INT_MAX)})};
        return false;
    }
    value = static_cast<int>(count->get());
    return true;
}

// Reads one setting, if its key is there, by its kind; a file name is
// taken relative to the job's folder.
template <class Request>
bool ReadSetting(const toml::table& table, const std::string& name,
                 const SettingRow<Request>& setting, const std::string& folder, Request& request,
                 JobError& error)
{
    switch (setting.kind) {
    case SettingKind::FileName:
        if (!table.contains(setting.key))
            return true;
        if (!ReadText(table, name, setting.key, request.*setting.text, error))
            return false;
        request.*setting.text = NameFromJob(request.*setting.text, folder);
        return true;
    case SettingKind::Text:
    case SettingKind::Choice:
        return ReadText(table, name, setting.key, request.*setting.text, error);
    case SettingKind::Count:
        return ReadCount(table, name, setting.key, request.*setting.count, error);
    case SettingKind::OptionalCount: {
        if (!table.contains(setting.key))
            return true;
        int count = 0;
        if (!ReadCount(table, name, setting.key, count, error))
            return false;
        request.*setting.text = std::to_string(count);
        return true;
    }
    case SettingKind::Flag:
        return ReadFlag(table, name, setting.key, request.*setting.flag, error);
    }
    return true;
}

bool ReadSide(const toml::table& root, const char* sideName, const std::string& folder,
              SideRequest& side, JobError& error)
{
    const toml::node* node = root.get(sideName);
    if (!node) {
        // TRANSLATORS: [%s] is the heading of a section of the job file,
        // [left] or [right]: keep it as it is.
        error = {0, FormatText(Tr("The [%s] section is missing."), {sideName})};
        return false;
    }
    const toml::table* table = node->as_table();
    const std::string name = std::string(sideName) + ".";
    if (!table) {
        // TRANSLATORS: %1$s is left or right, a key of the job file that
        // must be the heading [%1$s] of a section instead: keep both as they are.
        error = {LineOf(*node), FormatText(Tr("\"%1$s\" must be a section, [%1$s]."), {sideName})};
        return false;
    }
    if (FindUnknownKeys(*table, name, IsSideKey, error))
        return false;

    // As on the command line: a side reads a file exactly when it names
    // one, and keys of the other mode are mistakes, not settings to ignore.
    const SideSetting* file = nullptr;
    for (const SideSetting& setting : SideSettings()) {
        if (setting.ChoosesFileMode())
            file = &setting;
    }
    side.fromFile = table->contains(file->key);
    const std::string fileKey = name + file->key;
    for (auto&& [key, value] : *table) {
        const std::string k(key.str());
        const SideSetting& setting = *FindSetting(SideSettings(), k);
        if (side.fromFile && setting.mode == SettingMode::HeaderFooter) {
            const std::string pattern =
                // TRANSLATORS: %1$s is a key of the job file, such as left.header,
                // and %2$s the side's file key, such as left.file.
                Tr("\"%1$s\" cannot go with \"%2$s\".  A side reads a file or has a header "
                   "and footer.");
            error = {LineOf(value), FormatText(pattern, {name + k, fileKey})};
            return false;
        }
        if (!side.fromFile && setting.mode == SettingMode::File) {
            // TRANSLATORS: %1$s is a key of the job file, such as left.include,
            // and %2$s the side's file key, such as left.file.
            const std::string pattern = Tr("\"%1$s\" needs \"%2$s\".");
            error = {LineOf(value), FormatText(pattern, {name + k, fileKey})};
            return false;
        }
    }
    for (const SideSetting& setting : SideSettings()) {
        if (!ReadSetting(*table, name, setting, folder, side, error))
            return false;
    }
    return true;
}

bool ReadFormat(const toml::table& root, JobError& error)
{
    const toml::node* node = root.get("format");
    if (!node) {
        // TRANSLATORS: "format" is a key of the job file: keep it as it is.
        error = {0, Tr("This is not a Plaitwork job: it has no \"format\" key.")};
        return false;
    }
    const auto* format = node->as_integer();
    if (!format || format->get() < 1) {
        // TRANSLATORS: "format" is a key of the job file: keep it as it is.
        error = {LineOf(*node), Tr("\"format\" must be a job format number, such as 1.")};
        return false;
    }
    if (format->get() > kJobFormatVersion) {
        const std::string pattern =
            // TRANSLATORS: %1$s is the format number the job file gives, %2$s
            // the newest this program reads.
            Tr("This job is of format %1$s, from a newer Plaitwork.  This one reads format %2$s.");
        error = {LineOf(*node), FormatText(pattern, {std::to_string(format->get()),
                                                     std::to_string(kJobFormatVersion)})};
        return false;
    }
    return true;
}

// How deep a job's text may nest: a dotted key or table header of at most
// this many dots, and at most this many brackets and braces open at once.
// A job needs one dot at most ("left.file = ...") and one bracket
// ("[left]").  toml++ recurses once for each level of a key, so a 100 KB
// "a.a.a....a = 1" would overflow the stack.  Arrays and inline tables
// toml++ stops at 256 levels, but each of them may hold dotted keys of its
// own, so they are held to the same bound.
constexpr int kDeepestNesting = 16;

// Whether text[k] begins three of `quote`, which open or close a
// multi-line string.
bool ThreeQuotes(std::string_view text, std::size_t k, char quote)
{
    return k + 3 <= text.size() && text[k] == quote && text[k + 1] == quote && text[k + 2] == quote;
}

// The length of the string that starts at text[i] with its quote, up to
// and with its closing quote, or up to the end of its line when it has
// none (a mistake toml++ stops at).  Quotes, brackets, dots and "#" inside
// it are its own.  `line` counts the line ends inside it.
std::size_t StringLength(std::string_view text, std::size_t i, std::uint32_t& line)
{
    const char quote = text[i];
    const bool basic = quote == '"';
    const bool multiLine = ThreeQuotes(text, i, quote);
    std::size_t k = i + (multiLine ? 3 : 1);
    while (k < text.size()) {
        const char c = text[k];
        if (c == '\n') {
            if (!multiLine)
                return k - i;
            ++line;
        } else if (basic && c == '\\' && k + 1 < text.size() && text[k + 1] != '\n') {
            ++k;  // the escaped character, a quote perhaps
        } else if (c == quote && !multiLine) {
            return k + 1 - i;
        } else if (ThreeQuotes(text, k, quote)) {
            // Up to two more quotes before the closing three belong to the
            // text: """a""""" holds a and two quotes.
            k += 3;
            for (int extra = 0; extra < 2 && k < text.size() && text[k] == quote; ++extra)
                ++k;
            return k - i;
        }
        ++k;
    }
    return k - i;
}

// The line of the first place where the text nests deeper than
// kDeepestNesting, or 0.  A look at the characters alone, before toml++
// reads the text: strings and comments are passed over, the dots of one
// key (or of one value, such as 1.5) are counted until the "=", ",",
// bracket, brace or line end after them.
std::uint32_t DeeplyNestedLine(std::string_view text)
{
    std::uint32_t line = 1;
    int dots = 0;
    int depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        switch (text[i]) {
        case '"':
        case '\'':
            i += StringLength(text, i, line);
            continue;
        case '#':
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        case '\n':
            ++line;
            dots = 0;
            break;
        case '.':
            if (++dots > kDeepestNesting)
                return line;
            break;
        case '=':
        case ',':
            dots = 0;
            break;
        case '[':
        case '{':
            dots = 0;
            if (++depth > kDeepestNesting)
                return line;
            break;
        case ']':
        case '}':
            dots = 0;
            depth = depth > 0 ? depth - 1 : 0;
            break;
        default:
            break;
        }
        ++i;
    }
    return 0;
}

// The character U+00XX as TOML and toml++ spell it: "\u001B".
void AppendEscape(std::string& out, unsigned char c)
{
    const char digits[] = "0123456789ABCDEF";
    out += "\\u00";
    out += digits[c >> 4];
    out += digits[c & 0xFu];
}

// toml++'s description of a mistake, with any control character it quotes
// from the text written as toml++ writes the others ("saw '\u001B'"), so
// that none reaches the terminal or starts a line of its own.
std::string Printable(std::string_view description)
{
    std::string out;
    for (std::size_t i = 0; i < description.size(); ++i) {
        auto c = static_cast<unsigned char>(description[i]);
        const bool c1 = c == 0xC2 && i + 1 < description.size()
                        && static_cast<unsigned char>(description[i + 1]) >= 0x80
                        && static_cast<unsigned char>(description[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        if (c1)
            c = static_cast<unsigned char>(description[++i]);
        AppendEscape(out, c);
    }
    return out;
}

}  // namespace

JobReadResult ParseJob(std::string_view text, const std::string& shownName,
                       const std::string& folder)
{
    if (text.empty())
        return Failed(shownName, {0, Tr("The file is empty.  It is not a Plaitwork job.")});
    if (text.size() > kJobFileSizeLimit)
        return Failed(shownName, {0, Tr("The file is too large to be a Plaitwork job.")});
    if (text.find('\0') != std::string_view::npos)
        return Failed(shownName, {0, Tr("This is not a Plaitwork job: it is not text.")});
    if (const std::uint32_t line = DeeplyNestedLine(text))
        return Failed(shownName,
                      {line, Tr("The file is nested too deeply to be a Plaitwork job.")});

    toml::table root;
    try {
        root = toml::parse(text, shownName);
    } catch (const toml::parse_error& e) {
        // toml++ describes the mistake in English, in lower case.
        std::string description = Printable(e.description());
        if (!description.empty())
            description[0] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(description[0])));
        // TRANSLATORS: %1$s is the TOML reader's description of a mistake
        // in the job file, in English; %2$s the column of the line where it is.
        const std::string pattern = Tr("%1$s (column %2$s).");
        const std::string what =
            FormatText(pattern, {description, std::to_string(e.source().begin.column)});
        return Failed(shownName, {e.source().begin.line, what});
    }

    JobError error;
    JobReadResult result;
    if (!ReadFormat(root, error) || FindUnknownKeys(root, "", IsTopKey, error))
        return Failed(shownName, error);
    for (const MergeSetting& setting : MergeSettings()) {
        if (!ReadSetting(root, "", setting, folder, result.request, error))
            return Failed(shownName, error);
    }
    for (const MergeSide side : kBothSides) {
        if (!ReadSide(root, SideName(side), folder, SideOf(result.request, side), error))
            return Failed(shownName, error);
    }
    // As a side's keys, a key of the whole merge that its shape has no use
    // for is a mistake.
    for (const MergeSetting& setting : MergeSettings()) {
        const toml::node* node = root.get(setting.key);
        if (node != nullptr && !UsedBy(setting, result.request)) {
            // TRANSLATORS: %s is a key of the job file, such as pad-shorter.
            const std::string pattern = Tr("\"%s\" needs both sides to read a file.");
            return Failed(shownName, {LineOf(*node), FormatText(pattern, {setting.key})});
        }
    }
    result.ok = true;
    return result;
}

JobReadResult ReadJobFile(const std::string& path, const std::string& shownName)
{
    // The step is chosen here rather than looked up by the caller, whose
    // lookup could change errno before it is read.
    const auto couldNot = [&](JobStep step, int error) {
        const std::string reason = std::strerror(error);
        std::string what;
        if (step == JobStep::Open) {
            // TRANSLATORS: %s is the system's reason, such as "Permission denied".
            what = FormatText(Tr("Couldn't open the job: %s."), {reason});
        } else {
            // TRANSLATORS: %s is the system's reason, such as "Is a directory".
            what = FormatText(Tr("Couldn't read the job: %s."), {reason});
        }
        JobReadResult result = Failed(shownName, {0, what});
        result.couldNotRead = true;
        return result;
    };
    // Looked at before it is opened for reading: a FIFO would wait for a
    // writer, and a device such as /dev/zero never ends.
    const int fd = OpenRetryingOnInterrupt(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return couldNot(JobStep::Open, errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return couldNot(JobStep::Open, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        // A folder is reported as reading it would report it.
        if (S_ISDIR(info.st_mode))
            return couldNot(JobStep::Read, EISDIR);
        JobReadResult result =
            Failed(shownName, {0, Tr("This is not a Plaitwork job: it is not a regular file.")});
        result.couldNotRead = true;
        return result;
    }
    // The same file, now for reading.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int input = OpenRetryingOnInterrupt(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0 && errno == ENOENT)  // no /proc: by name, still never waiting
        input = OpenRetryingOnInterrupt(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    ::close(fd);
    if (input < 0)
        return couldNot(JobStep::Open, openError);
    // One byte beyond the limit tells a file that is too large, without
    // reading all of it.
    std::string text(kJobFileSizeLimit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(input, text.data() + got, text.size() - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(input);
            return couldNot(JobStep::Read, error);
        }
    }
    ::close(input);
    text.resize(got);
    return ParseJob(text, shownName, FolderOf(path));
}

namespace {

bool AddText(toml::table& table, const std::string& name, const char* key, const std::string& value,
             std::string& failure)
{
    if (!IsUtf8(value)) {
        // TRANSLATORS: %s is a key of the job file, such as left.header.
        failure = FormatText(Tr("\"%s\" is not valid UTF-8, which a job file cannot hold.  "
                                "Rename the file or change the text."),
                             {name + key});
        return false;
    }
    if (value.find('\0') != std::string::npos) {
        failure = NulMessage(name + key);
        return false;
    }
    table.insert_or_assign(key, value);
    return true;
}

// Adds one setting by its kind; a file name relative to `folder` where it
// lies inside it.
template <class Request>
bool AddSetting(toml::table& table, const std::string& name, const SettingRow<Request>& setting,
                const Request& request, const std::string& folder, std::string& failure)
{
    switch (setting.kind) {
    case SettingKind::FileName:
        return AddText(table, name, setting.key, NameForJob(request.*setting.text, folder),
                       failure);
    case SettingKind::Text:
    case SettingKind::Choice:
        return AddText(table, name, setting.key, request.*setting.text, failure);
    case SettingKind::Count:
        table.insert_or_assign(setting.key, request.*setting.count);
        return true;
    case SettingKind::OptionalCount:
        // A number as a number; anything else as the text it is, which
        // reading the job refuses as the checks do.
        if (const std::optional<std::int64_t> number = ParseNumberFrom(request.*setting.text)) {
            table.insert_or_assign(setting.key, *number);
            return true;
        }
        return AddText(table, name, setting.key, request.*setting.text, failure);
    case SettingKind::Flag:
        table.insert_or_assign(setting.key, request.*setting.flag);
        return true;
    }
    return true;
}

// Every setting of the side's mode, defaults included, so that a job
// reads the same whatever the defaults of a later Plaitwork.
bool AddSide(toml::table& root, const char* sideName, const SideRequest& side,
             const std::string& folder, std::string& failure)
{
    toml::table table;
    const std::string name = std::string(sideName) + ".";
    for (const SideSetting& setting : SideSettings()) {
        if (BelongsTo(setting.mode, side.fromFile)
            && (setting.writtenAtDefault || !HoldsDefault(setting, side))
            && !AddSetting(table, name, setting, side, folder, failure))
            return false;
    }
    root.insert_or_assign(sideName, std::move(table));
    return true;
}

// The text with each C1 control character (U+0080 to U+009F, C2 80 to C2
// 9F), which toml++ writes raw, as an escape: "\u009B".  The formatter
// writes every string in double quotes, the only place where non-ASCII
// bytes stand, so each escape lands inside one and reads back as the same
// character.  A terminal that shows the job (cat, less -r) takes them for
// controls, as it takes an escape.
std::string WithC1Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t length = Utf8CharacterLength(text, i);
        if (length == 2 && IsControlCharacter(text, i, length)) {
            AppendEscape(out, static_cast<unsigned char>(text[++i]));
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

JobWriteResult FormatJob(const MergeRequest& request, const std::string& folder, std::string& text)
{
    toml::table root;
    root.insert_or_assign("format", kJobFormatVersion);
    std::string failure;
    bool added = true;
    // A setting of the whole merge other than the output is written only
    // when it is on: a job that does not use a setting added to the format
    // later stays readable by a Plaitwork from before it.
    for (const MergeSetting& setting : MergeSettings()) {
        const bool wanted =
            setting.kind == SettingKind::FileName || !HoldsDefault(setting, request);
        if (wanted && UsedBy(setting, request))
            added = added && AddSetting(root, "", setting, request, folder, failure);
    }
    for (const MergeSide side : kBothSides)
        added = added && AddSide(root, SideName(side), SideOf(request, side), folder, failure);
    if (!added)
        return {false, failure};
    std::ostringstream out;
    // Every text in double quotes with escapes: one spelling for every
    // value, and a tab or line end in a header stays visible.
    const toml::format_flags flags =
        toml::toml_formatter::default_flags
        & ~(toml::format_flags::allow_literal_strings | toml::format_flags::allow_multi_line_strings
            | toml::format_flags::allow_real_tabs_in_strings);
    out << kFirstLine << toml::toml_formatter(root, flags) << '\n';
    text = WithC1Escaped(out.str());
    return {true, std::string()};
}

JobWriteResult WriteJobFile(const std::string& path, const std::string& shownName,
                            const MergeRequest& request)
{
    std::string text;
    JobWriteResult result = FormatJob(request, FolderOf(path), text);
    if (!result.ok) {
        // TRANSLATORS: %s says why, in one or more sentences that end with
        // their full stops.
        const std::string pattern = Tr("Couldn't save the job: %s");
        result.message = QuotedName(shownName) + ": " + FormatText(pattern, {result.message}) + "  "
                         + Tr("Nothing was written.");
        return result;
    }
    const WholeFileResult written = WriteFileWhole(path, text);
    if (written.error != 0) {
        result.ok = false;
        std::string what;
        if (written.notRegular) {
            what = Tr("Couldn't save the job: it is not a regular file.");
        } else {
            // TRANSLATORS: %s is the system's reason, such as "No space left on device".
            what = FormatText(Tr("Couldn't save the job: %s."), {std::strerror(written.error)});
        }
        result.message =
            QuotedName(shownName) + ": " + what + "  "
            + (written.incomplete ? Tr("The job file is incomplete.") : Tr("Nothing was written."));
    }
    return result;
}
