// plaitwork-cli with job files: --save-job, --job with options laid over
// it, bad job files, and the command line the dialog copies, run by a shell.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "job/shell_command.h"
#include "job/utf8_text.h"
#include "merge/merge_engine.h"
#include "tests/cli/child_process.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/named_case.h"

namespace fs = std::filesystem;
using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;

namespace {

// Gives the tests two sibling folders: jobs, holding the data files, and elsewhere, a place to
// start the program from so that relative names can be told apart.
class CliJobTest : public plaitwork_test::CliTestDir {
protected:
    void SetUp() override
    {
        CliTestDir::SetUp();
        fs::create_directories(dir_ / "jobs" / "data");
        fs::create_directories(dir_ / "elsewhere");
        // Four lines against three, so a merge of both files reaches the end of one side before
        // the other.
        WriteFile("jobs/data/left.txt", "l1\nl2\nl3\nl4\n");
        WriteFile("jobs/data/right.txt", "r1\nr2\nr3\n");
    }

    // Runs the program with a folder under the test directory as its working directory; relative
    // names in args are looked up from there.
    ChildResult RunIn(const std::string& folder, std::vector<std::string> args) const
    {
        ChildRun run;
        run.args = std::move(args);
        run.program = PLAITWORK_CLI_PATH;
        run.workDir = PathOf(folder);
        return plaitwork_test::RunChild(run);
    }
};

TEST_F(CliJobTest, SavedJobRunsFromAnyFolderAndWritesWhatTheOptionsWrite)
{
    const std::vector<std::string> options = {
        "--left-file",  "data/left.txt",  "--left-include",        "2", "--left-skip", "1",
        "--right-file", "data/right.txt", "--right-strip-newlines"};
    std::vector<std::string> direct = options;
    direct.insert(direct.end(), {"-o", "direct.txt"});
    ASSERT_EQ(RunIn("jobs", direct).exitStatus, 0);

    std::vector<std::string> save = options;
    save.insert(save.end(), {"-o", "by-job.txt", "--save-job", "weekly.plaitwork"});
    const ChildResult saved = RunIn("jobs", save);
    ASSERT_EQ(saved.exitStatus, 0) << saved.err;
    EXPECT_EQ(saved.err, "Job saved in weekly.plaitwork.  Nothing was merged.\n");
    // Saving takes the place of merging, so the output named in the options must not appear.
    EXPECT_FALSE(fs::exists(dir_ / "jobs" / "by-job.txt"));

    // Started elsewhere, the job still finds its files beside it.
    const ChildResult ran = RunIn("elsewhere", {"--job", "../jobs/weekly.plaitwork", "-q"});
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    EXPECT_EQ(ReadFile("jobs/by-job.txt"), ReadFile("jobs/direct.txt"));
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(ReadFile("jobs/direct.txt").empty());

    // The folder moves with its job and data.
    fs::rename(dir_ / "jobs", dir_ / "moved");
    ASSERT_EQ(
        RunIn("elsewhere", {"--job", PathOf("moved/weekly.plaitwork"), "-q", "-o", "here.txt"})
            .exitStatus,
        0);
    // The -o value belongs to the command line, so it is resolved from elsewhere, where the
    // program started, while the job's own data names follow the moved folder.
    EXPECT_EQ(ReadFile("elsewhere/here.txt"), ReadFile("moved/direct.txt"));
}

struct OverrideCase : plaitwork_test::NamedCase<OverrideCase> {
    std::vector<std::string> overrides;
    std::string expected;  // in out.txt
};

class CliJobOverrideTest : public CliJobTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(CliJobOverrideTest, OptionsBesideTheJobReplaceItsValues)
{
    // The output name is relative to the job's folder: ../out.txt from jobs lands in the test
    // directory, where out.txt is read below.
    WriteFile("jobs/two.plaitwork",
              "format = 1\noutput = \"../out.txt\"\n[left]\nfile = \"data/left.txt\"\n"
              "[right]\nfile = \"data/right.txt\"\n");
    std::vector<std::string> args = {"--job", "jobs/two.plaitwork", "-q"};
    args.insert(args.end(), GetParam().overrides.begin(), GetParam().overrides.end());
    const ChildResult result = Run(args);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadFile("out.txt"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliJobOverrideTest,
    ::testing::Values(
        OverrideCase{{"JobAlone"}, {}, "l1\nr1\nl2\nr2\nl3\nr3\n"},
        OverrideCase{{"CountOfTheJobsFile"}, {"--left-include", "2"}, "l1\nl2\nr1\nl3\nl4\nr2\n"},
        OverrideCase{{"HeaderTurnsASideToText"},
                     {"--right-header", "<", "--right-footer=>", "--right-footer-newline"},
                     "<l1\n>\n<l2\n>\n<l3\n>\n<l4\n>\n"},
        OverrideCase{{"FileReplacesTheJobsFile"},
                     {"--right-file", "jobs/data/left.txt", "--right-skip", "3"},
                     "l1\nl1\n"},
        OverrideCase{{"LeftStripNewlines"}, {"--left-strip-newlines"}, "l1r1\nl2r2\nl3r3\n"},
        OverrideCase{{"RightStripNewlines"}, {"--right-strip-newlines"}, "l1\nr1l2\nr2l3\nr3"}),
    plaitwork_test::CaseName<OverrideCase>);

// Standard output as the output beside a job, in each spelling, with
// values given in the option's own argument before and after --job: the
// pass before the parse must still see --job, which lets --left-include go
// without --left-file, and must not take the argument after an attached
// value for that value.
struct OutputSpellingCase : plaitwork_test::NamedCase<OutputSpellingCase> {
    std::vector<std::string> args;  // "JOB" stands for the job's name
    std::string expected;           // on standard output
};

class CliJobOutputSpellingTest : public CliJobTest,
                                 public ::testing::WithParamInterface<OutputSpellingCase> {};

TEST_P(CliJobOutputSpellingTest, MergesToStandardOutput)
{
    WriteFile("jobs/two.plaitwork",
              "format = 1\noutput = \"../out.txt\"\n[left]\nfile = \"data/left.txt\"\n"
              "[right]\nfile = \"data/right.txt\"\n");
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "JOB")
            arg = "jobs/two.plaitwork";
        else if (arg == "--job=JOB")
            arg = "--job=jobs/two.plaitwork";
    }
    args.push_back("-q");
    const ChildResult result = Run(args);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, GetParam().expected);
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

const char kJobAlone[] = "l1\nr1\nl2\nr2\nl3\nr3\n";
const char kLeftIncludeTwo[] = "l1\nl2\nr1\nl3\nl4\nr2\n";

INSTANTIATE_TEST_SUITE_P(
    Table, CliJobOutputSpellingTest,
    ::testing::Values(
        OutputSpellingCase{{"AttachedShortThenCount"},
                           {"-o-", "--job", "JOB", "--left-include", "2"},
                           kLeftIncludeTwo},
        OutputSpellingCase{{"AttachedLong"}, {"--output=-", "--job", "JOB"}, kJobAlone},
        OutputSpellingCase{{"AttachedLongThenCount"},
                           {"--output=-", "--job", "JOB", "--left-include", "2"},
                           kLeftIncludeTwo},
        OutputSpellingCase{{"SeparateShort"}, {"-o", "-", "--job", "JOB"}, kJobAlone},
        OutputSpellingCase{{"SeparateLongThenAttachedCount"},
                           {"--output", "-", "--job", "JOB", "--left-include=2"},
                           kLeftIncludeTwo},
        OutputSpellingCase{{"InAClusterOfFlags"},
                           {"-qo-", "--job", "JOB", "--left-include", "2"},
                           kLeftIncludeTwo},
        OutputSpellingCase{{"AttachedCountBeforeTheJob"},
                           {"--left-include=2", "--job", "JOB", "-o-"},
                           kLeftIncludeTwo},
        OutputSpellingCase{
            {"AttachedJob"}, {"-o-", "--job=JOB", "--left-include", "2"}, kLeftIncludeTwo},
        OutputSpellingCase{
            {"AfterTheJob"}, {"--job", "JOB", "--output=-", "--left-include=2"}, kLeftIncludeTwo}),
    plaitwork_test::CaseName<OutputSpellingCase>);

// The count has nothing to act on, because this job's right side is text; the program must say so
// rather than ignore the option.
TEST_F(CliJobTest, CountForASideWithoutAFileIsAUsageError)
{
    WriteFile("jobs/text.plaitwork",
              "format = 1\noutput = \"out.txt\"\n[left]\nfile = \"data/left.txt\"\n"
              "[right]\nheader = \"<li>\"\n");
    const ChildResult result = Run({"--job", "jobs/text.plaitwork", "--right-include", "2"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "plaitwork-cli: --right-include needs --right-file or a job whose right side reads "
              "a file\nRun with --help for more information.\n");
    // The job's output name is relative to jobs, so that is where a wrongly started merge would
    // leave its file.
    EXPECT_FALSE(fs::exists(dir_ / "jobs" / "out.txt"));
}

TEST_F(CliJobTest, PadShorterForAJobWithoutTwoFilesIsAUsageError)
{
    WriteFile("jobs/text.plaitwork",
              "format = 1\noutput = \"out.txt\"\n[left]\nfile = \"data/left.txt\"\n"
              "[right]\nheader = \"<li>\"\n");
    const ChildResult result = Run({"--job", "jobs/text.plaitwork", "--pad-shorter"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "plaitwork-cli: --pad-shorter needs --left-file and --right-file or a job whose two "
              "sides read files\nRun with --help for more information.\n");
    EXPECT_FALSE(fs::exists(dir_ / "jobs" / "out.txt"));
}

struct BadJobRun : plaitwork_test::NamedCase<BadJobRun> {
    std::string text;  // of bad.plaitwork
    int exitStatus;
    std::string err;
};

// "a.a.a", a key of that many levels.
std::string DottedKey(int levels)
{
    // The first level is there from the start, so the loop runs levels - 1 times; 50000 levels
    // give 50000 letters and 49999 dots.
    std::string key = "a";
    for (int i = 1; i < levels; ++i)
        key += ".a";
    return key;
}

class CliBadJobTest : public CliJobTest, public ::testing::WithParamInterface<BadJobRun> {};

// The old text in out.txt shows whether a rejected job touched the output; -o names that file,
// whatever the job's text says.
TEST_P(CliBadJobTest, SaysWhyAndWritesNothing)
{
    WriteFile("out.txt", "old");
    WriteFile("bad.plaitwork", GetParam().text);
    const ChildResult result = Run({"--job", "bad.plaitwork", "-o", "out.txt"});
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(result.err, "plaitwork-cli: bad.plaitwork" + GetParam().err + "\n");
    EXPECT_EQ(ReadFile("out.txt"), "old");
}

// In the first case the line [left has five characters, so the line end found in place of the
// bracket is at column 6. Status 2 marks a job that was read but not accepted, against 1 for one
// that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Table, CliBadJobTest,
    ::testing::Values(
        BadJobRun{
            {"Syntax"},
            "format = 1\n[left\n",
            2,
            ", line 2: Error while parsing table header: expected ']', saw '\\n' (column 6)."},
        BadJobRun{{"Empty"}, "", 2, ": The file is empty.  It is not a Plaitwork job."},
        BadJobRun{{"Unknown"},
                  "format = 1\nouptut = \"x\"\n[left]\n[right]\n",
                  2,
                  ", line 2: Unknown key \"ouptut\".  Check its spelling."},
        // toml++ overflowed the stack on it: the program ended on SIGSEGV.
        BadJobRun{{"NestedTooDeeply"},
                  "format = 1\n[" + DottedKey(50000) + "]\n",
                  2,
                  ", line 2: The file is nested too deeply to be a Plaitwork job."}),
    plaitwork_test::CaseName<BadJobRun>);

// Names and keys from the command line or a job reach the terminal quoted,
// as file names in the merge's messages do: no escape sequence, and no line
// end that could start a false message.
struct QuotedJobRun : plaitwork_test::NamedCase<QuotedJobRun> {
    std::vector<std::string> args;
    std::string jobName;  // a job file made first, when not empty
    std::string jobText;
    int exitStatus;
    std::string err;
};

class CliQuotedJobTest : public CliJobTest, public ::testing::WithParamInterface<QuotedJobRun> {};

TEST_P(CliQuotedJobTest, ControlCharactersAreQuoted)
{
    WriteFile("a.txt", "a\n");
    if (!GetParam().jobName.empty())
        WriteFile(GetParam().jobName, GetParam().jobText);
    const ChildResult result = Run(GetParam().args);
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(result.err, GetParam().err);
    // One line, its end the only control character.
    ASSERT_FALSE(result.err.empty());
    for (std::size_t i = 0; i + 1 < result.err.size(); ++i) {
        // Through a signed char, bytes from 0x80 up would be negative and fail the lower bound.
        const auto c = static_cast<unsigned char>(result.err[i]);
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << static_cast<int>(c) << " at " << i;
    }
    EXPECT_EQ(result.err.back(), '\n');
}

// Control characters leave the plain quotes and go into a $'...' part, where the escape character
// 0x1b is written in octal as 033. The unknown key begins with one, so an empty pair of quotes
// comes first; neighbours such as a carriage return and line feed share one part.
INSTANTIATE_TEST_SUITE_P(
    Table, CliQuotedJobTest,
    ::testing::Values(
        QuotedJobRun{
            {"JobThatCannotBeOpened"},
            {"--job", "nope\x1b[31m\nplaitwork-cli: fake"},
            "",
            "",
            1,
            "plaitwork-cli: 'nope'$'\\033''[31m'$'\\n''plaitwork-cli: fake': Couldn't open "
            "the job: No such file or directory.\n"},
        QuotedJobRun{
            {"BadJob"},
            {"--job", "bad\x1b]0;x\a.plaitwork"},
            "bad\x1b]0;x\a.plaitwork",
            "",
            2,
            "plaitwork-cli: 'bad'$'\\033'']0;x'$'\\a''.plaitwork': The file is empty.  It is "
            "not a Plaitwork job.\n"},
        QuotedJobRun{{"UnknownKey"},
                     {"--job", "keys.plaitwork"},
                     "keys.plaitwork",
                     "format = 1\n\"\\u001b[2J\\n\" = 1\n[left]\n[right]\n",
                     2,
                     "plaitwork-cli: keys.plaitwork, line 2: Unknown key ''$'\\033''[2J'$'\\n'.  "
                     "Check its spelling.\n"},
        QuotedJobRun{{"SavedJob"},
                     {"--left-file", "a.txt", "-o", "out.txt", "--save-job", "saved\r\n.plaitwork"},
                     "",
                     "",
                     0,
                     "Job saved in 'saved'$'\\r\\n''.plaitwork'.  Nothing was merged.\n"},
        QuotedJobRun{
            {"JobThatCannotBeSaved"},
            {"--left-file", "a.txt", "-o", "out.txt", "--save-job", "missing/\x1b[2J.plaitwork"},
            "",
            "",
            1,
            "plaitwork-cli: 'missing/'$'\\033''[2J.plaitwork': Couldn't save the job: No "
            "such file or directory.  Nothing was written.\n"}),
    plaitwork_test::CaseName<QuotedJobRun>);

// A missing job is a failure to read, not a usage error, hence status 1 and no hint about --help.
TEST_F(CliJobTest, JobThatCannotBeReadExitsWithOne)
{
    const ChildResult result = Run({"--job", "missing.plaitwork"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              "plaitwork-cli: missing.plaitwork: Couldn't open the job: No such file or "
              "directory.\n");
}

// In UTF-8 the byte E9 opens a three-byte sequence, and the dot after it cannot continue one, so
// the name does not decode.
TEST_F(CliJobTest, NameThatIsNotUtf8IsNotSaved)
{
    const ChildResult result =
        Run({"--left-file", "caf\xe9.txt", "-o", "out.txt", "--save-job", "job.plaitwork"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              "plaitwork-cli: job.plaitwork: Couldn't save the job: \"left.file\" is not valid "
              "UTF-8, which a job file cannot hold.  Rename the file or change the text.  Nothing "
              "was written.\n");
    EXPECT_FALSE(fs::exists(dir_ / "job.plaitwork"));
}

// A file name is bytes: a job whose own name and folder are not UTF-8 is
// saved, found and run as any other, with the names in it taken from its
// folder, and a missing one is reported as any missing job.
TEST_F(CliJobTest, JobNamedWithBytesThatAreNotUtf8Runs)
{
    const std::string folder = "d\xff";
    fs::create_directories(dir_ / folder);
    WriteFile(folder + "/left.txt", "a\nb\n");
    WriteFile(folder + "/right.txt", "1\n2\n");
    WriteFile(folder + "/j\xff.plaitwork",
              "format = 1\noutput = \"out.txt\"\n[left]\nfile = \"left.txt\"\n"
              "[right]\nfile = \"right.txt\"\n");
    const ChildResult ran = Run({"--job", folder + "/j\xff.plaitwork", "-q"});
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    EXPECT_EQ(ReadFile(folder + "/out.txt"), "a\n1\nb\n2\n");

    const ChildResult saved =
        Run({"--left-file", folder + "/right.txt", "--right-file", folder + "/left.txt", "-o",
             folder + "/again.txt", "--save-job", folder + "/saved\xfe.plaitwork"});
    ASSERT_EQ(saved.exitStatus, 0) << saved.err;
    EXPECT_EQ(saved.err, "Job saved in d\xff/saved\xfe.plaitwork.  Nothing was merged.\n");
    EXPECT_NE(ReadFile(folder + "/saved\xfe.plaitwork").find("file = \"right.txt\""),
              std::string::npos);
    const ChildResult again =
        RunIn("elsewhere", {"--job", PathOf(folder + "/saved\xfe.plaitwork")});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(ReadFile(folder + "/again.txt"), "1\na\n2\nb\n");

    const ChildResult missing = Run({"--job", "gone\xff.plaitwork"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err,
              "plaitwork-cli: gone\xff.plaitwork: Couldn't open the job: No such file or "
              "directory.\n");
}

// The command the dialog's Copy Command Line gives, run by a shell, writes
// what the engine writes for the same request, as Go! runs it.
TEST_F(CliJobTest, CopiedCommandLineRunByAShellWritesWhatTheEngineWrites)
{
    // The name holds both kinds of quote, spaces and a letter beyond ASCII, so a slip in the
    // quoting would break the command or miss the folder.
    const std::string folder = PathOf("it's a \"folder\" é");
    fs::create_directories(folder);
    WriteFile("it's a \"folder\" é/left side.txt", "a\nb\nc\n");
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = folder + "/left side.txt";
    request.left.includeCount = 2;
    request.left.headerSkipCount = -1;
    // Unquoted, the shell would expand $HOME, run the backquoted id and take the last backslash as
    // an escape.
    request.right.headerText = "<li class='x'> $HOME `id` \\";
    request.right.footerText = "-- ✓ \"done\"";
    request.right.footerNewline = true;

    // The same request is written to two names, so the engine's file stands as the reference when
    // the shell's is checked.
    request.outputFileName = folder + "/by engine.txt";
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    request.outputFileName = folder + "/by shell.txt";
    const std::string command = CommandLineFor(request);
    // The cut below relies on this prefix: the program's name is 13 characters long, so substr(13)
    // keeps the space and the arguments, and the quoted path of the built program takes the name's
    // place.
    ASSERT_EQ(command.rfind("plaitwork-cli ", 0), 0u);

    ChildRun run;
    run.program = "/bin/sh";
    run.args = {"-c", ShellQuoted(PLAITWORK_CLI_PATH) + command.substr(13)};
    run.workDir = PathOf("elsewhere");
    const ChildResult result = plaitwork_test::RunChild(run);
    ASSERT_EQ(result.exitStatus, 0) << result.err << "\n" << command;
    const std::string expected = ReadFile("it's a \"folder\" é/by engine.txt");
    EXPECT_EQ(ReadFile("it's a \"folder\" é/by shell.txt"), expected);
    // Two left lines go between header and footer, so the first group is the header, a, b and the
    // footer line; this keeps two equally wrong files from passing.
    EXPECT_NE(expected.find("<li class='x'> $HOME `id` \\a\nb\n-- ✓ \"done\"\n"), std::string::npos)
        << expected;
}

// Texts that a job someone sent may hold: the end of a bracketed paste,
// ^U and a newline that would run what follows when pasted into a
// terminal, quotes that would end a shell's quoting early, backslashes, C1
// controls and bytes that are not UTF-8.
std::vector<std::string> HostileTexts()
{
    std::vector<std::string> texts = {
        "x\x1b[201~\x15touch PWNED #\n",
        "it's \\'\\\\ \"q\" $'\\n' '\\x27'\t",
        "\n'; touch PWNED #",
        "a\r\nb\tc\x7f"
        "d",
        "\xc2\x9b"
        "201~ \xc2\x85 \xc2\x80\xc2\x9f",
        "caf\xe9 \xff\xfe \xe2\x82 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80",
        "é ✓ \xc2\xa0",
    };
    // Every byte but NUL, alone, between two letters, and before a hex
    // digit, which must not join the escape before it.
    std::string all;
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        texts.push_back(byte);
        texts.push_back("a" + byte + "b");
        texts.push_back(byte + "f");
        all += byte;
    }
    texts.push_back(all);
    return texts;
}

// Whether a pasted command is safe from the terminal: no byte below 0x20,
// no DEL, no C1 control, nothing that is not UTF-8.
::testing::AssertionResult HoldsNoControlCharacter(const std::string& command)
{
    for (std::size_t i = 0; i < command.size(); ++i) {
        const auto c = static_cast<unsigned char>(command[i]);
        if (c < 0x20 || c == 0x7F)
            return ::testing::AssertionFailure() << "byte " << static_cast<int>(c) << " at " << i
                                                 << " in " << ::testing::PrintToString(command);
    }
    for (std::size_t i = 0; i < command.size();) {
        const std::size_t length = Utf8CharacterLength(command, i);
        if (length == 0 || IsControlCharacter(command, i, length))
            return ::testing::AssertionFailure()
                   << "not UTF-8 or C1 at " << i << " in " << ::testing::PrintToString(command);
        i += length;
    }
    return ::testing::AssertionSuccess();
}

// Each text, quoted, holds no control character, and bash gives back its
// very bytes, whatever the locale.
TEST_F(CliJobTest, QuotedTextIsReadByBashAsTheSameBytesAndByDashAsOneWord)
{
    const std::vector<std::string> texts = HostileTexts();
    std::string script = "printf '%s\\0'";
    for (const std::string& text : texts) {
        const std::string quoted = ShellQuoted(text);
        EXPECT_TRUE(HoldsNoControlCharacter(quoted));
        script += " " + quoted;
    }
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        ChildRun run;
        run.program = "/bin/bash";
        run.args = {"-c", script};
        run.environment = {locale};
        const ChildResult result = plaitwork_test::RunChild(run);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        std::vector<std::string> words;
        for (std::size_t start = 0; start < result.out.size();) {
            const std::size_t end = result.out.find('\0', start);
            ASSERT_NE(end, std::string::npos);
            words.push_back(result.out.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(words.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(words[i], texts[i]) << "text " << i << " quoted as " << ShellQuoted(texts[i]);
    }
    // dash has no $'...': the bytes differ, but each text stays one word
    // and runs nothing.
    for (const std::string& text : texts) {
        ChildRun run;
        run.program = "/bin/dash";
        run.args = {"-c", "set -- " + ShellQuoted(text) + "; printf %s \"$#\""};
        run.workDir = PathOf("elsewhere");
        const ChildResult result = plaitwork_test::RunChild(run);
        EXPECT_EQ(result.out, "1") << ::testing::PrintToString(text) << " quoted as "
                                   << ShellQuoted(text) << ": " << result.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "PWNED"));
}

// The copied command line of a job with hostile texts, in its names as
// well, holds no control character; run by bash it writes what the engine
// writes.  A shell without $'...' (dash) gives the program other bytes,
// but runs nothing of the texts.
TEST_F(CliJobTest, CopiedCommandLineWithControlCharactersRunByBashWritesWhatTheEngineWrites)
{
    const std::vector<std::string> texts = HostileTexts();
    const std::string folder = "in\x1b[201~\x15touch PWNED #\n\xe9 's";
    fs::create_directories(PathOf(folder));
    WriteFile(folder + "/left\tside.txt", "a\nb\nc\n");
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = PathOf(folder + "/left\tside.txt");
    request.right.headerText = texts[0] + texts[2];
    request.right.footerText = texts.back();
    request.right.footerNewline = true;

    request.outputFileName = PathOf(folder + "/by engine\n.txt");
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    request.outputFileName = PathOf(folder + "/by shell\n.txt");
    const std::string command = CommandLineFor(request);
    ASSERT_EQ(command.rfind("plaitwork-cli ", 0), 0u);
    EXPECT_TRUE(HoldsNoControlCharacter(command));

    for (const std::string shell : {"/bin/bash", "/bin/dash"}) {
        SCOPED_TRACE(shell);
        ChildRun run;
        run.program = shell;
        run.args = {"-c", ShellQuoted(PLAITWORK_CLI_PATH) + command.substr(13) + " -q"};
        run.workDir = PathOf("elsewhere");
        const ChildResult result = plaitwork_test::RunChild(run);
        if (shell == "/bin/bash") {
            ASSERT_EQ(result.exitStatus, 0) << result.err << "\n" << command;
            const std::string expected = ReadFile(folder + "/by engine\n.txt");
            EXPECT_EQ(ReadFile(folder + "/by shell\n.txt"), expected);
            EXPECT_NE(expected.find(texts[0] + texts[2] + "a\n" + texts.back() + "\n"),
                      std::string::npos);
        }
        EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "PWNED"));
    }
}

// The way a copied command meets a terminal: pasted into an interactive
// bash through tmux's bracketed paste, then Enter.  A header holding the
// paste's end (ESC [201~), ^U and a newline, put raw between quotes,
// ended the paste, erased the line and ran "touch PWNED" at the newline.
TEST_F(CliJobTest, CopiedCommandLinePastedIntoBashInATerminalRunsOnlyItself)
{
    ChildRun which;
    which.program = "/bin/sh";
    which.args = {"-c", "command -v tmux"};
    std::string program = plaitwork_test::RunChild(which).out;
    if (program.empty())
        GTEST_SKIP() << "no tmux here";
    program.pop_back();  // the line end
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = PathOf("jobs/data/left.txt");
    request.right.headerText = HostileTexts()[0] + HostileTexts()[2];
    request.outputFileName = PathOf("by engine.txt");
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    request.outputFileName = PathOf("pasted.txt");
    WriteFile("paste.txt", ShellQuoted(PLAITWORK_CLI_PATH) + CommandLineFor(request).substr(13));

    const std::string socket = PathOf("tmux.socket");
    const auto tmux = [&](std::vector<std::string> args) {
        ChildRun run;
        run.program = program;
        run.args = {"-S", socket, "-f", "/dev/null"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        return plaitwork_test::RunChild(run);
    };
    struct Server {
        std::function<void()> kill;
        ~Server() { kill(); }
    } server{[&] { tmux({"kill-server"}); }};
    ASSERT_EQ(
        tmux({"new-session", "-d", "-x", "300", "-y", "40", "-c", PathOf("elsewhere"),
              "env -i HOME=" + ShellQuoted(PathOf("elsewhere"))
                  + " PATH=/usr/bin:/bin TERM=screen PS1='ready$ ' bash --norc --noprofile -i"})
            .exitStatus,
        0);
    // Pasted only once bash reads its line, so that it has asked for
    // bracketed paste.
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int waited = 0; waited < 30000 && !done(); waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    ASSERT_TRUE(waitFor([&] {
        return tmux({"capture-pane", "-p"}).out.find("ready$") != std::string::npos;
    }));
    ASSERT_EQ(tmux({"load-buffer", "-b", "copied", PathOf("paste.txt")}).exitStatus, 0);
    ASSERT_EQ(tmux({"paste-buffer", "-p", "-d", "-b", "copied"}).exitStatus, 0);
    ASSERT_EQ(tmux({"send-keys", "Enter"}).exitStatus, 0);
    const fs::path pwned = dir_ / "elsewhere" / "PWNED";
    EXPECT_TRUE(waitFor([&] { return fs::exists(dir_ / "pasted.txt") || fs::exists(pwned); }))
        << tmux({"capture-pane", "-p"}).out;

    EXPECT_FALSE(fs::exists(pwned)) << tmux({"capture-pane", "-p"}).out;
    EXPECT_EQ(ReadFile("pasted.txt"), ReadFile("by engine.txt"));
}

// The texts around the lines, every one of them set at once, with what a
// shell or a job file could lose (a Tab, quotes, a newline, a dollar, a
// backquote, braces): the options, the job they save, the engine given the
// same request and the command line Copy Command Line gives, run by bash,
// all write the same bytes, and those are the texts' meaning.
TEST_F(CliJobTest, TextsAroundTheLinesComeBackThroughAJobAndTheCopiedCommandLine)
{
    const std::string expected =
        "-- {n} \"h\"\r\n'l1'\t\"r1\"\r\nit's 2\r\n'l2'\t\"r2\"\r\nit's 3\r\n'l3'\t\"r3\"\r\n"
        "it's 4\r\n'l4'\tN'A\t\r\n$HOME `x`\r\n";
    // clang-format off
    const std::vector<std::string> options = {
        "--left-file", "data/left.txt", "--left-strip-newlines", "--left-quote", "sql",
        "--right-file", "data/right.txt", "--right-quote", "csv",
        "--pad-shorter", "--pad-with", "N'A\t",
        "--separator", "\t",
        "--between-rounds", "it's {n}\n",
        "--output-header", "-- {n} \"h\"", "--output-header-newline",
        "--output-footer", "$HOME `x`", "--output-footer-newline",
        "--number-from", "1",
        "--line-ends", "crlf"};
    // clang-format on
    std::vector<std::string> direct = options;
    direct.insert(direct.end(), {"-o", "direct.txt"});
    const ChildResult ran = RunIn("jobs", direct);
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    EXPECT_EQ(ran.err, "Files merged successsfully.  6 total lines written.\n");
    EXPECT_EQ(ReadFile("jobs/direct.txt"), expected);

    std::vector<std::string> save = options;
    save.insert(save.end(), {"-o", "by-job.txt", "--save-job", "texts.plaitwork"});
    const ChildResult saved = RunIn("jobs", save);
    ASSERT_EQ(saved.exitStatus, 0) << saved.err;
    const ChildResult byJob = RunIn("elsewhere", {"--job", "../jobs/texts.plaitwork", "-q"});
    ASSERT_EQ(byJob.exitStatus, 0) << byJob.err;
    EXPECT_EQ(ReadFile("jobs/by-job.txt"), expected) << ReadFile("jobs/texts.plaitwork");

    MergeRequest request;
    request.left.fromFile = request.right.fromFile = true;
    request.left.fileName = PathOf("jobs/data/left.txt");
    request.left.stripNewlines = true;
    request.left.quote = kQuoteSql;
    request.right.fileName = PathOf("jobs/data/right.txt");
    request.right.quote = kQuoteCsv;
    request.padShorter = true;
    request.padWith = "N'A\t";
    request.separator = "\t";
    request.betweenRounds = "it's {n}\n";
    request.outputHeader = "-- {n} \"h\"";
    request.outputHeaderNewline = true;
    request.outputFooter = "$HOME `x`";
    request.outputFooterNewline = true;
    request.numberFrom = "1";
    request.lineEnds = kLineEndsCrlf;
    request.outputFileName = PathOf("jobs/by-engine.txt");
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    EXPECT_EQ(ReadFile("jobs/by-engine.txt"), expected);

    request.outputFileName = PathOf("jobs/by-shell.txt");
    const std::string command = CommandLineFor(request);
    ASSERT_EQ(command.rfind("plaitwork-cli ", 0), 0u);
    EXPECT_TRUE(HoldsNoControlCharacter(command));
    ChildRun run;
    run.program = "/bin/bash";
    run.args = {"-c", ShellQuoted(PLAITWORK_CLI_PATH) + command.substr(13) + " -q"};
    run.workDir = PathOf("elsewhere");
    const ChildResult byShell = plaitwork_test::RunChild(run);
    ASSERT_EQ(byShell.exitStatus, 0) << byShell.err << "\n" << command;
    EXPECT_EQ(ReadFile("jobs/by-shell.txt"), expected) << command;
}

// CR LF line ends from the command line and from a job, and the job saved
// with them writes the same bytes.  A value that is neither lf nor crlf is
// refused, from either, before any file is written.
class CliLineEndsTest : public CliJobTest {};

TEST_F(CliLineEndsTest, CrlfFromTheOptionAndFromItsSavedJobWritesCrLf)
{
    // As long as the right file, so that where the merge stops is not
    // what this shows.
    WriteFile("jobs/data/three.txt", "l1\nl2\nl3\n");
    const std::vector<std::string> options = {"--left-file", "data/three.txt", "--right-file",
                                              "data/right.txt", "--line-ends=crlf"};
    std::vector<std::string> direct = options;
    direct.insert(direct.end(), {"-o", "direct.txt"});
    const ChildResult ran = RunIn("jobs", direct);
    ASSERT_EQ(ran.exitStatus, 0) << ran.err;
    EXPECT_EQ(ran.err, "Files merged successsfully.  6 total lines written.\n");
    EXPECT_EQ(ReadFile("jobs/direct.txt"), "l1\r\nr1\r\nl2\r\nr2\r\nl3\r\nr3\r\n");

    std::vector<std::string> save = options;
    save.insert(save.end(), {"-o", "by-job.txt", "--save-job", "crlf.plaitwork"});
    ASSERT_EQ(RunIn("jobs", save).exitStatus, 0);
    EXPECT_NE(ReadFile("jobs/crlf.plaitwork").find("\nline-ends = \"crlf\"\n"), std::string::npos)
        << ReadFile("jobs/crlf.plaitwork");
    ASSERT_EQ(RunIn("jobs", {"--job", "crlf.plaitwork", "-q"}).exitStatus, 0);
    EXPECT_EQ(ReadFile("jobs/by-job.txt"), ReadFile("jobs/direct.txt"));

    // lf laid over the job gives today's bytes.
    ASSERT_EQ(RunIn("jobs", {"--job", "crlf.plaitwork", "-q", "--line-ends", "lf"}).exitStatus, 0);
    EXPECT_EQ(ReadFile("jobs/by-job.txt"), "l1\nr1\nl2\nr2\nl3\nr3\n");
}

TEST_F(CliLineEndsTest, AnUnknownValueIsRefusedAndNothingIsWritten)
{
    WriteFile("jobs/x.plaitwork",
              "format = 1\noutput = \"out.txt\"\nline-ends = \"x\"\n"
              "[left]\nfile = \"data/left.txt\"\n[right]\nheader = \"<\"\n");
    const std::vector<std::vector<std::string>> runs = {
        {"--left-file", "data/left.txt", "--right-file", "data/right.txt", "--line-ends=mac", "-o",
         "out.txt"},
        {"--job", "x.plaitwork"},
        {"--left-file", "data/left.txt", "--line-ends=CRLF", "-o", "out.txt"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[args.size() - 1]);
        const ChildResult result = RunIn("jobs", args);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, "plaitwork-cli: The line ends must be lf or crlf.\n");
        EXPECT_FALSE(fs::exists(dir_ / "jobs" / "out.txt"));
    }
}

}  // namespace
