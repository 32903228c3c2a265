#include "cli/cli_options.h"

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/job_options.h"
#include "job/merge_settings.h"
#include "merge/merge_checks.h"
#include "merge/quoted_name.h"

#ifndef PLAITWORK_VERSION
#define PLAITWORK_VERSION "unknown"
#endif

namespace {

const char kProgram[] = "plaitwork-cli";

// What the command line gave for one setting of a side.  Counts are kept
// as text so that their syntax can be judged before ParseCount reads them.
struct GivenValue {
    std::string text;
    bool flag = false;
    CLI::Option* option = nullptr;
};

// The options of one side, one for each row of SideSettings(), in order.
struct SideOptions {
    std::vector<GivenValue> values;
    CLI::Option* file = nullptr;  // the option that puts the side in file mode
};

// Shows each option with its value name alone; the help texts say which
// options go together.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override
    {
        if (option->get_type_size() == 0 || option->get_type_name().empty())
            return std::string();
        return " " + option->get_type_name();
    }
};

const CLI::Validator& WholeNumber()
{
    static const CLI::Validator validator(
        [](std::string& text) -> std::string {
            if (IsWholeNumber(text))
                return std::string();
            return "'" + text + "' is not a whole number";
        },
        std::string(), "WHOLE");
    return validator;
}

const char* ValueName(SettingKind kind)
{
    switch (kind) {
    case SettingKind::FileName:
        return "PATH";
    case SettingKind::Text:
        return "TEXT";
    case SettingKind::Count:
        return "N";
    case SettingKind::Flag:
        break;
    }
    return "";
}

// Registers the options of one side (`side` is "left" or "right"), one for
// each setting.  A file-mode setting needs the side's file option, a
// header-and-footer one excludes it.
void AddSideOptions(CLI::App& app, const std::string& side, const std::string& group,
                    SideOptions& o)
{
    const std::vector<SideSetting>& settings = SideSettings();
    // Sized once: CLI11 keeps the addresses of the values.
    o.values.resize(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const SideSetting& setting = settings[i];
        GivenValue& value = o.values[i];
        const std::string name = OptionName(setting, side);
        const std::string help = OptionHelp(setting, side);
        if (setting.kind == SettingKind::Flag) {
            value.option = app.add_flag(name, value.flag, help);
        } else {
            value.option = app.add_option(name, value.text, help)->type_name(ValueName(setting.kind));
            if (setting.kind == SettingKind::Count)
                value.option->check(WholeNumber());
        }
        value.option->group(group);
        if (setting.ChoosesFileMode())
            o.file = value.option;
        else if (setting.mode == SettingMode::File)
            value.option->needs(o.file);
        else
            value.option->excludes(o.file);
    }
}

// The given options of a side, in the form ApplyToJobSide and BuildSide
// take: each one's text, a flag's as "1", unset when not given.
GivenSideOptions GivenOptionsOf(const SideOptions& o)
{
    GivenSideOptions given;
    for (const GivenValue& value : o.values) {
        if (value.option->count() == 0)
            given.emplace_back();
        else
            given.emplace_back(value.option->get_expected_max() == 0 ? "1" : value.text);
    }
    return given;
}

// Fills one side of the request from the modes the options chose: a side
// is in file mode exactly when its --...-file option was given.
SideRequest BuildSide(const SideOptions& o)
{
    SideRequest side;
    side.fromFile = o.file->count() > 0;
    const GivenSideOptions given = GivenOptionsOf(o);
    for (std::size_t i = 0; i < given.size(); ++i) {
        const SideSetting& setting = SideSettings()[i];
        if (given[i] && BelongsTo(setting.mode, side.fromFile))
            SetFromText(setting, *given[i], side);
    }
    return side;
}

// With --job, a file-mode option may go without --left-file: the job's
// side may read a file.  ApplyToJobSide then judges it.
void LetFileOptionsGoWithAJob(SideOptions& o)
{
    for (std::size_t i = 0; i < o.values.size(); ++i) {
        const SideSetting& setting = SideSettings()[i];
        if (setting.mode == SettingMode::File && !setting.ChoosesFileMode())
            o.values[i].option->remove_needs(o.file);
    }
}

CliCommand UsageError(std::ostream& err, const std::string& what)
{
    ReportUsageError(err, what);
    CliCommand command;
    command.exitStatus = kExitUsage;
    return command;
}

const char kDescription[] =
    "Builds one text file out of two sides, Left and Right. Each side either reads\n"
    "lines from a file (--left-file, --right-file) or supplies a header and a footer.\n"
    "With two files, blocks of left lines alternate with blocks of right lines, and\n"
    "the merge stops at the end of the shorter file (with --pad-shorter, at the end\n"
    "of the longer one); with one file, each of its blocks is wrapped in the other\n"
    "side's header and footer.";

const char kFooter[] =
    "A file name of - means standard input (for one side at most) or standard output.\n"
    "Counts are whole numbers with an optional sign.\n"
    "\n"
    "Exit status: 0 merged; 1 a file could not be opened, read or written;\n"
    "2 a usage error or a request that fails its checks.";

// True for an option that takes no value: a flag.  CLI11 tells a flag by
// the number of values it expects (add_flag sets expected(0)), not by the
// size of its type.
bool IsFlag(const CLI::Option& option)
{
    return option.get_expected_max() == 0;
}

// What the parser is given, and whether --job is among the options.
struct PrePassed {
    std::vector<std::string> args;
    std::string error;  // a usage error found here, else empty
    bool job = false;
};

// CLI11 2.1, the version Debian 12 ships, has two defects that the parse
// must not meet: it reads "--name=" (an empty value) as "--name" and takes
// the next argument as the value, and it accepts "--flag=value" for a flag.
// So "--name=" is handed on as "--name" and "", and a flag given "=" is
// refused here, naming it ("-q=" too).  Everything else goes to the parser
// as it is.  The pass also notes whether --job is given, so that the counts
// may go without a file (LetFileOptionsGoWithAJob) in the one parse; to tell an
// option from the value of the one before it, it skips the values.
PrePassed AroundCli11Defects(const CLI::App& app, int argc, const char* const* argv)
{
    PrePassed result;
    std::vector<std::string>& args = result.args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        const bool longOption = arg.size() > 2 && arg.compare(0, 2, "--") == 0;
        const bool shortOptions = !longOption && arg.size() > 1 && arg[0] == '-';
        bool valueFollows = false;
        if (longOption) {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const CLI::Option* option = app.get_option_no_throw(name);
            if (option != nullptr) {
                result.job = result.job || name == "--job";
                if (IsFlag(*option) && equals != std::string::npos) {
                    result.error = name + " takes no value";
                    return result;
                }
                if (equals == arg.size() - 1) {
                    args.push_back(name);
                    args.emplace_back();
                    continue;
                }
                valueFollows = !IsFlag(*option) && equals == std::string::npos;
            }
        } else if (shortOptions) {
            // A cluster: flags, then at most one option that takes the
            // rest of the cluster, or the next argument when it ends it.
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const std::string name = std::string("-") + arg[k];
                const CLI::Option* option = app.get_option_no_throw(name);
                if (option == nullptr)
                    break;
                if (!IsFlag(*option)) {
                    valueFollows = k + 1 == arg.size();
                    break;
                }
                if (k + 1 < arg.size() && arg[k + 1] == '=') {
                    result.error = name + " takes no value";
                    return result;
                }
            }
        }
        args.push_back(arg);
        if (valueFollows && i + 1 < argc)
            args.emplace_back(argv[++i]);
    }
    return result;
}

}  // namespace

void ReportUsageError(std::ostream& err, const std::string& what)
{
    // The parser's messages quote arguments as they are; one that holds a
    // control character gets the whole message quoted, so that it cannot
    // fake a line of its own or reach the terminal as an escape.
    err << kProgram << ": " << QuotedName(what) << "\n"
        << "Run with --help for more information.\n";
}

bool IsWholeNumber(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

CliCommand ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app(kDescription, kProgram);
    app.footer(kFooter);
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(30);
    app.set_version_flag("--version", std::string(kProgram) + " " + PLAITWORK_VERSION);

    SideOptions sides[2];
    AddSideOptions(app, kSideNames[0], "Left side", sides[0]);
    AddSideOptions(app, kSideNames[1], "Right side", sides[1]);
    std::vector<GivenValue> merge(MergeSettings().size());
    for (std::size_t i = 0; i < merge.size(); ++i) {
        const MergeSetting& setting = MergeSettings()[i];
        std::string names = OptionName(setting);
        if (setting.shortOption != nullptr)
            names = std::string(setting.shortOption) + "," + names;
        merge[i].option =
            setting.kind == SettingKind::Flag
                ? app.add_flag(names, merge[i].flag, setting.help)
                : app.add_option(names, merge[i].text, setting.help)->type_name(ValueName(setting.kind));
    }
    bool quiet = false;
    bool progress = false;
    app.add_flag("-q,--quiet", quiet, "Do not report the number of lines written");
    app.add_flag("--progress", progress,
                 "Show percent done, bytes read, rate and time left on standard error");
    std::string jobFileName, saveJobFileName;
    CLI::Option* job =
        app.add_option("--job", jobFileName,
                       "Run the job saved in FILE; the other options change its values")
            ->type_name("FILE")
            ->group("Jobs");
    app.add_option("--save-job", saveJobFileName,
                   "Save the merge the other options give as a job in FILE; merge nothing")
        ->type_name("FILE")
        ->group("Jobs");

    const PrePassed args = AroundCli11Defects(app, argc, argv);
    if (!args.error.empty())
        return UsageError(err, args.error);
    std::vector<const char*> given = {argc > 0 ? argv[0] : kProgram};
    for (const std::string& arg : args.args)
        given.push_back(arg.c_str());
    if (args.job) {
        for (SideOptions& side : sides)
            LetFileOptionsGoWithAJob(side);
    }

    CliCommand printed;
    try {
        app.parse(static_cast<int>(given.size()), given.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version end the parse the same way as an error,
        // with the exit code for success; CLI11 prints their text.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(e, out, err);
            printed.printed =
                dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr ? "version" : "help text";
            return printed;
        }
        return UsageError(err, e.what());
    }

    CliCommand command;
    if (job->count() > 0) {
        command.exitStatus = LoadJobForCommandLine(jobFileName, command.request, err);
        if (command.exitStatus != kExitMerged)
            return command;
        for (int side = 0; side < 2; ++side) {
            const std::string problem = ApplyToJobSide(
                kSideNames[side], GivenOptionsOf(sides[side]), SideOf(command.request, side));
            if (!problem.empty())
                return UsageError(err, problem);
        }
    } else {
        for (int side = 0; side < 2; ++side)
            SideOf(command.request, side) = BuildSide(sides[side]);
    }
    // The whole merge's options replace a job's values, as they are given;
    // one the merge's shape has no use for is a mistake.
    for (std::size_t i = 0; i < merge.size(); ++i) {
        const MergeSetting& setting = MergeSettings()[i];
        if (merge[i].option->count() == 0)
            continue;
        if (!UsedBy(setting, command.request))
            return UsageError(err, OptionName(setting) + " needs --left-file and --right-file"
                                       + (job->count() > 0 ? " or a job whose two sides read files"
                                                           : ""));
        SetFromText(setting, merge[i].flag ? "1" : merge[i].text, command.request);
    }
    command.saveJobFile = saveJobFileName;
    command.quiet = quiet;
    command.progress = progress;

    const auto isDash = [](const SideRequest& side) {
        return side.fromFile && side.fileName == "-";
    };
    command.streams.leftIsStdin = isDash(command.request.left);
    command.streams.rightIsStdin = isDash(command.request.right);
    command.streams.outputIsStdout = command.request.outputFileName == "-";
    if (command.streams.leftIsStdin && command.streams.rightIsStdin)
        return UsageError(err, "--left-file and --right-file cannot both be - (standard input)");

    command.runMerge = true;
    return command;
}
