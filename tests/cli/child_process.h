// Runs a program as a child process with its standard streams captured, for
// the process-level tests of plaitwork-cli.
#ifndef PLAITWORK_TESTS_CLI_CHILD_PROCESS_H
#define PLAITWORK_TESTS_CLI_CHILD_PROCESS_H

#include <cstddef>
#include <string>
#include <vector>

namespace plaitwork_test {

struct ChildRun {
    std::string program;
    std::vector<std::string> args;         // without the program name
    std::string workDir;                   // empty: the test's own directory
    std::string stdinText;                 // fed through a pipe, unless stdinPath is set
    std::string stdinPath;                 // a file opened as standard input
    std::string stdoutPath;                // a file opened as standard output, else a pipe
    bool stdoutAppends = false;            // stdoutPath is opened for appending, as by >>
    bool closeStdin = false;               // the child starts without standard input (<&-)
    bool closeStdout = false;              // ... or without standard output (>&-)
    bool closeStderr = false;              // ... or without standard error (2>&-)
    std::vector<std::string> environment;  // NAME=value, added to the child's environment
    // A slow pipe: when paceBytes is set, stdin is fed and stdout drained
    // at most paceBytes at a time, paceMillis apart.
    std::size_t paceBytes = 0;
    int paceMillis = 0;
};

struct ChildResult {
    int exitStatus = -1;  // the exit status; -1 when the child did not exit normally
    int signal = 0;       // the signal that ended the child, if any
    std::string out;      // standard output (empty when stdoutPath was set)
    std::string err;      // standard error
};

// This process's environment with `extra` (NAME=value) added; the strings
// live in `storage`.  For posix_spawn.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& extra,
                                   std::vector<std::string>& storage);

// Starts the child with posix_spawn, feeds and drains its pipes and waits for
// it.  Failures to start are reported through err with exitStatus -1.
ChildResult RunChild(const ChildRun& run);

}  // namespace plaitwork_test

#endif
