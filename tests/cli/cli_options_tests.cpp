// The command line as ParseCommandLine reads it: every option that takes a
// value, in every spelling, before and after flags and other options, must
// give exactly its value and leave every other field of the request as the
// rest of the command line set it.
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "merge/merge_checks.h"
#include "tests/cli/marked_texts.h"
#include "tests/named_case.h"

using plaitwork_test::CaseName;
using plaitwork_test::MarkedTexts;
using plaitwork_test::NamedCase;

namespace {

// Both output streams are kept as plain strings next to the command, so a test can compare what
// was printed after the streams themselves are gone.
struct Parsed {
    CliCommand command;
    std::string out;
    std::string err;
};

// Runs ParseCommandLine in this process with captured streams. No shell stands between, so empty
// strings, spaces and brackets arrive exactly as the test wrote them.
Parsed Parse(const std::vector<std::string>& args)
{
    // The first entry stands for the program's own name, so the options under test begin at index
    // 1. The other entries point into the strings of `args`, which must stay unchanged until
    // ParseCommandLine returns. No null pointer closes the array: the count passed along is what
    // marks its end.
    std::vector<const char*> argv = {"plaitwork-cli"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    Parsed parsed;
    parsed.command = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// Writes a command line for failure messages, each argument in its own quotes, so that an empty
// one and one with spaces can be told apart: {"-o", ""} gives '-o' ''.
std::string Shown(const std::vector<std::string>& args)
{
    // An empty `text` means that no argument has been written yet. Even an empty first argument
    // adds two quotes, so the separating space is right from the second argument on.
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "'" : " '") + arg + "'";
    return text;
}

// Every field of a request, one per line, so that a difference names the
// field.
std::string Described(const MergeRequest& r)
{
    std::ostringstream text;
    // Both sides go through the same lines, and only the prefix differs, so a value that lands on
    // the wrong side shows as two differing lines. The brackets around names and texts make an
    // empty value or a space at either end visible.
    const auto side = [&](const char* name, const SideRequest& s) {
        text << name << ".fromFile=" << s.fromFile << "\n"
             << name << ".fileName=[" << s.fileName << "]\n"
             << name << ".includeCount=" << s.includeCount << "\n"
             << name << ".skipCount=" << s.skipCount << "\n"
             << name << ".headerSkipCount=" << s.headerSkipCount << "\n"
             << name << ".stripNewlines=" << s.stripNewlines << "\n"
             << name << ".headerText=[" << s.headerText << "]\n"
             << name << ".headerNewline=" << s.headerNewline << "\n"
             << name << ".footerText=[" << s.footerText << "]\n"
             << name << ".footerNewline=" << s.footerNewline << "\n";
    };
    text << "outputFileName=[" << r.outputFileName << "]\n";
    side("left", r.left);
    side("right", r.right);
    return text.str();
}

using Setter = std::function<void(MergeRequest&, const std::string& value)>;

// One option that takes a value, with the rest of a command line that is
// valid with it: `others` are options with values, `flag` a flag that fits.
struct ValueOption {
    // Written with its dashes and without "=". The spelling functions build arguments from it, and
    // the test looks for it in the error text.
    std::string name;  // "--left-file"
    // Names and values alternate, so the length must be even. RequestOfTheRest walks it in steps
    // of two and must know each name used here.
    std::vector<std::string> others;
    // A single argument. "-q" and "--progress" show up in the CliCommand and not in the request,
    // so the test compares those two separately.
    std::string flag;
    bool isCount;  // a count: its value is a whole number, never empty
    // Runs on a request that already holds what the rest of the line sets, so it must touch no
    // field but those of its own option.
    Setter set;    // puts a value where the option puts it
};

// What `others` and `flag` of the rows below set.
void SetLeftFile(MergeRequest& r)
{
    r.left.fromFile = true;
    r.left.fileName = "l.txt";
}

// The name must be the one that the rows give after "--right-file": RequestOfTheRest calls this
// without handing over the value it finds in the row.
void SetRightFile(MergeRequest& r)
{
    r.right.fromFile = true;
    r.right.fileName = "r.txt";
}

// The table of options under test: one row for --output and six for each side, 13 in all. It is
// built on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<ValueOption>& ValueOptions()
{
    static const std::vector<ValueOption> options = [] {
        std::vector<ValueOption> rows;
        rows.push_back({"--output",
                        {"--left-file", "l.txt"},
                        "--left-strip-newlines",
                        false,
                        [](MergeRequest& r, const std::string& v) { r.outputFileName = v; }});
        // Both sides get the same rows from one body. With `left` true, `side` is "--left-" and
        // `otherSide` is "--right-"; the second pass swaps them.
        for (const bool left : {true, false}) {
            const std::string side = left ? "--left-" : "--right-";
            // Picks this row's side out of whichever request a setter is given. The return type is
            // spelled out because a deduced one would be a copy, and the setters would then change
            // a temporary. The setters capture `mine` by value, since they outlive this pass of
            // the loop.
            const auto mine = [left](MergeRequest& r) -> SideRequest& {
                return left ? r.left : r.right;
            };
            // The file option, with the other side's header around it.
            const std::string otherSide = left ? "--right-" : "--left-";
            // This side's own header or footer cannot stand here, because a file excludes them:
            // "--right-file excludes --right-footer" is one of the usage errors below. The other
            // side has no file, so it can take a header.
            rows.push_back({side + "file",
                            {otherSide + "header", "h", "-o", "out.txt"},
                            otherSide + "header-newline",
                            false,
                            [mine](MergeRequest& r, const std::string& v) {
                                // Giving the option is what selects a file, whatever the name: for
                                // "--left-file=" the expected request has fromFile set and an
                                // empty fileName.
                                mine(r).fromFile = true;
                                mine(r).fileName = v;
                            }});
            // The counts, with this side's file.
            const std::vector<std::string> withFile = {side + "file", left ? "l.txt" : "r.txt",
                                                       "-o", "out.txt"};
            // A count is refused without a file on its own side ("--right-skip requires
            // --right-file"), hence `withFile`. The three count rows use different flags, so that
            // flags of the request and flags of the command both get mixed with counts.
            rows.push_back({side + "include", withFile, "-q", true,
                            [mine](MergeRequest& r, const std::string& v) {
                                // The expected number comes from ParseCount and not from a
                                // literal, so the test asks whether the option's text reached its
                                // field whole. It is not reached for an empty value, which the
                                // test handles before it calls the setter.
                                mine(r).includeCount = ParseCount(v);
                            }});
            rows.push_back({side + "skip", withFile, side + "strip-newlines", true,
                            [mine](MergeRequest& r, const std::string& v) {
                                mine(r).skipCount = ParseCount(v);
                            }});
            rows.push_back({side + "header-skip", withFile, "--progress", true,
                            [mine](MergeRequest& r, const std::string& v) {
                                mine(r).headerSkipCount = ParseCount(v);
                            }});
            // The texts, with the other side's file.
            const std::vector<std::string> otherFile = {
                otherSide + "file", left ? "r.txt" : "l.txt", "--output", "out.txt"};
            // A side with a header or footer has no file, so the file goes to the other side. The
            // flag belongs to the text that is not under test, footer-newline for the header and
            // header-newline for the footer, so that a mix-up of the two shows.
            rows.push_back(
                {side + "header", otherFile, side + "footer-newline", false,
                 [mine](MergeRequest& r, const std::string& v) { mine(r).headerText = v; }});
            rows.push_back(
                {side + "footer", otherFile, side + "header-newline", false,
                 [mine](MergeRequest& r, const std::string& v) { mine(r).footerText = v; }});
        }
        return rows;
    }();
    return options;
}

// The request that `others` and `flag` give without the option under test.
MergeRequest RequestOfTheRest(const ValueOption& option)
{
    // Starts from a default request, so each field that the rest of the line does not name is
    // expected to keep its default. That is how a value that leaks into a foreign field is
    // noticed.
    MergeRequest r;
    const std::vector<std::string>& o = option.others;
    // Steps from name to name: for {"--left-file", "l.txt", "-o", "out.txt"} `i` is 0 and then 2.
    // The bound adds to `i` and does not subtract from the unsigned size, which would wrap around
    // for an empty list.
    for (std::size_t i = 0; i + 1 < o.size(); i += 2) {
        // A name without a branch here changes nothing in the expected request. A row that brings
        // a new option into `others` therefore needs a branch too, or its comparison fails.
        if (o[i] == "--left-file")
            SetLeftFile(r);
        else if (o[i] == "--right-file")
            SetRightFile(r);
        else if (o[i] == "-o" || o[i] == "--output")
            r.outputFileName = o[i + 1];
        else if (o[i] == "--left-header")
            r.left.headerText = o[i + 1];
        else if (o[i] == "--right-header")
            r.right.headerText = o[i + 1];
    }
    // "-q" and "--progress" match no branch below on purpose, as they leave the request alone.
    const std::string& f = option.flag;
    if (f == "--left-strip-newlines")
        r.left.stripNewlines = true;
    else if (f == "--right-strip-newlines")
        r.right.stripNewlines = true;
    else if (f == "--left-header-newline")
        r.left.headerNewline = true;
    else if (f == "--right-header-newline")
        r.right.headerNewline = true;
    else if (f == "--left-footer-newline")
        r.left.footerNewline = true;
    else if (f == "--right-footer-newline")
        r.right.footerNewline = true;
    return r;
}

// How the option and its value are written.
struct Spelling : NamedCase<Spelling> {
    // The arguments for an option name and a value.
    std::function<std::vector<std::string>(const std::string& name, const std::string& value)>
        spell;
    // The value given, for a count and for any other option.
    std::string countValue;
    std::string textValue;
};

// One argument holds both. The value may have an equals sign of its own: "--output" with "a=b"
// gives "--output=a=b", where only the first sign ends the name.
std::vector<std::string> EqualsForm(const std::string& name, const std::string& value)
{
    return {name + "=" + value};
}

// Two arguments, also when the value is empty: the empty string still takes a place on the command
// line and must be consumed as the value.
std::vector<std::string> SeparateForm(const std::string& name, const std::string& value)
{
    return {name, value};
}

const std::vector<Spelling>& Spellings()
{
    // The inner braces fill the NamedCase base with the case's name. Many text values look like
    // something else on a command line, such as "-q", "--output=" or "--", and must still be taken
    // as plain values. The counts carry signs, since "+3", "-2" and "-0" all have to be accepted;
    // only the empty one is refused.
    static const std::vector<Spelling> spellings = {
        {{"EqualsEmpty"}, EqualsForm, "", ""},
        {{"EqualsValue"}, EqualsForm, "3", "v.txt"},
        {{"EqualsValueWithEquals"}, EqualsForm, "+3", "a=b"},
        {{"EqualsDashValue"}, EqualsForm, "-2", "-q"},
        {{"EqualsLongOptionValue"}, EqualsForm, "-0", "--right-footer=f"},
        {{"SeparateEmpty"}, SeparateForm, "", ""},
        {{"SeparateValue"}, SeparateForm, "7", "[a,b] c"},
        {{"SeparateDashValue"}, SeparateForm, "-1", "-q"},
        {{"SeparateLongOptionValue"}, SeparateForm, "+0", "--output="},
        {{"SeparateDoubleDash"}, SeparateForm, "4", "--"},
        {{"SeparateDash"}, SeparateForm, "-5", "-"},
    };
    return spellings;
}

// Where the option stands among the rest of the command line.
struct Placement {
    // Shown in the failure trace only. The placements are walked inside one test and are not test
    // parameters, so they need no NamedCase.
    const char* name;
    // The option arrives as one or two arguments. A placement must keep them together and in
    // order, or the value would no longer follow its name.
    std::function<std::vector<std::string>(const std::vector<std::string>& option,
                                           const std::vector<std::string>& others,
                                           const std::string& flag)>
        place;
};

// Puts the parts one after another into a new list. A single flag is passed as a list of one, {f},
// to fit among the others.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<Placement>& Placements()
{
    using Args = std::vector<std::string>;
    // Each place sets a different trap. With First, "--output=" is followed by "--left-file",
    // which a parser that took the empty value for a missing one would swallow. AfterFlag checks
    // that the flag takes nothing from the option, AfterValueOption that the value before it ends
    // where it should, and Last that the option needs nothing behind it.
    static const std::vector<Placement> placements = {
        {"First",
         [](const Args& o, const Args& rest, const std::string& f) {
             return Joined({o, rest, {f}});
         }},
        {"AfterFlag",
         [](const Args& o, const Args& rest, const std::string& f) {
             return Joined({{f}, o, rest});
         }},
        {"AfterValueOption",
         [](const Args& o, const Args& rest, const std::string& f) {
             return Joined({rest, o, {f}});
         }},
        {"Last",
         [](const Args& o, const Args& rest, const std::string& f) {
             return Joined({{f}, rest, o});
         }},
    };
    return placements;
}

// Holds its own copies of the row and the spelling, so a case does not depend on the tables it was
// made from.
struct ParseCase : NamedCase<ParseCase> {
    ValueOption option;
    Spelling spelling;
};

// Pairs each of the 13 options with each of the 11 spellings, which gives 143 cases. Each case
// then tries the four placements.
std::vector<ParseCase> EveryOptionInEverySpelling()
{
    std::vector<ParseCase> cases;
    for (const ValueOption& option : ValueOptions()) {
        // googletest allows only letters, digits and underscores in the name of a parameterized
        // test, so the dashes go: "--left-header-skip" with EqualsEmpty becomes
        // "leftheaderskip_EqualsEmpty".
        std::string name;
        for (const char c : option.name)
            if (c != '-')
                name += c;
        for (const Spelling& spelling : Spellings())
            cases.push_back({{name + "_" + spelling.name}, option, spelling});
    }
    return cases;
}

class ValueOptionTest : public ::testing::TestWithParam<ParseCase> {};

// Builds the expected request apart from the parser, from the rest of the line and then the
// option's setter, and compares the full descriptions. A stray change in a described field fails
// the case just as a wrong value does.
TEST_P(ValueOptionTest, TakesExactlyItsValueWhereverItStands)
{
    const ValueOption& option = GetParam().option;
    const Spelling& spelling = GetParam().spelling;
    // One spelling serves both kinds of option: EqualsDashValue gives "-2" to --left-skip and "-q"
    // to --output.
    const std::string& value = option.isCount ? spelling.countValue : spelling.textValue;
    const std::vector<std::string> spelled = spelling.spell(option.name, value);

    for (const Placement& placement : Placements()) {
        const std::vector<std::string> args = placement.place(spelled, option.others, option.flag);
        // The checks below run once for each placement, so a failure must say which one it belongs
        // to and show the arguments.
        SCOPED_TRACE(std::string(placement.name) + ": " + Shown(args));
        const Parsed parsed = Parse(args);

        // Reached by the two empty spellings of the six count options. An empty text or file name
        // is a proper value and goes on to the checks further down.
        if (option.isCount && value.empty()) {
            // An empty count is no whole number: a usage error naming it.
            EXPECT_FALSE(parsed.command.runMerge);
            EXPECT_EQ(parsed.command.exitStatus, kExitUsage);
            EXPECT_NE(parsed.err.find(option.name), std::string::npos) << parsed.err;
            // With no merge to run there is no request to compare, but the other placements still
            // have to be tried.
            continue;
        }
        // An assertion and not an expectation: without a merge the comparisons below would only
        // add noise. It ends the whole case, so later placements are not tried after a failure.
        ASSERT_TRUE(parsed.command.runMerge) << parsed.err;
        EXPECT_EQ(parsed.err, "");
        EXPECT_EQ(parsed.out, "");
        // For --left-skip with "-2" the rest gives the output "out.txt", the left file "l.txt" and
        // left.stripNewlines; the setter then adds only left.skipCount.
        MergeRequest expected = RequestOfTheRest(option);
        option.set(expected, value);
        EXPECT_EQ(Described(parsed.command.request), Described(expected));
        // This also catches a value read as a flag: "--output -q" must leave `quiet` false,
        // because the flag of that row is another one.
        EXPECT_EQ(parsed.command.quiet, option.flag == "-q");
        EXPECT_EQ(parsed.command.progress, option.flag == "--progress");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryValueOption, ValueOptionTest,
                         ::testing::ValuesIn(EveryOptionInEverySpelling()), CaseName<ParseCase>);

// ---------------------------------------------------------------------------
// The short options: -o takes a value, -q does not; a cluster ends at the
// first option that takes a value.

struct ShortCase : NamedCase<ShortCase> {
    std::vector<std::string> args;  // after "--left-file l.txt"
    // The exact value expected, which may be empty or look like an option.
    std::string output;
    bool quiet;
};

class ShortOptionTest : public ::testing::TestWithParam<ShortCase> {};

// The fixed "--left-file l.txt" in front makes each line a complete merge, so a case needs to list
// only the short options it is about.
TEST_P(ShortOptionTest, GivesTheOutputItsValue)
{
    const ShortCase& c = GetParam();
    const std::vector<std::string> args = Joined({{"--left-file", "l.txt"}, c.args});
    const Parsed parsed = Parse(args);
    ASSERT_TRUE(parsed.command.runMerge) << Shown(args) << "\n" << parsed.err;
    EXPECT_EQ(parsed.command.request.outputFileName, c.output) << Shown(args);
    EXPECT_EQ(parsed.command.quiet, c.quiet) << Shown(args);
    EXPECT_EQ(parsed.command.request.left.fileName, "l.txt");
}

// A short option takes the text attached to it as it stands: "-o=x" gives "=x" with the sign kept,
// unlike "--output=x". In "-oq" the q is the value and not the flag, so `quiet` stays false, while
// in "-qo" the flag comes first and the value is the next argument.
INSTANTIATE_TEST_SUITE_P(
    Clusters, ShortOptionTest,
    ::testing::Values(ShortCase{{"Attached"}, {"-oout.txt"}, "out.txt", false},
                      ShortCase{{"Separate"}, {"-o", "out.txt"}, "out.txt", false},
                      ShortCase{{"SeparateEmpty"}, {"-o", ""}, "", false},
                      ShortCase{{"SeparateDashValue"}, {"-o", "-q"}, "-q", false},
                      ShortCase{{"SeparateStandardOutput"}, {"-o", "-"}, "-", false},
                      ShortCase{{"AttachedEquals"}, {"-o=x"}, "=x", false},
                      ShortCase{{"ClusterSeparate"}, {"-qo", "out.txt"}, "out.txt", true},
                      ShortCase{{"ClusterAttached"}, {"-qoout.txt"}, "out.txt", true},
                      ShortCase{{"ClusterAttachedFlagLetter"}, {"-oq"}, "q", false},
                      ShortCase{{"ClusterRepeatedFlag"}, {"-qqo", "-"}, "-", true},
                      ShortCase{{"FlagAfterSeparate"}, {"-o", "out.txt", "-q"}, "out.txt", true}),
    CaseName<ShortCase>);

// ---------------------------------------------------------------------------
// Usage errors of the command line's form, each naming what is wrong; no
// merge runs.

struct FormErrorCase : NamedCase<FormErrorCase> {
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
};

class FormErrorTest : public ::testing::TestWithParam<FormErrorCase> {};

// The first line must match completely, so that each case pins its wording. The pointer to --help
// is only searched for, as other lines may stand between them.
TEST_P(FormErrorTest, IsAUsageErrorThatSaysWhat)
{
    const FormErrorCase& c = GetParam();
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.command.runMerge);
    EXPECT_EQ(parsed.command.exitStatus, kExitUsage);
    EXPECT_EQ(parsed.out, "");
    // If there is no line break, find gives npos and substr returns the whole text, so the
    // comparison still works and shows what was printed.
    EXPECT_EQ(parsed.err.substr(0, parsed.err.find('\n')), "plaitwork-cli: " + c.message)
        << parsed.err;
    EXPECT_NE(parsed.err.find("Run with --help for more information.\n"), std::string::npos);
}

// An equals sign is enough to count as giving a value, even with nothing after it, so "--quiet="
// is refused like "--help=yes". In a cluster the message names the one flag: "-qq=1" is reported
// as "-q takes no value".
INSTANTIATE_TEST_SUITE_P(
    Flags, FormErrorTest,
    ::testing::Values(
        FormErrorCase{{"QuietEmptyValue"},
                      {"--left-file", "l.txt", "--quiet=", "-o", "out.txt"},
                      "--quiet takes no value"},
        FormErrorCase{{"ProgressEmptyValue"},
                      {"--progress=", "--left-file", "l.txt", "-o", "out.txt"},
                      "--progress takes no value"},
        FormErrorCase{{"VersionEmptyValue"}, {"--version="}, "--version takes no value"},
        FormErrorCase{{"HelpValue"}, {"--help=yes"}, "--help takes no value"},
        FormErrorCase{{"StripNewlinesValue"},
                      {"--left-file", "l.txt", "--left-strip-newlines=x", "-o", "out.txt"},
                      "--left-strip-newlines takes no value"},
        FormErrorCase{{"NewlineFalse"},
                      {"--left-file", "l.txt", "--right-header-newline=false", "-o", "out.txt"},
                      "--right-header-newline takes no value"},
        FormErrorCase{{"ShortFlagEquals"},
                      {"--left-file", "l.txt", "-q=", "-o", "out.txt"},
                      "-q takes no value"},
        FormErrorCase{{"ShortFlagEqualsInCluster"},
                      {"--left-file", "l.txt", "-qq=1", "-o", "out.txt"},
                      "-q takes no value"}),
    CaseName<FormErrorCase>);

// A setting of the two-file shape given for a merge of another shape.
INSTANTIATE_TEST_SUITE_P(
    TwoFileSettings, FormErrorTest,
    ::testing::Values(FormErrorCase{{"PadShorterWithOneFile"},
                                    {"--left-file", "l.txt", "--pad-shorter", "--right-header", "<",
                                     "-o", "o.txt"},
                                    "--pad-shorter needs --left-file and --right-file"},
                      FormErrorCase{{"PadShorterWithNoFile"},
                                    {"--pad-shorter", "-o", "o.txt"},
                                    "--pad-shorter needs --left-file and --right-file"}),
    CaseName<FormErrorCase>);

TEST(PadShorterOptionTest, IsTakenWithTwoFiles)
{
    const Parsed parsed =
        Parse({"--left-file", "l.txt", "--right-file", "r.txt", "--pad-shorter", "-o", "o.txt"});
    ASSERT_TRUE(parsed.command.runMerge) << parsed.err;
    // The second parse leaves the option out and expects the setting to be off, so the first
    // result cannot come from a default.
    EXPECT_TRUE(parsed.command.request.padShorter);
    EXPECT_FALSE(Parse({"--left-file", "l.txt", "--right-file", "r.txt", "-o", "o.txt"})
                     .command.request.padShorter);
}

// An argument that a misread would leave over, or take as a value, is
// reported: nothing is read past it.
INSTANTIATE_TEST_SUITE_P(
    LeftOver, FormErrorTest,
    ::testing::Values(FormErrorCase{{"EmptyOutputAfterFlag"},
                                    {"--left-file", "l.txt", "-q", "--output=", "keep.txt"},
                                    "The following argument was not expected: keep.txt"},
                      FormErrorCase{
                          {"EmptyFileAfterFlag"},
                          {"-o", "out.txt", "--right-header-newline", "--left-file=", "keep.txt"},
                          "The following argument was not expected: keep.txt"},
                      FormErrorCase{{"AfterDoubleDash"},
                                    {"--left-file", "l.txt", "--", "-o", "keep.txt"},
                                    "The following arguments were not expected: keep.txt -o --"},
                      FormErrorCase{{"MissingValueAtTheEnd"},
                                    {"--left-file", "l.txt", "-q", "-o"},
                                    "--output: 1 required PATH missing"},
                      FormErrorCase{{"MissingValueAtTheEndOfACluster"},
                                    {"--left-file", "l.txt", "-qo"},
                                    "--output: 1 required PATH missing"},
                      FormErrorCase{{"UnknownLetterInCluster"},
                                    {"--left-file", "l.txt", "-qx", "-o", "out.txt"},
                                    "The following argument was not expected: -x"}),
    CaseName<FormErrorCase>);

// ---------------------------------------------------------------------------
// In the user's language, with a translator in process.  A usage error is
// one looked-up text with the options and arguments put in, the errors
// CLI11 finds as well as the program's own.

struct UsageCase : NamedCase<UsageCase> {
    std::vector<std::string> args;
    std::string message;  // between the program's name and the pointer to --help
};

// MarkedTexts already is a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in testing::Test a second time.
class TranslatedUsageError : public MarkedTexts, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(TranslatedUsageError, IsOneLookedUpText)
{
    const UsageCase& c = GetParam();
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.command.runMerge);
    EXPECT_EQ(parsed.command.exitStatus, kExitUsage);
    // The whole of standard error is compared. The marks « and » surround looked-up text, so a
    // message pieced together from several texts would show more than one pair, and an
    // untranslated part would stand outside them.
    EXPECT_EQ(parsed.err,
              "plaitwork-cli: " + c.message + "\n«Run with --help for more information.»\n");
}

// Leftover arguments are listed last first: "-- -o keep.txt" is reported as "keep.txt -o --". A
// missing value is reported under the long name even when the short one was typed, so "-qo" names
// --output. A count given twice with a bad second value is reported for that value, while --output
// given twice is itself the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatedUsageError,
    ::testing::Values(
        UsageCase{{"OneArgumentLeftOver"},
                  {"--left-file", "l.txt", "x", "-o", "o.txt"},
                  "«The following argument was not expected: x»"},
        UsageCase{{"ArgumentsLeftOver"},
                  {"--left-file", "l.txt", "--", "-o", "keep.txt"},
                  "«The following arguments were not expected: keep.txt -o --»"},
        UsageCase{{"UnknownOption"},
                  {"--left-file", "l.txt", "--left-inclde", "2", "-o", "o.txt"},
                  "«The following arguments were not expected: 2 --left-inclde»"},
        UsageCase{{"CountNotAWholeNumber"},
                  {"--left-file", "l.txt", "--right-header", "<", "--left-skip", "2x"},
                  "«--left-skip: '2x' is not a whole number»"},
        UsageCase{{"SecondCountNotAWholeNumber"},
                  {"--right-file", "r.txt", "--right-include", "1", "--right-include", ""},
                  "«--right-include: '' is not a whole number»"},
        UsageCase{{"FileOptionWithoutFile"},
                  {"--right-header", "<", "--right-skip", "1", "-o", "o.txt"},
                  "«--right-skip requires --right-file»"},
        UsageCase{{"HeaderBesideFile"},
                  {"--right-footer", ">", "--right-file", "r.txt", "-o", "o.txt"},
                  "«--right-file excludes --right-footer»"},
        UsageCase{{"ValueMissingAtTheEnd"},
                  {"--left-file", "l.txt", "--job"},
                  "«--job: 1 required FILE missing»"},
        UsageCase{{"ValueMissingAtTheEndOfACluster"},
                  {"--left-file", "l.txt", "-qo"},
                  "«--output: 1 required PATH missing»"},
        UsageCase{{"OptionGivenTwice"},
                  {"--left-file", "l.txt", "-o", "a.txt", "--output", "b.txt"},
                  "«--output: At Most 1 required but received 2»"},
        UsageCase{{"FlagGivenAValue"}, {"--progress=yes"}, "«--progress takes no value»"},
        UsageCase{{"TwoFileSettingWithOneFile"},
                  {"--left-file", "l.txt", "--right-header", "<", "--pad-shorter", "-o", "o.txt"},
                  "«--pad-shorter needs --left-file and --right-file»"},
        UsageCase{{"BothSidesStandardInput"},
                  {"--left-file", "-", "--right-file", "-", "-o", "o.txt"},
                  "«--left-file and --right-file cannot both be - (standard input)»"}),
    CaseName<UsageCase>);

// ---------------------------------------------------------------------------
// --help: every word in it is looked up, but for the option names, the
// names of their values and the program's name.

class TranslatedHelp : public MarkedTexts {};

// Works by removal: marked texts go first, then the words that are meant to stay as they are, and
// no letter may be left over.
TEST_F(TranslatedHelp, HasNoTextThatWasNotLookedUp)
{
    const Parsed parsed = Parse({"--help"});
    // Without printed help the output could be empty, and the search for leftover letters would
    // pass without having looked at anything.
    ASSERT_EQ(parsed.command.printed, PrintedText::HelpText);
    const std::string& help = parsed.out;
    for (const char* line : {"«Usage»: plaitwork-cli [«OPTIONS»]\n", "\n«Options»:\n",
                             "\n«Left side»:\n", "\n«Right side»:\n", "\n«Jobs»:\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;

    // The pattern stops at the first closing mark, so a word between two marked texts is not
    // removed with them. "«Usage»: plaitwork-cli [«OPTIONS»]" becomes ": plaitwork-cli []".
    std::string rest = std::regex_replace(help, std::regex("«[^»]*»"), "");
    // The program's name needs its own alternative, since the option pattern would take only
    // "-cli" and leave the rest. The word boundaries keep N from being cut out of a longer word. A
    // new value name in the help has to be added to this list.
    rest = std::regex_replace(
        rest, std::regex("plaitwork-cli|--?[a-z][a-z-]*|\\b(PATH|TEXT|N|FILE|VALUE|lf\\|crlf)\\b"),
        "");
    // A leftover ASCII letter means a word that was printed without being looked up; the message
    // shows what remained.
    EXPECT_FALSE(std::regex_search(rest, std::regex("[A-Za-z]"))) << rest;
}

}  // namespace
