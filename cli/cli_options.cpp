#include "cli/cli_options.h"

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/job_options.h"
#include "job/merge_settings.h"
#include "merge/merge_checks.h"
#include "text/quoted_name.h"
#include "text/translation.h"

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
// options go together.  CLI11's own words in the help (its labels) are
// looked up in the catalogue.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter()
    {
        // Every label CLI::Formatter asks for.  This program's --help shows
        // "Usage" and "OPTIONS" only: the others belong to positional
        // arguments, subcommands, and CLI11's own make_option_opts, which
        // this class replaces; they are set all the same, so that none
        // comes out English should the command line gain one.
        // TRANSLATORS: plaitwork-cli --help, the start of the line
        // "Usage: plaitwork-cli [OPTIONS]".
        label("Usage", Tr("Usage"));
        // TRANSLATORS: plaitwork-cli --help, in "Usage: plaitwork-cli
        // [OPTIONS]": stands for any of the options listed below it.
        label("OPTIONS", Tr("OPTIONS"));
        // TRANSLATORS: plaitwork-cli --help, the heading of the arguments
        // that are not options.
        label("Positionals", Tr("Positionals"));
        // TRANSLATORS: plaitwork-cli --help, in the usage line: stands for
        // a command given after the program's name.
        label("SUBCOMMAND", Tr("SUBCOMMAND"));
        // TRANSLATORS: plaitwork-cli --help, in the usage line: stands for
        // one or more commands given after the program's name.
        label("SUBCOMMANDS", Tr("SUBCOMMANDS"));
        // TRANSLATORS: plaitwork-cli --help, after an option that must be given.
        label("REQUIRED", Tr("REQUIRED"));
        // TRANSLATORS: plaitwork-cli --help, before the environment
        // variable that can give an option's value.
        label("Env", Tr("Env"));
        // TRANSLATORS: plaitwork-cli --help, before the options that an
        // option cannot be given without.
        label("Needs", Tr("Needs"));
        // TRANSLATORS: plaitwork-cli --help, before the options that an
        // option cannot be given with.
        label("Excludes", Tr("Excludes"));
    }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        if (option->get_type_size() == 0 || option->get_type_name().empty())
            return std::string();
        return " " + option->get_type_name();
    }
};

// The count that failed WholeNumber: CLI11 stops the parse at the first
// one, so there is one at most.
struct BadCount {
    const CLI::Option* option = nullptr;
    std::string text;
};

// Refuses a value that is not a whole number, and notes which option it
// was given to, so that the message can be made in the user's language
// (CLI11 only passes on the text returned here, in English).
CLI::Validator WholeNumber(const CLI::Option* option, BadCount& bad)
{
    return CLI::Validator(
        [option, &bad](std::string& text) -> std::string {
            if (IsWholeNumber(text))
                return std::string();
            bad.option = option;
            bad.text = text;
            return "'" + text + "' is not a whole number";
        },
        std::string(), "WHOLE");
}

// The options' column is 30 wide: "  --line-ends " leaves 16.
constexpr std::size_t kLongestChoiceNames = 16;

const char* ValueName(SettingKind kind)
{
    switch (kind) {
    case SettingKind::FileName:
        return "PATH";
    case SettingKind::Text:
        return "TEXT";
    case SettingKind::Count:
    case SettingKind::OptionalCount:
        return "N";
    case SettingKind::Choice:
        return "VALUE";
    case SettingKind::Flag:
        break;
    }
    return "";
}

// The value's name in --help: a choice's values ("lf|crlf") when they are
// short enough to leave the option's text on its line, else the kind's
// name (the text then lists the values).
template <class Request>
std::string ValueName(const SettingRow<Request>& setting)
{
    if (setting.kind != SettingKind::Choice || setting.choices.empty())
        return ValueName(setting.kind);
    std::string names;
    for (const std::string& choice : setting.choices)
        names += (names.empty() ? "" : "|") + choice;
    return names.size() <= kLongestChoiceNames ? names : ValueName(setting.kind);
}

// The heading of a side's options in --help, whole for each side.
constexpr PerSide<const char*> kSideHeadings = {
    // TRANSLATORS: plaitwork-cli --help, the heading of the left side's options.
    N_("Left side"),
    // TRANSLATORS: plaitwork-cli --help, the heading of the right side's options.
    N_("Right side"),
};

// Registers the options of one side, one for each setting, under the
// side's heading.  A file-mode setting needs the side's file option, a
// header-and-footer one excludes it.  A bad count is noted in `bad`.
void AddSideOptions(CLI::App& app, MergeSide atSide, SideOptions& o, BadCount& bad)
{
    const std::string side = SideName(atSide);
    const std::string group = Tr(kSideHeadings[atSide]);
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
            value.option = app.add_option(name, value.text, help)->type_name(ValueName(setting));
            if (setting.kind == SettingKind::Count)
                value.option->check(WholeNumber(value.option, bad));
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

// The usage error of a setting of the two-file merge (`option`) given for
// a merge of another shape.
std::string NeedsTwoFiles(const std::string& option, bool withJob)
{
    // TRANSLATORS: %s is an option that only a merge of two files uses,
    // such as --pad-shorter.  Keep the other option names as they are.
    return FormatText(withJob ? Tr("%s needs --left-file and --right-file or a job whose two "
                                   "sides read files")
                              // TRANSLATORS: %s is an option that only a merge of two
                              // files uses, such as --pad-shorter.
                              : Tr("%s needs --left-file and --right-file"),
                      {option});
}

CliCommand UsageError(std::ostream& err, const std::string& what)
{
    ReportUsageError(err, what);
    CliCommand command;
    command.exitStatus = kExitUsage;
    return command;
}

const char kDescription[] =
    // TRANSLATORS: plaitwork-cli --help, the text above the options.  Keep
    // the option names as they are, and the lines shorter than 80 characters.
    N_("Builds one text file out of two sides, Left and Right. Each side either reads\n"
       "lines from a file (--left-file, --right-file) or supplies a header and a footer.\n"
       "With two files, blocks of left lines alternate with blocks of right lines, and\n"
       "the merge stops at the end of the shorter file (with --pad-shorter, at the end\n"
       "of the longer one); with one file, each of its blocks is wrapped in the other\n"
       "side's header and footer.");

// The text below the options: two paragraphs.
std::string Footer()
{
    std::string footer =
        // TRANSLATORS: plaitwork-cli --help, below the options.  Keep "-" as
        // it is, and the lines shorter than 80 characters.
        Tr("A file name of - means standard input (for one side at most) or standard output.\n"
           "Counts are whole numbers with an optional sign.");
    footer += "\n\n";
    footer +=
        // TRANSLATORS: plaitwork-cli --help, the last paragraph.  The numbers
        // are the program's exit statuses.  Keep the lines shorter than 80
        // characters.
        Tr("Exit status: 0 merged; 1 a file could not be opened, read or written;\n"
           "2 a usage error or a request that fails its checks.");
    return footer;
}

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
    // The option that ends the arguments without the value it takes.
    const CLI::Option* valueMissing = nullptr;
};

std::string TakesNoValue(const std::string& option)
{
    // TRANSLATORS: %s is the name of an option that is a switch, such as
    // --quiet, given a value with "=".
    return FormatText(Tr("%s takes no value"), {option});
}

// CLI11 2.1, the version Debian 12 ships, has two defects that the parse
// must not meet: it reads "--name=" (an empty value) as "--name" and takes
// the next argument as the value, and it accepts "--flag=value" for a flag.
// So "--name=" is handed on as "--name" and "", and a flag given "=" is
// refused here, naming it ("-q=" too).  Everything else goes to the parser
// as it is.  The pass also notes whether --job is given, so that the counts
// may go without a file (LetFileOptionsGoWithAJob) in the one parse; to tell an
// option from the value of the one before it, it skips the values.  An
// option left without its value at the end is noted for the message.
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
        const CLI::Option* takesNext = nullptr;  // an option whose value is the next argument
        if (longOption) {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const CLI::Option* option = app.get_option_no_throw(name);
            if (option != nullptr) {
                result.job = result.job || name == "--job";
                if (IsFlag(*option) && equals != std::string::npos) {
                    result.error = TakesNoValue(name);
                    return result;
                }
                if (equals == arg.size() - 1) {
                    args.push_back(name);
                    args.emplace_back();
                    continue;
                }
                if (!IsFlag(*option) && equals == std::string::npos)
                    takesNext = option;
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
                    if (k + 1 == arg.size())
                        takesNext = option;
                    break;
                }
                if (k + 1 < arg.size() && arg[k + 1] == '=') {
                    result.error = TakesNoValue(name);
                    return result;
                }
            }
        }
        args.push_back(arg);
        if (takesNext != nullptr) {
            if (i + 1 < argc)
                args.emplace_back(argv[++i]);
            else
                result.valueMissing = takesNext;
        }
    }
    return result;
}

// CLI11 throws RequiresError or ExcludesError for the first option, in the
// order they were added, that is given without an option it needs (checked
// first) or with one it excludes.  The same walk over the options' counts
// names the two options.
std::string NeedsOrExcludesMessage(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0)
            continue;
        for (const CLI::Option* needed : option->get_needs()) {
            if (needed->count() == 0) {
                // TRANSLATORS: both %s are options: the first one given,
                // the second one it cannot go without.
                return FormatText(Tr("%s requires %s"), {option->get_name(), needed->get_name()});
            }
        }
        for (const CLI::Option* excluded : option->get_excludes()) {
            if (excluded->count() != 0) {
                // TRANSLATORS: both %s are options given together that
                // cannot go together.
                return FormatText(Tr("%s excludes %s"), {option->get_name(), excluded->get_name()});
            }
        }
    }
    return std::string();
}

// An option given more often than it takes values: CLI11 finds it by
// turning each option's values into one, in the order they were added.
std::string GivenTooOftenMessage(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw
            && option->get_items_expected_max() == 1 && option->count() > 1) {
            const std::string pattern =
                // TRANSLATORS: %1$s is an option that takes one value, %2$s
                // how many times it was given (2 or more).
                TrPlural("%1$s: At Most 1 required but received %2$s",
                         "%1$s: At Most 1 required but received %2$s", option->count());
            return FormatText(pattern, {option->get_name(), std::to_string(option->count())});
        }
    }
    return std::string();
}

// The message of a usage error CLI11 found.  CLI11's messages are English
// and its errors carry no more than the message, so each one is made again
// here, in the same words, from what the parse left behind: the arguments
// it did not take, the options' counts, the count that failed its check,
// the option that ended the arguments.  Where that does not tell what went
// wrong, the message stays CLI11's.
std::string ParseErrorMessage(const CLI::ParseError& error, const CLI::App& app,
                              const PrePassed& args, const BadCount& badCount)
{
    std::string message;
    switch (static_cast<CLI::ExitCodes>(error.get_exit_code())) {
    case CLI::ExitCodes::ExtrasError: {
        const std::vector<std::string> extras = app.remaining();
        if (extras.empty())
            break;
        // CLI11 lists them last first.
        std::string list;
        for (auto extra = extras.rbegin(); extra != extras.rend(); ++extra)
            list += (list.empty() ? "" : " ") + *extra;
        const std::string pattern =
            // TRANSLATORS: %s is the arguments that were left over,
            // separated by spaces.
            TrPlural("The following argument was not expected: %s",
                     "The following arguments were not expected: %s", extras.size());
        message = FormatText(pattern, {list});
        break;
    }
    case CLI::ExitCodes::ValidationError:
        if (badCount.option != nullptr) {
            // TRANSLATORS: %1$s is an option that takes a count, %2$s the
            // text it was given.
            message = FormatText(Tr("%1$s: '%2$s' is not a whole number"),
                                 {badCount.option->get_name(), badCount.text});
        }
        break;
    case CLI::ExitCodes::RequiresError:
    case CLI::ExitCodes::ExcludesError:
        message = NeedsOrExcludesMessage(app);
        break;
    case CLI::ExitCodes::ArgumentMismatch:
        if (args.valueMissing != nullptr) {
            const CLI::Option& option = *args.valueMissing;
            // TRANSLATORS: %1$s is an option given last without its value,
            // %2$s the name of that value as --help shows it (PATH, TEXT, N
            // or FILE; keep it as it is).
            message = FormatText(Tr("%1$s: 1 required %2$s missing"),
                                 {option.get_name(), option.get_type_name()});
        } else {
            message = GivenTooOftenMessage(app);
        }
        break;
    default:
        break;
    }
    return message.empty() ? error.what() : message;
}

}  // namespace

void ReportUsageError(std::ostream& err, const std::string& what)
{
    // The parser's messages quote arguments as they are; one that holds a
    // control character gets the whole message quoted, so that it cannot
    // fake a line of its own or reach the terminal as an escape.
    err << kProgram << ": " << QuotedName(what) << "\n"
        << Tr("Run with --help for more information.") << "\n";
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
    CLI::App app(Tr(kDescription), kProgram);
    app.footer(Footer());
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(30);
    // CLI11's group of the options given none, and its --help and
    // --version, made again with the texts looked up (the group first, as
    // --help takes it when it is made; it stays the first option).
    // TRANSLATORS: plaitwork-cli --help, the heading of the options that
    // belong to neither side (--output, --quiet, --help ...).
    app.option_defaults()->group(Tr("Options"));
    // TRANSLATORS: plaitwork-cli --help, the text of --help.
    app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
    app.set_version_flag("--version", std::string(kProgram) + " " + PLAITWORK_VERSION,
                         // TRANSLATORS: plaitwork-cli --help, the text of --version.
                         Tr("Display program version information and exit"));

    BadCount badCount;
    PerSide<SideOptions> sides;
    for (const MergeSide side : kBothSides)
        AddSideOptions(app, side, sides[side], badCount);
    std::vector<GivenValue> merge(MergeSettings().size());
    for (std::size_t i = 0; i < merge.size(); ++i) {
        const MergeSetting& setting = MergeSettings()[i];
        std::string names = OptionName(setting);
        if (setting.shortOption != nullptr)
            names = std::string(setting.shortOption) + "," + names;
        merge[i].option = setting.kind == SettingKind::Flag
                              ? app.add_flag(names, merge[i].flag, OptionHelp(setting))
                              : app.add_option(names, merge[i].text, OptionHelp(setting))
                                    ->type_name(ValueName(setting));
        if (setting.kind == SettingKind::OptionalCount)
            merge[i].option->check(WholeNumber(merge[i].option, badCount));
    }
    bool quiet = false;
    bool progress = false;
    // TRANSLATORS: plaitwork-cli --help, the text of --quiet.
    app.add_flag("-q,--quiet", quiet, Tr("Do not report the number of lines written"));
    app.add_flag("--progress", progress,
                 // TRANSLATORS: plaitwork-cli --help, the text of --progress.
                 Tr("Show percent done, bytes read, rate and time left on standard error"));
    std::string jobFileName, saveJobFileName;
    // TRANSLATORS: plaitwork-cli --help, the heading of --job and --save-job.
    const std::string jobs = Tr("Jobs");
    CLI::Option* job =
        app.add_option("--job", jobFileName,
                       // TRANSLATORS: plaitwork-cli --help.  Keep FILE as it is.
                       Tr("Run the job saved in FILE; the other options change its values"))
            ->type_name("FILE")
            ->group(jobs);
    app.add_option("--save-job", saveJobFileName,
                   // TRANSLATORS: plaitwork-cli --help.  Keep FILE as it is.
                   Tr("Save the merge the other options give as a job in FILE; merge nothing"))
        ->type_name("FILE")
        ->group(jobs);

    const PrePassed args = AroundCli11Defects(app, argc, argv);
    if (!args.error.empty())
        return UsageError(err, args.error);
    std::vector<const char*> given = {argc > 0 ? argv[0] : kProgram};
    for (const std::string& arg : args.args)
        given.push_back(arg.c_str());
    if (args.job) {
        for (const MergeSide side : kBothSides)
            LetFileOptionsGoWithAJob(sides[side]);
    }

    CliCommand printed;
    try {
        app.parse(static_cast<int>(given.size()), given.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version end the parse the same way as an error,
        // with the exit code for success; CLI11 prints their text.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(e, out, err);
            printed.printed = dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr
                                  ? PrintedText::Version
                                  : PrintedText::HelpText;
            return printed;
        }
        return UsageError(err, ParseErrorMessage(e, app, args, badCount));
    }

    CliCommand command;
    if (job->count() > 0) {
        command.exitStatus = LoadJobForCommandLine(jobFileName, command.request, err);
        if (command.exitStatus != kExitMerged)
            return command;
        for (const MergeSide side : kBothSides) {
            const std::string problem =
                ApplyToJobSide(side, GivenOptionsOf(sides[side]), SideOf(command.request, side));
            if (!problem.empty())
                return UsageError(err, problem);
        }
    } else {
        for (const MergeSide side : kBothSides)
            SideOf(command.request, side) = BuildSide(sides[side]);
    }
    // The whole merge's options replace a job's values, as they are given;
    // one the merge's shape has no use for is a mistake.
    for (std::size_t i = 0; i < merge.size(); ++i) {
        const MergeSetting& setting = MergeSettings()[i];
        if (merge[i].option->count() == 0)
            continue;
        if (!UsedBy(setting, command.request))
            return UsageError(err, NeedsTwoFiles(OptionName(setting), job->count() > 0));
        SetFromText(setting, merge[i].flag ? "1" : merge[i].text, command.request);
    }
    command.saveJobFile = saveJobFileName;
    command.quiet = quiet;
    command.progress = progress;

    const auto isDash = [](const SideRequest& side) {
        return side.fromFile && side.fileName == "-";
    };
    for (const MergeSide side : kBothSides)
        command.streams.isStdin[side] = isDash(SideOf(command.request, side));
    command.streams.outputIsStdout = command.request.outputFileName == "-";
    if (command.streams.isStdin.left && command.streams.isStdin.right)
        return UsageError(err,
                          // TRANSLATORS: keep the option names and "-" as they are.
                          Tr("--left-file and --right-file cannot both be - (standard input)"));

    command.runMerge = true;
    return command;
}
