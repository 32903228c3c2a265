// Process-level tests of plaitwork-cli: what it does with signals, closed
// standard streams, empty "--name=" values, two names for one stream, and
// outputs that are links, FIFOs, hard-linked files or standard output.
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/cli/child_process.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/named_case.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;
using plaitwork_test::RunChild;

const std::string kProgram = "plaitwork-cli: ";

class CliReliabilityTest : public plaitwork_test::CliTestDir {
protected:
    void SetUp() override
    {
        CliTestDir::SetUp();
        WriteFile("left.txt", "l1\nl2\n");
        WriteFile("right.txt", "r1\nr2\n");
        WriteFile("out.txt", "keep\n");
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    const std::set<std::string> kStartNames = {"left.txt", "right.txt", "out.txt"};
};

// ---------------------------------------------------------------------------
// SIGINT, SIGTERM and SIGHUP part way: the merge reads standard input from a
// pipe that the test keeps open, so the program is certainly still merging
// when the signal comes.

struct SignalCase {
    std::string name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliSignalTest : public CliReliabilityTest,
                      public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CliSignalTest, RemovesTheNewFileKeepsTheOutputAndEndsBySignal)
{
    const int signal = GetParam().signal;
    std::signal(SIGPIPE, SIG_IGN);
    int feed[2];
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_adddup2(&actions, feed[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, s);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> args = {PLAITWORK_CLI_PATH, "--left-file", "-", "-o", "out.txt"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, PLAITWORK_CLI_PATH, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(feed[0]);
    ASSERT_EQ(spawned, 0);

    // More than the program buffers, so part of the merge has reached the
    // new file; the pipe stays open, so the program waits for the rest.
    const std::string chunk(64 * 1024 - 1, 'x');
    std::thread writer([&] {
        for (int i = 0; i < 8; ++i) {
            const std::string line = chunk + "\n";
            if (::write(feed[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                break;
        }
    });
    std::string newFile;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (newFile.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : Names()) {
            std::error_code ec;
            if (kStartNames.count(name) == 0 && fs::file_size(PathOf(name), ec) > 0)
                newFile = name;
        }
        if (newFile.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    writer.join();
    EXPECT_FALSE(newFile.empty()) << "no new file appeared beside the output";

    ::kill(pid, signal);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(feed[1]);

    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(ReadFile("out.txt"), "keep\n");
    EXPECT_EQ(Names(), kStartNames);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         plaitwork_test::CaseName<SignalCase>);

// A signal that was ignored when the program started (nohup ignores SIGHUP,
// a shell's background job SIGINT) stays ignored: the merge goes on to the
// end.

class CliIgnoredSignalTest : public CliReliabilityTest,
                             public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CliIgnoredSignalTest, DoesNotEndTheMerge)
{
    const int signal = GetParam().signal;
    std::signal(SIGPIPE, SIG_IGN);
    int feed[2];
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_adddup2(&actions, feed[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {PLAITWORK_CLI_PATH, "--left-file", "-", "-o", "out.txt"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The child inherits the ignored signal, as from nohup.
    struct sigaction ignore = {}, saved = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(signal, &ignore, &saved), 0);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, PLAITWORK_CLI_PATH, &actions, nullptr, argv.data(), environ);
    ::sigaction(signal, &saved, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(feed[0]);
    ASSERT_EQ(spawned, 0);

    // Once more than a pipe holds has gone in, the program is reading:
    // its signal set-up is done.  The signal comes then, part way.
    const std::string line = std::string(64 * 1024 - 1, 'x') + "\n";
    std::atomic<int> linesWritten{0};
    std::thread writer([&] {
        for (int i = 0; i < 8; ++i) {
            if (::write(feed[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                break;
            ++linesWritten;
        }
        ::close(feed[1]);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (linesWritten < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(linesWritten, 3);
    ::kill(pid, signal);
    writer.join();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += line;
    EXPECT_TRUE(ReadFile("out.txt") == expected + "\n") << "the output is not the whole merge";
    EXPECT_EQ(Names(), kStartNames);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliIgnoredSignalTest,
                         ::testing::Values(SignalCase{"HangUpUnderNohup", SIGHUP},
                                           SignalCase{"InterruptInTheBackground", SIGINT}),
                         plaitwork_test::CaseName<SignalCase>);

// ---------------------------------------------------------------------------
// "--name=" is an empty value; the argument after it is never taken instead.

struct EmptyValueCase {
    std::string name;
    std::vector<std::string> args;
    int exitStatus;
    std::string err;     // the whole of standard error, or its start for usage errors
    std::string output;  // out.txt afterwards
};

void PrintTo(const EmptyValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliEmptyValueTest : public CliReliabilityTest,
                          public ::testing::WithParamInterface<EmptyValueCase> {};

TEST_P(CliEmptyValueTest, IsAnEmptyValue)
{
    const EmptyValueCase& c = GetParam();
    const ChildResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(ReadFile("out.txt"), c.output);
    EXPECT_EQ(Names(), kStartNames) << "a file named after an option";
}

const std::string kKept = "keep\n";
const std::string kEmptyCount = " is not a whole number\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, CliEmptyValueTest,
    ::testing::Values(
        EmptyValueCase{"Output",
                       {"--left-file", "left.txt", "--output=", "-q"},
                       2,
                       kProgram + "Enter a valid output file name to write to.\n",
                       kKept},
        EmptyValueCase{"LeftFile",
                       {"--left-file=", "--right-file", "right.txt", "-o", "out.txt"},
                       2,
                       kProgram + "Enter a valid file name to merge from left.\n",
                       kKept},
        EmptyValueCase{"RightFile",
                       {"--right-file=", "-o", "out.txt", "--left-file", "left.txt"},
                       2,
                       kProgram + "Enter a valid file name to merge from right.\n",
                       kKept},
        EmptyValueCase{"LeftInclude",
                       {"--left-file", "left.txt", "--left-include=", "-o", "out.txt"},
                       2,
                       kProgram + "--left-include: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"LeftSkip",
                       {"--left-file", "left.txt", "--left-skip=", "-o", "out.txt"},
                       2,
                       kProgram + "--left-skip: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"LeftHeaderSkip",
                       {"--left-file", "left.txt", "--left-header-skip=", "-o", "out.txt"},
                       2,
                       kProgram + "--left-header-skip: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"RightInclude",
                       {"--right-file", "right.txt", "--right-include=", "-o", "out.txt"},
                       2,
                       kProgram + "--right-include: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"RightSkip",
                       {"--right-file", "right.txt", "--right-skip=", "-o", "out.txt"},
                       2,
                       kProgram + "--right-skip: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"RightHeaderSkip",
                       {"--right-file", "right.txt", "--right-header-skip=", "-o", "out.txt"},
                       2,
                       kProgram + "--right-header-skip: ''" + kEmptyCount,
                       kKept},
        EmptyValueCase{"LeftHeader",
                       {"--right-file", "right.txt", "--left-header=", "--left-header-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  6 total lines written.\n",
                       "\nr1\n\nr2\n\n\n"},
        EmptyValueCase{"LeftFooter",
                       {"--right-file", "right.txt", "--left-footer=", "--left-footer-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  6 total lines written.\n",
                       "r1\n\nr2\n\n\n\n"},
        EmptyValueCase{"RightHeader",
                       {"--left-file", "left.txt", "--right-header=", "--right-header-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  6 total lines written.\n",
                       "\nl1\n\nl2\n\n\n"},
        EmptyValueCase{"RightFooter",
                       {"--left-file", "left.txt", "--right-footer=", "--right-footer-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  6 total lines written.\n",
                       "l1\n\nl2\n\n\n\n"},
        // Values that begin with "-", in both spellings, and a value that
        // looks like "--name=" after an option that takes the next argument.
        EmptyValueCase{"ValueWithDashAfterEquals",
                       {"--left-file", "left.txt", "--right-header=-x", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  3 total lines written.\n",
                       "-xl1\n-xl2\n-x\n"},
        EmptyValueCase{"ValueWithDashAsNextArgument",
                       {"--left-file", "left.txt", "--right-footer", "-x", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  3 total lines written.\n",
                       "l1\n-xl2\n-x\n-x"},
        EmptyValueCase{"NextArgumentLooksLikeAnEmptyValue",
                       {"--left-file", "left.txt", "--right-header", "--x=", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  3 total lines written.\n",
                       "--x=l1\n--x=l2\n--x=\n"},
        EmptyValueCase{"NegativeCountAfterEquals",
                       {"--left-file", "left.txt", "--right-file", "right.txt", "--left-include=-1",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  3 total lines written.\n",
                       "r1\nr2\n\n"}),
    plaitwork_test::CaseName<EmptyValueCase>);

// ---------------------------------------------------------------------------
// Closed standard streams, standard output pointed at an input, and the
// standard streams on devices.

struct StreamCase {
    std::string name;
    std::vector<std::string> args;
    bool closeStdin;
    bool closeStdout;
    std::string stdoutPath;  // standard output opened on this file ...
    bool stdoutAppends;      // ... for appending, as by >>
    int exitStatus;
    std::string err;     // the whole of standard error
    std::string output;  // out.txt afterwards
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliStreamTest : public CliReliabilityTest,
                      public ::testing::WithParamInterface<StreamCase> {};

TEST_P(CliStreamTest, ReadsAndWritesOnlyWhatItIsTold)
{
    const StreamCase& c = GetParam();
    ChildRun run;
    run.args = c.args;
    run.closeStdin = c.closeStdin;
    run.closeStdout = c.closeStdout;
    run.stdoutPath =
        c.stdoutPath.empty() || c.stdoutPath[0] == '/' ? c.stdoutPath : PathOf(c.stdoutPath);
    run.stdoutAppends = c.stdoutAppends;
    const ChildResult result = RunWith(run);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("out.txt"), c.output);
    EXPECT_EQ(ReadFile("left.txt"), "l1\nl2\n");
    EXPECT_EQ(ReadFile("right.txt"), "r1\nr2\n");
    EXPECT_EQ(Names(), kStartNames);
}

const std::string kBadDescriptor = ": Bad file descriptor\n";

INSTANTIATE_TEST_SUITE_P(
    Streams, CliStreamTest,
    ::testing::Values(
        // Without standard input the right side's "-" fails as the right
        // side, and "left.txt", opened first, is not taken for it.
        StreamCase{"ClosedInputRightSide",
                   {"--left-file", "left.txt", "--right-file", "-", "-o", "out.txt"},
                   true,
                   false,
                   "",
                   false,
                   1,
                   kProgram + "(standard input): Couldn't open the right file" + kBadDescriptor,
                   kKept},
        StreamCase{"ClosedInputLeftSide",
                   {"--left-file", "-", "--right-file", "right.txt", "-o", "out.txt"},
                   true,
                   false,
                   "",
                   false,
                   1,
                   kProgram + "(standard input): Couldn't open the left file" + kBadDescriptor,
                   kKept},
        StreamCase{"ClosedInputNotRead",
                   {"-q", "--left-file", "left.txt", "--right-file", "right.txt", "-o", "out.txt"},
                   true,
                   false,
                   "",
                   false,
                   0,
                   "",
                   "l1\nr1\nl2\nr2\n\n\n"},
        StreamCase{"ClosedOutputAsOutput",
                   {"--left-file", "left.txt", "-o", "-"},
                   false,
                   true,
                   "",
                   false,
                   1,
                   kProgram + "(standard output): Couldn't open the output file" + kBadDescriptor,
                   kKept},
        StreamCase{"ClosedOutputNotWritten",
                   {"-q", "--left-file", "left.txt", "-o", "out.txt"},
                   false,
                   true,
                   "",
                   false,
                   0,
                   "",
                   "l1\nl2\n\n"},
        StreamCase{"VersionToClosedOutput",
                   {"--version"},
                   false,
                   true,
                   "",
                   false,
                   1,
                   kProgram + "(standard output): Couldn't write the version" + kBadDescriptor,
                   kKept},
        StreamCase{
            "HelpToFullDevice",
            {"--help"},
            false,
            false,
            "/dev/full",
            false,
            1,
            kProgram + "(standard output): Couldn't write the help text: No space left on device\n",
            kKept},
        StreamCase{
            "VersionToFullDevice",
            {"--version"},
            false,
            false,
            "/dev/full",
            false,
            1,
            kProgram + "(standard output): Couldn't write the version: No space left on device\n",
            kKept},
        // "-o - >> left.txt": standard output is the left input.
        StreamCase{"StandardOutputAppendsToTheInput",
                   {"--left-file", "left.txt", "-o", "-"},
                   false,
                   false,
                   "left.txt",
                   true,
                   1,
                   kProgram
                       + "(standard output): The output file is one of the input files.  "
                         "Choose another output file.\n",
                   kKept},
        // A device on both ends is not one file.
        StreamCase{"NullDeviceOnBothEnds",
                   {"-q", "--left-file", "/dev/null", "-o", "/dev/null"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   "",
                   kKept},
        StreamCase{"NullDeviceAsStandardOutput",
                   {"-q", "--left-file", "/dev/null", "-o", "-"},
                   false,
                   false,
                   "/dev/null",
                   false,
                   0,
                   "",
                   kKept}),
    plaitwork_test::CaseName<StreamCase>);

// ---------------------------------------------------------------------------
// Two sides that would read the same stream, however spelled.

struct SameStreamCase {
    std::string name;
    std::string left;
    std::string right;
};

void PrintTo(const SameStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliSameStreamTest : public CliReliabilityTest,
                          public ::testing::WithParamInterface<SameStreamCase> {};

TEST_P(CliSameStreamTest, IsAUsageError)
{
    const SameStreamCase& c = GetParam();
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", PathOf("fifo link"));
    const std::set<std::string> before = Names();

    const ChildResult result = Run(
        {"--left-file", c.left, "--right-file", c.right, "-o", "out.txt"}, "from standard input\n");

    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, kProgram + "--left-file " + c.left + " and --right-file " + c.right
                              + " are the same stream\nRun with --help for more information.\n");
    EXPECT_EQ(ReadFile("out.txt"), kKept);
    EXPECT_EQ(Names(), before);
}

INSTANTIATE_TEST_SUITE_P(Spellings, CliSameStreamTest,
                         ::testing::Values(SameStreamCase{"DashAndDevStdin", "-", "/dev/stdin"},
                                           SameStreamCase{"ProcFdAndDash", "/proc/self/fd/0", "-"},
                                           SameStreamCase{"DevStdinAndProcFd", "/dev/stdin",
                                                          "/proc/self/fd/0"},
                                           SameStreamCase{"OneFifoTwice", "fifo", "fifo"},
                                           SameStreamCase{"FifoAndALinkToIt", "fifo link", "fifo"}),
                         plaitwork_test::CaseName<SameStreamCase>);

// ---------------------------------------------------------------------------
// What kind of output it is.

TEST_F(CliReliabilityTest, ReplacedOutputKeepsItsModeAndALinkStaysALink)
{
    fs::permissions(PathOf("out.txt"), fs::perms(0640));
    fs::create_symlink("out.txt", PathOf("link.txt"));

    const ChildResult result = Run({"-q", "--left-file", "left.txt", "-o", "link.txt"});

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
    EXPECT_EQ(ReadFile("out.txt"), "l1\nl2\n\n");
    EXPECT_EQ(fs::status(PathOf("out.txt")).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt", "out.txt", "link.txt"}));
}

TEST_F(CliReliabilityTest, FileWithTwoHardLinksIsWrittenInPlace)
{
    fs::create_hard_link(PathOf("out.txt"), PathOf("twin.txt"));

    const ChildResult result = Run({"-q", "--left-file", "left.txt", "-o", "out.txt"});

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadFile("twin.txt"), "l1\nl2\n\n");
    EXPECT_EQ(fs::hard_link_count(PathOf("out.txt")), 2u);
}

TEST_F(CliReliabilityTest, FifoIsWrittenInPlace)
{
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(PathOf("fifo"), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        received = content.str();
    });

    const ChildResult result = Run({"-q", "--left-file", "left.txt", "-o", "fifo"});
    reader.join();

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(received, "l1\nl2\n\n");
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
    EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt", "out.txt", "fifo"}));
}

// "plaitwork-cli ... -o - | head": when the reader goes away the program
// ends by SIGPIPE, quietly, as cat does, and not with a write error; the
// output is written by a thread of its own, so that thread must let the
// signal through.  The reader stops after 10 bytes of a 6 MiB merge.
TEST_F(CliReliabilityTest, ReaderThatGoesAwayEndsTheProgramBySigpipe)
{
    std::string lines;
    for (int i = 0; lines.size() < (6u << 20); ++i)
        lines += "line " + std::to_string(i) + "\n";
    WriteFile("big.txt", lines);
    ChildRun run;
    run.program = "/bin/bash";
    run.workDir = dir_.string();
    run.args = {"-c", std::string("'") + PLAITWORK_CLI_PATH
                          + "' --left-file big.txt --right-file big.txt -o - | head -c 10; "
                            "echo \" status ${PIPESTATUS[0]}\""};

    const ChildResult result = RunChild(run);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "line 0\nlin status " + std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
