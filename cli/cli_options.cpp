#include "cli/cli_options.h"

#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/job_options.h"
#include "merge/merge_checks.h"
#include "merge/quoted_name.h"

#ifndef PLAITWORK_VERSION
#define PLAITWORK_VERSION "unknown"
#endif

namespace {

const char kProgram[] = "plaitwork-cli";

// The options of one side, as the command line gives them.  Counts are kept
// as text so that their syntax can be judged before ParseCount reads them.
struct SideOptions {
    std::string fileName;
    std::string includeText;
    std::string skipText;
    std::string headerSkipText;
    bool stripNewlines = false;
    std::string headerText;
    bool headerNewline = false;
    std::string footerText;
    bool footerNewline = false;

    CLI::Option* file = nullptr;
    CLI::Option* include = nullptr;
    CLI::Option* skip = nullptr;
    CLI::Option* headerSkip = nullptr;
    CLI::Option* stripNewlinesFlag = nullptr;
    CLI::Option* header = nullptr;
    CLI::Option* footer = nullptr;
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

// Registers the options of one side.  `side` is "left" or "right", `other`
// the side whose file a header/footer pair of this side wraps.
void AddSideOptions(CLI::App& app, const std::string& side, const std::string& other,
                    const std::string& group, SideOptions& o)
{
    const std::string prefix = "--" + side + "-";

    o.file = app.add_option(prefix + "file", o.fileName,
                            "Read the " + side + " lines from PATH (- for standard input)")
                 ->type_name("PATH")
                 ->group(group);

    const auto count = [&](const std::string& name, std::string& text, const std::string& help) {
        return app.add_option(prefix + name, text, help)
            ->type_name("N")
            ->check(WholeNumber())
            ->needs(o.file)
            ->group(group);
    };
    o.include = count("include", o.includeText,
                      "With " + prefix + "file: lines copied per block (default 1; not 0)");
    o.skip = count("skip", o.skipText,
                   "With " + prefix + "file: lines skipped after each block (default 0)");
    o.headerSkip = count("header-skip", o.headerSkipText,
                         "With " + prefix + "file: leading lines skipped once (default 0)");
    o.stripNewlinesFlag =
        app.add_flag(prefix + "strip-newlines", o.stripNewlines,
                     "With " + prefix + "file: copy lines without their line ends")
            ->needs(o.file)
            ->group(group);

    // The header/footer pair: text around each block of the other side's
    // file, each with its own line end.
    const auto textAround = [&](const std::string& name, std::string& value, bool& newline,
                                const std::string& where) {
        CLI::Option* text = app.add_option(prefix + name, value,
                                           "Without " + prefix + "file: text " + where
                                               + " each block of the " + other + " file")
                                ->type_name("TEXT")
                                ->excludes(o.file)
                                ->group(group);
        app.add_flag(prefix + name + "-newline", newline,
                     "Without " + prefix + "file: a line end after the " + name)
            ->excludes(o.file)
            ->group(group);
        return text;
    };
    o.header = textAround("header", o.headerText, o.headerNewline, "before");
    o.footer = textAround("footer", o.footerText, o.footerNewline, "after");
}

int CountOr(const CLI::Option* option, const std::string& text, int fallback)
{
    return option->count() > 0 ? ParseCount(text) : fallback;
}

// Fills one side of the request from the modes the options chose: a side
// is in file mode exactly when its --...-file option was given.
SideRequest BuildSide(const SideOptions& o)
{
    SideRequest side;
    side.fromFile = o.file->count() > 0;
    if (side.fromFile) {
        side.fileName = o.fileName;
        side.includeCount = CountOr(o.include, o.includeText, side.includeCount);
        side.skipCount = CountOr(o.skip, o.skipText, side.skipCount);
        side.headerSkipCount = CountOr(o.headerSkip, o.headerSkipText, side.headerSkipCount);
        side.stripNewlines = o.stripNewlines;
    } else {
        side.headerText = o.headerText;
        side.headerNewline = o.headerNewline;
        side.footerText = o.footerText;
        side.footerNewline = o.footerNewline;
    }
    return side;
}

// The options of a side the command line gave, to lay over a job's side.
GivenSideOptions GivenOptionsOf(const SideOptions& o)
{
    GivenSideOptions given;
    const auto text = [](const CLI::Option* option, const std::string& value) {
        return option->count() > 0 ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto count = [](const CLI::Option* option, const std::string& value) {
        return option->count() > 0 ? std::optional<int>(ParseCount(value)) : std::nullopt;
    };
    given.file = text(o.file, o.fileName);
    given.include = count(o.include, o.includeText);
    given.skip = count(o.skip, o.skipText);
    given.headerSkip = count(o.headerSkip, o.headerSkipText);
    given.stripNewlines = o.stripNewlines;
    given.header = text(o.header, o.headerText);
    given.headerNewline = o.headerNewline;
    given.footer = text(o.footer, o.footerText);
    given.footerNewline = o.footerNewline;
    return given;
}

// With --job, a count may go without --left-file: the job's side may read
// a file.  ApplyToJobSide then judges it.
void LetCountsGoWithAJob(SideOptions& o)
{
    for (CLI::Option* option : {o.include, o.skip, o.headerSkip, o.stripNewlinesFlag})
        option->remove_needs(o.file);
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
    "With two files, blocks of left lines alternate with blocks of right lines; with\n"
    "one file, each of its blocks is wrapped in the other side's header and footer.";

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
// may go without a file (LetCountsGoWithAJob) in the one parse; to tell an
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

    SideOptions left, right;
    std::string outputFileName;
    bool quiet = false;
    bool progress = false;
    AddSideOptions(app, "left", "right", "Left side", left);
    AddSideOptions(app, "right", "left", "Right side", right);
    CLI::Option* output = app.add_option("-o,--output", outputFileName,
                                         "Write the merged text to PATH (- for standard output)")
                              ->type_name("PATH");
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
        LetCountsGoWithAJob(left);
        LetCountsGoWithAJob(right);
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
        for (const auto& [name, options, side] :
             {std::tuple{"left", &left, &command.request.left},
              std::tuple{"right", &right, &command.request.right}}) {
            const std::string problem = ApplyToJobSide(name, GivenOptionsOf(*options), *side);
            if (!problem.empty())
                return UsageError(err, problem);
        }
        if (output->count() > 0)
            command.request.outputFileName = outputFileName;
    } else {
        command.request.left = BuildSide(left);
        command.request.right = BuildSide(right);
        command.request.outputFileName = output->count() > 0 ? outputFileName : std::string();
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
