// Process-level tests of plaitwork-cli: what it does with signals, closed
// standard streams, empty "--name=" values, two names for one stream, and
// outputs that are links, FIFOs, hard-linked files or standard output.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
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
#include <sys/resource.h>
#include <sys/socket.h>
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
// Signals part way: the merge reads standard input from a pipe that the test
// keeps open, so the program is certainly still merging when the signal
// comes.  Each signal that ends the program is met twice: where the new
// file has no name until the end (O_TMPFILE, as on the test's own file
// system), and where it is a hidden file that the program must remove (a
// fault shim takes O_TMPFILE away).

// Puts the fault shim ahead of everything in the child, with the faults
// asked for.  A sanitized program would refuse to start behind it.
std::vector<std::string> WithFaultShim(const std::vector<std::string>& faults)
{
    std::vector<std::string> environment = faults;
    environment.push_back(std::string("LD_PRELOAD=") + PLAITWORK_OPEN_FAULT_SHIM);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "")
                          + "verify_asan_link_order=0");
    return environment;
}

const std::vector<std::string> kNoUnnamedFiles = {"PLAITWORK_FAULT_NO_TMPFILE=1"};

// AddressSanitizer takes SIGSEGV, SIGBUS and SIGFPE for a crash and ends the
// program with a report and its own exit status, not by the signal.  The
// tests send these signals rather than meet them, and want the program's
// own handling; without a sanitizer the setting means nothing.
std::vector<std::string> WithSentFaultSignalsLeftAlone(std::vector<std::string> environment)
{
    const std::string handling = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    for (std::string& entry : environment) {
        if (entry.compare(0, 13, "ASAN_OPTIONS=") == 0) {
            entry += ":" + handling;
            return environment;
        }
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "")
                          + handling);
    return environment;
}

struct SignalCase {
    std::string name;
    int signal;
    bool namedNewFile;  // the file system has no O_TMPFILE
    // The output is a link to no file yet, so the program has made an empty
    // file where it points, to be removed as well.
    bool danglingOutput = false;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts `plaitwork-cli --left-file - -o OUTPUT` in `folder`, reading
// standard input from `feed`, its output and errors going to /dev/null.
// `attributes` (may be null) sets its signals; `environment` is its
// environment.  Returns posix_spawn's result, with the child in `pid`.
int SpawnMergeOfPipe(const fs::path& folder, int feed, const posix_spawnattr_t* attributes,
                     char* const* environment, pid_t& pid, const std::string& output = "out.txt")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, feed, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {PLAITWORK_CLI_PATH, "--left-file", "-", "-o", output};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid, PLAITWORK_CLI_PATH, &actions, attributes, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

class CliSignalTest : public CliReliabilityTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    // The file that process `pid` writes in the test's directory, other
    // than the three it starts with, once it holds something: its name
    // there, or "(no name)" for a file without one; "" if none came.
    std::string FileBeingWritten(pid_t pid) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const std::string folder = dir_.string() + "/";
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            for (const auto& entry :
                 fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
                const std::string target = fs::read_symlink(entry.path(), ec).string();
                struct stat info;
                if (ec || target.compare(0, folder.size(), folder) != 0
                    || ::stat(entry.path().c_str(), &info) != 0 || info.st_size == 0)
                    continue;
                std::string name = target.substr(folder.size());
                if (kStartNames.count(name))
                    continue;
                // An unnamed file shows as "/folder/#inode (deleted)".
                return Names().count(name) ? name : "(no name)";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }
};

TEST_P(CliSignalTest, LeavesNoFileKeepsTheOutputAndEndsBySignal)
{
    const SignalCase& c = GetParam();
    std::signal(SIGPIPE, SIG_IGN);
    // SIGQUIT and SIGXCPU dump core by default: not into the test's folder.
    const struct rlimit noCore = {0, 0};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    int feed[2];
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> storage;
    const std::vector<char*> envp = plaitwork_test::EnvironmentWith(
        WithSentFaultSignalsLeftAlone(c.namedNewFile ? WithFaultShim(kNoUnnamedFiles)
                                                     : std::vector<std::string>()),
        storage);
    std::set<std::string> startNames = kStartNames;
    if (c.danglingOutput) {
        fs::create_symlink("later.txt", dir_ / "dangling.txt");
        startNames.insert("dangling.txt");
    }
    pid_t pid = -1;
    const int spawned = SpawnMergeOfPipe(dir_, feed[0], &attributes, envp.data(), pid,
                                         c.danglingOutput ? "dangling.txt" : "out.txt");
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
    const std::string newFile = FileBeingWritten(pid);
    writer.join();
    if (c.namedNewFile) {
        EXPECT_EQ(newFile.compare(0, 11, ".plaitwork-"), 0) << "new file: '" << newFile << "'";
    } else {
        EXPECT_EQ(newFile, "(no name)") << "the new file has a name";
    }

    ::kill(pid, c.signal);
    // A program that outlives its signal fails the test, not hangs it.
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ADD_FAILURE() << "still running 60 s after the signal";
    }
    ::close(feed[1]);

    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(ReadFile("out.txt"), "keep\n");
    EXPECT_EQ(Names(), startNames);
}

std::vector<SignalCase> SignalCases()
{
    const std::pair<const char*, int> signals[] = {
        {"Interrupt", SIGINT}, {"Terminate", SIGTERM},  {"HangUp", SIGHUP},
        {"Quit", SIGQUIT},     {"BrokenPipe", SIGPIPE}, {"Alarm", SIGALRM},
        {"User1", SIGUSR1},    {"User2", SIGUSR2},      {"CpuLimit", SIGXCPU}};
    std::vector<SignalCase> cases;
    for (const auto& [name, signal] : signals) {
        cases.push_back({std::string(name) + "Unnamed", signal, false});
        cases.push_back({std::string(name) + "Named", signal, true});
    }
    // Every other signal whose default action ends the program, sent by
    // kill: where the new file has a name, it is removed just the same.  The
    // fault signals are sent, not met, so the program has not crashed.
    const std::pair<const char*, int> others[] = {
        {"Abort", SIGABRT},          {"Trap", SIGTRAP},
        {"BadSystemCall", SIGSYS},   {"VirtualAlarm", SIGVTALRM},
        {"Profiling", SIGPROF},      {"PowerFailure", SIGPWR},
        {"InputOutput", SIGIO},      {"StackFault", SIGSTKFLT},
        {"IllegalSent", SIGILL},     {"SegmentationSent", SIGSEGV},
        {"BusErrorSent", SIGBUS},    {"ArithmeticSent", SIGFPE},
        {"RealTimeFirst", SIGRTMIN}, {"RealTimeLast", SIGRTMAX}};
    for (const auto& [name, signal] : others)
        cases.push_back({std::string(name) + "Named", signal, true});
    for (const auto& [name, signal] :
         {std::make_pair("Terminate", SIGTERM), std::make_pair("Abort", SIGABRT),
          std::make_pair("RealTimeFirst", SIGRTMIN)}) {
        cases.push_back({std::string("Dangling") + name + "Unnamed", signal, false, true});
        cases.push_back({std::string("Dangling") + name + "Named", signal, true, true});
    }
    // Not even SIGKILL leaves a file where the new file has no name.
    cases.push_back({"KillUnnamed", SIGKILL, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, ::testing::ValuesIn(SignalCases()),
                         plaitwork_test::CaseName<SignalCase>);

// "ulimit -f": the file-size limit is an ordinary write failure, reported,
// with the output as it was and no new file left, not the end of the
// program by SIGXFSZ.
TEST_F(CliReliabilityTest, FileSizeLimitIsAWriteFailure)
{
    std::string lines;
    for (int i = 0; lines.size() < 300 * 1024; ++i)
        lines += "line " + std::to_string(i) + "\n";
    WriteFile("big.txt", lines);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named new file" : "unnamed new file");
        ChildRun run;
        run.program = "/bin/sh";
        run.workDir = dir_.string();
        run.args = {"-c", std::string("ulimit -f 100 && exec '") + PLAITWORK_CLI_PATH
                              + "' --left-file big.txt -o out.txt"};
        if (named)
            run.environment = WithFaultShim(kNoUnnamedFiles);

        const ChildResult result = RunChild(run);

        EXPECT_EQ(result.exitStatus, 1) << result.err;
        EXPECT_EQ(result.err, kProgram
                                  + "out.txt: Couldn't write the output file: File too large.  "
                                    "The output file is unchanged.\n");
        EXPECT_EQ(ReadFile("out.txt"), "keep\n");
        EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt", "out.txt", "big.txt"}));
    }
}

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

    // The child inherits the ignored signal, as from nohup.
    struct sigaction ignore = {}, saved = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(signal, &ignore, &saved), 0);
    pid_t pid = -1;
    const int spawned = SpawnMergeOfPipe(dir_, feed[0], nullptr, environ, pid);
    ::sigaction(signal, &saved, nullptr);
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
    EXPECT_TRUE(ReadFile("out.txt") == expected) << "the output is not the whole merge";
    EXPECT_EQ(Names(), kStartNames);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliIgnoredSignalTest,
                         ::testing::Values(SignalCase{"HangUpUnderNohup", SIGHUP, false},
                                           SignalCase{"InterruptInTheBackground", SIGINT, false}),
                         plaitwork_test::CaseName<SignalCase>);

// ---------------------------------------------------------------------------
// /dev/fd/N and /proc/self/fd/N name what the shell handed over on N.  With
// nothing open there, N is a descriptor the program opened itself (the
// left input, opened first), so the name is refused as the shell would
// refuse it, and no input is written or read twice.

struct DescriptorCase {
    std::string name;
    // Run by sh in the test's folder; $CLI is the program.  Descriptor 3 is
    // closed or opened by the command itself, whatever the test runner left
    // open there.
    std::string command;
    int exitStatus;
    std::string err;
    std::string written;  // the file the merge went to, "" when none did
};

void PrintTo(const DescriptorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliDescriptorNameTest : public CliReliabilityTest,
                              public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(CliDescriptorNameTest, NamesOnlyWhatWasOpenAtStart)
{
    const DescriptorCase& c = GetParam();
    ChildRun run;
    run.program = "/bin/sh";
    run.args = {"-c", c.command};
    run.workDir = dir_.string();
    run.environment = {std::string("CLI=") + PLAITWORK_CLI_PATH};
    const ChildResult result = RunChild(run);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("left.txt"), "l1\nl2\n");
    EXPECT_EQ(ReadFile("right.txt"), "r1\nr2\n");
    if (c.written.empty()) {
        EXPECT_EQ(ReadFile("out.txt"), "keep\n");
    } else {
        EXPECT_EQ(ReadFile(c.written), "l1\nr1\nl2\nr2\n");
    }
}

const std::string kMerged4 = "Files merged successsfully.  4 total lines written.\n";

INSTANTIATE_TEST_SUITE_P(
    Descriptors, CliDescriptorNameTest,
    ::testing::Values(
        DescriptorCase{
            "OutputNotOpen",
            "exec \"$CLI\" --left-file left.txt --right-file right.txt -o /dev/fd/3 3>&-", 1,
            kProgram + "/dev/fd/3: Couldn't open the output file: Bad file descriptor\n", ""},
        DescriptorCase{
            "OutputInProcNotOpen",
            "exec \"$CLI\" --left-file left.txt --right-file right.txt -o /proc/self/fd/3 3>&-", 1,
            kProgram + "/proc/self/fd/3: Couldn't open the output file: Bad file descriptor\n", ""},
        DescriptorCase{
            "InputNotOpen",
            "exec \"$CLI\" --left-file left.txt --right-file /dev/fd/3 -o out.txt 3>&-", 1,
            kProgram + "/dev/fd/3: Couldn't open the right file: Bad file descriptor\n", ""},
        DescriptorCase{"OutputOpenedByTheShell",
                       "exec \"$CLI\" --left-file left.txt --right-file right.txt -o /dev/fd/3 "
                       "3>new.txt",
                       0, kMerged4, "new.txt"},
        DescriptorCase{"InputOpenedByTheShell",
                       "exec \"$CLI\" --left-file left.txt --right-file /proc/self/fd/3 -o "
                       "new.txt 3<right.txt",
                       0, kMerged4, "new.txt"}),
    plaitwork_test::CaseName<DescriptorCase>);

// Every other name of the program's own table of descriptors, however it
// is spelled, follows the same rule: refused with the message /dev/fd/3
// gets when nothing was open on 3, used when the shell opened it.  In
// `sh -c '... exec'` the shell's $$ is the program's own process id, and
// its main thread's.
struct DescriptorSpellingCase {
    std::string name;
    std::string setUp;  // run by sh in the test's folder ($D) before the program
    std::string spelled;
};

void PrintTo(const DescriptorSpellingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliDescriptorSpellingTest : public CliReliabilityTest,
                                  public ::testing::WithParamInterface<DescriptorSpellingCase> {
protected:
    // Runs `$CLI arguments` after the case's set-up, with what descriptor 3
    // should be (a redirection of the command); `typed` is then the name as
    // the program was given it, $$ expanded.
    ChildResult Run(const std::string& arguments, const std::string& three, std::string& typed)
    {
        const DescriptorSpellingCase& c = GetParam();
        ChildRun run;
        run.program = "/bin/sh";
        run.args = {"-c", "cd \"$D\" && " + c.setUp + "printf %s \"" + c.spelled
                              + "\" >\"$D/typed.txt\" && exec \"$CLI\" " + arguments + " " + three};
        run.workDir = dir_.string();
        run.environment = {std::string("CLI=") + PLAITWORK_CLI_PATH, "D=" + dir_.string()};
        const ChildResult result = RunChild(run);
        typed = ReadFile("typed.txt");
        return result;
    }
};

TEST_P(CliDescriptorSpellingTest, FollowsTheRuleOfDevFd)
{
    const std::string name = "\"" + GetParam().spelled + "\"";
    const std::string left = "--left-file \"$D/left.txt\"";
    std::string typed;

    const ChildResult input =
        Run(left + " --right-file " + name + " -o \"$D/out.txt\"", "3>&-", typed);
    EXPECT_EQ(input.exitStatus, 1);
    EXPECT_EQ(input.err,
              kProgram + typed + ": Couldn't open the right file: Bad file descriptor\n");

    const ChildResult output =
        Run(left + " --right-file \"$D/right.txt\" -o " + name, "3>&-", typed);
    EXPECT_EQ(output.exitStatus, 1);
    EXPECT_EQ(output.err,
              kProgram + typed + ": Couldn't open the output file: Bad file descriptor\n");
    EXPECT_EQ(ReadFile("out.txt"), "keep\n");
    EXPECT_EQ(ReadFile("left.txt"), "l1\nl2\n");

    const ChildResult opened =
        Run(left + " --right-file " + name + " -o \"$D/new.txt\"", "3<\"$D/right.txt\"", typed);
    EXPECT_EQ(opened.exitStatus, 0) << opened.err;
    EXPECT_EQ(opened.err, kMerged4);
    EXPECT_EQ(ReadFile("new.txt"), "l1\nr1\nl2\nr2\n");
    EXPECT_EQ(ReadFile("right.txt"), "r1\nr2\n");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, CliDescriptorSpellingTest,
    ::testing::Values(
        DescriptorSpellingCase{"DoubledSlash", "", "/dev//fd/3"},
        DescriptorSpellingCase{"DotInTheFolder", "", "/dev/./fd/3"},
        DescriptorSpellingCase{"BackAndForth", "", "/proc/self/fd/../fd/3"},
        DescriptorSpellingCase{"ThreadSelf", "", "/proc/thread-self/fd/3"},
        DescriptorSpellingCase{"OwnProcessId", "", "/proc/$$/fd/3"},
        DescriptorSpellingCase{"OwnThread", "", "/proc/self/task/$$/fd/3"},
        DescriptorSpellingCase{"OwnProcessAndThread", "", "/proc/$$/task/$$/fd/3"},
        DescriptorSpellingCase{"LinkToIt", "ln -sf /proc/self/fd/3 link && ", "link"},
        DescriptorSpellingCase{"ChainOfLinks",
                               "ln -sf /dev/fd/3 one && ln -sf one two && "
                               "ln -sf \"$D/two\" three && ",
                               "three"},
        DescriptorSpellingCase{
            "RelativeLinkToIt",
            "mkdir -p sub && ln -sf ../../../../../../../../../dev/fd/3 sub/link && ", "sub/link"},
        DescriptorSpellingCase{"LinkToTheFolder", "ln -sfn /dev/fd folder && ", "folder/3"},
        DescriptorSpellingCase{"LinkToTheThreadsFolder", "ln -sfn /proc/thread-self/fd folder && ",
                               "folder/3"},
        DescriptorSpellingCase{"InTheFolder", "cd /proc/self/fd && ", "./3"}),
    plaitwork_test::CaseName<DescriptorSpellingCase>);

// Two sides may read one ordinary file, named as it is or through a link.
TEST_F(CliReliabilityTest, BothSidesMayReadOneFile)
{
    ASSERT_EQ(::symlink("left.txt", (dir_ / "link").c_str()), 0);
    for (const std::string right : {"left.txt", "link", "./left.txt"}) {
        ChildRun run;
        run.program = PLAITWORK_CLI_PATH;
        run.args = {"--left-file", "left.txt", "--right-file", right, "-o", "new.txt"};
        run.workDir = dir_.string();
        const ChildResult result = RunChild(run);
        EXPECT_EQ(result.exitStatus, 0) << right << ": " << result.err;
        EXPECT_EQ(ReadFile("new.txt"), "l1\nl1\nl2\nl2\n") << right;
    }
}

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
                       "Files merged successsfully.  4 total lines written.\n",
                       "\nr1\n\nr2\n"},
        EmptyValueCase{"LeftFooter",
                       {"--right-file", "right.txt", "--left-footer=", "--left-footer-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  4 total lines written.\n",
                       "r1\n\nr2\n\n"},
        EmptyValueCase{"RightHeader",
                       {"--left-file", "left.txt", "--right-header=", "--right-header-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  4 total lines written.\n",
                       "\nl1\n\nl2\n"},
        EmptyValueCase{"RightFooter",
                       {"--left-file", "left.txt", "--right-footer=", "--right-footer-newline",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  4 total lines written.\n",
                       "l1\n\nl2\n\n"},
        // Values that begin with "-", in both spellings, and a value that
        // looks like "--name=" after an option that takes the next argument.
        EmptyValueCase{"ValueWithDashAfterEquals",
                       {"--left-file", "left.txt", "--right-header=-x", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  2 total lines written.\n",
                       "-xl1\n-xl2\n"},
        EmptyValueCase{"ValueWithDashAsNextArgument",
                       {"--left-file", "left.txt", "--right-footer", "-x", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  2 total lines written.\n",
                       "l1\n-xl2\n-x"},
        EmptyValueCase{"NextArgumentLooksLikeAnEmptyValue",
                       {"--left-file", "left.txt", "--right-header", "--x=", "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  2 total lines written.\n",
                       "--x=l1\n--x=l2\n"},
        EmptyValueCase{"NegativeCountAfterEquals",
                       {"--left-file", "left.txt", "--right-file", "right.txt", "--left-include=-1",
                        "-o", "out.txt"},
                       0,
                       "Files merged successsfully.  2 total lines written.\n",
                       "r1\nr2\n"}),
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
    std::string err;                  // the whole of standard error
    std::string output;               // out.txt afterwards
    std::string out = std::string();  // standard output, when it is a pipe
    bool closeStderr = false;
    std::vector<std::string> faults = {};  // for the fault shim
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
    run.closeStderr = c.closeStderr;
    if (!c.faults.empty())
        run.environment = WithFaultShim(c.faults);
    const ChildResult result = RunWith(run);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(ReadFile("out.txt"), c.output);
    EXPECT_EQ(ReadFile("left.txt"), "l1\nl2\n");
    EXPECT_EQ(ReadFile("right.txt"), "r1\nr2\n");
    EXPECT_EQ(Names(), kStartNames);
}

const std::string kBadDescriptor = ": Bad file descriptor\n";
const std::vector<std::string> kNoDevNull = {"PLAITWORK_FAULT_NO_DEV_NULL=1"};
const std::string kUnfilled =
    ": The stream is closed, and /dev/null couldn't be opened in its place: No such file or "
    "directory.  No file was read or written.\n";
const std::string kMerged = "l1\nl2\n";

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
                   "l1\nr1\nl2\nr2\n"},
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
                   "l1\nl2\n"},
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
        // A closed stream that /dev/null can't stand in for (a bare chroot):
        // nothing is opened, so no file can take the stream's place.
        StreamCase{"ClosedOutputUnfilled",
                   {"--left-file", "left.txt", "-o", "out.txt"},
                   false,
                   true,
                   "",
                   false,
                   1,
                   kProgram + "(standard output)" + kUnfilled,
                   kKept,
                   "",
                   false,
                   kNoDevNull},
        StreamCase{"ClosedInputUnfilled",
                   {"--left-file", "left.txt", "-o", "out.txt"},
                   true,
                   false,
                   "",
                   false,
                   1,
                   kProgram + "(standard input)" + kUnfilled,
                   kKept,
                   "",
                   false,
                   kNoDevNull},
        // The progress lines must not go into the output, which would have
        // been opened on descriptor 2.
        StreamCase{"ClosedErrorUnfilled",
                   {"--progress", "--left-file", "left.txt", "-o", "out.txt"},
                   false,
                   false,
                   "",
                   false,
                   1,
                   "",
                   kKept,
                   "",
                   true,
                   kNoDevNull},
        StreamCase{"NoDevNullNeededWhenNothingIsClosed",
                   {"-q", "--left-file", "left.txt", "-o", "out.txt"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   "",
                   kMerged,
                   "",
                   false,
                   kNoDevNull},
        // The names of the standard streams, into a pipe: written in place,
        // as the shell would.
        StreamCase{"DevStdoutIntoAPipe",
                   {"-q", "--left-file", "left.txt", "-o", "/dev/stdout"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   "",
                   kKept,
                   kMerged},
        StreamCase{"DevFdOneIntoAPipe",
                   {"-q", "--left-file", "left.txt", "-o", "/dev/fd/1"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   "",
                   kKept,
                   kMerged},
        StreamCase{"ProcSelfFdOneIntoAPipe",
                   {"-q", "--left-file", "left.txt", "-o", "/proc/self/fd/1"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   "",
                   kKept,
                   kMerged},
        StreamCase{"DevStderrIntoAPipe",
                   {"-q", "--left-file", "left.txt", "-o", "/dev/stderr"},
                   false,
                   false,
                   "",
                   false,
                   0,
                   kMerged,
                   kKept},
        // Naming a regular file, it is that file, replaced.
        StreamCase{"DevStdoutOnTheOutputFile",
                   {"-q", "--left-file", "left.txt", "-o", "/dev/stdout"},
                   false,
                   false,
                   "out.txt",
                   false,
                   0,
                   "",
                   kMerged},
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
    EXPECT_EQ(ReadFile("out.txt"), "l1\nl2\n");
    EXPECT_EQ(fs::status(PathOf("out.txt")).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt", "out.txt", "link.txt"}));
}

TEST_F(CliReliabilityTest, FileWithTwoHardLinksIsWrittenInPlace)
{
    fs::create_hard_link(PathOf("out.txt"), PathOf("twin.txt"));

    const ChildResult result = Run({"-q", "--left-file", "left.txt", "-o", "out.txt"});

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadFile("twin.txt"), "l1\nl2\n");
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
    EXPECT_EQ(received, "l1\nl2\n");
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
    EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt", "out.txt", "fifo"}));
}

// Standard output a socket (as under systemd or inetd): "/dev/stdout"
// cannot be opened again at all, so it is the stream given, written in
// place.
TEST_F(CliReliabilityTest, DevStdoutOnASocketIsWrittenInPlace)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::vector<std::string> args = {PLAITWORK_CLI_PATH, "-q", "--left-file",
                                     "left.txt",         "-o", "/dev/stdout"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, PLAITWORK_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    ASSERT_EQ(spawned, 0);
    std::string received;
    char buffer[256];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(received, "l1\nl2\n");
    EXPECT_EQ(Names(), kStartNames);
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
