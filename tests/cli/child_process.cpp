/*
 * Starts a program with pipes or files as its standard streams, exchanges data with it until its
 * output ends, and reports how it finished. RunChild prepares the pipes, the spawn actions and the
 * environment, drops the pipe ends that belong to the child and hands the rest to Pump. Pump moves
 * the bytes in a single poll loop, with a Pacer holding back stdin and stdout when a slow pipe is
 * asked for. The child is waited for after its pipes are drained, since a child blocked on a full
 * pipe could not exit.
 */
#include "tests/cli/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plaitwork_test {

namespace {

class Pipe {
public:
    // Close-on-exec keeps these descriptors out of the child; the copies dup2 makes for its
    // standard streams lack the flag. Without it the child would hold the write end of its own
    // stdin and not see the end of input.
    Pipe() { ok_ = ::pipe2(fds_, O_CLOEXEC) == 0; }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool ok() const { return ok_; }
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    // Setting the descriptor to -1 makes a second close harmless, and Pump takes -1 to mean that
    // this stream is done.
    static void Close(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

// Holds back a paced pipe until its next turn.
class Pacer {
public:
    Pacer(std::size_t bytes, int millis) : bytes_(bytes), pause_(millis) {}

    // Zero bytes means no pacing, so the pipe is ready whatever the clock says.
    bool Ready() const { return !bytes_ || Clock::now() >= next_; }
    // How much to move now.
    std::size_t Limit(std::size_t wanted) const
    {
        // With bytes_ at 100, a wish for 65536 gives 100 and a wish for 30 gives 30.
        return bytes_ && bytes_ < wanted ? bytes_ : wanted;
    }
    void Moved() { next_ = Clock::now() + pause_; }
    // Milliseconds until the next turn, for poll.
    int Wait() const
    {
        // The cast drops fractions of a millisecond, so one is added: with 2.7 ms left, poll waits
        // 3 rather than waking early at 2.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(next_ - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t bytes_;
    std::chrono::milliseconds pause_;
    Clock::time_point next_ = Clock::now();
};

// Feeds stdin and drains stdout and stderr together, so that a child
// blocked on one pipe never deadlocks with the parent blocked on another.
void Pump(Pipe& in, const std::string& input, Pipe* out, Pipe& err, const ChildRun& run,
          ChildResult& result)
{
    Pacer inPace(run.paceBytes, run.paceMillis), outPace(run.paceBytes, run.paceMillis);
    std::size_t written = 0;
    if (in.write() >= 0 && input.empty())
        in.CloseWrite();
    // POLLOUT promises some room, not room for the whole rest; a blocking write could stall here
    // while the child waits for its output to be drained.
    if (in.write() >= 0)
        ::fcntl(in.write(), F_SETFL, ::fcntl(in.write(), F_GETFL) | O_NONBLOCK);

    for (;;) {
        pollfd fds[3];
        nfds_t n = 0;
        std::string* sinks[3] = {nullptr, nullptr, nullptr};
        int timeout = -1;
        // Keeps the shortest wait among the paced pipes; -1 stands for no limit, so it must not
        // take part in min.
        const auto later = [&timeout](const Pacer& pace) {
            timeout = timeout < 0 ? pace.Wait() : std::min(timeout, pace.Wait());
        };
        if (in.write() >= 0) {
            if (inPace.Ready())
                fds[n++] = {in.write(), POLLOUT, 0};
            else
                later(inPace);
        }
        if (out && out->read() >= 0) {
            if (outPace.Ready()) {
                sinks[n] = &result.out;
                fds[n++] = {out->read(), POLLIN, 0};
            } else {
                later(outPace);
            }
        }
        if (err.read() >= 0) {
            sinks[n] = &result.err;
            fds[n++] = {err.read(), POLLIN, 0};
        }
        // Ends once no pipe is open. With n at 0 but a timeout set, poll serves as a plain sleep
        // until the next paced turn.
        if (n == 0 && timeout < 0)
            return;
        if (::poll(fds, n, timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (!sinks[i]) {
                const ssize_t put = ::write(fds[i].fd, input.data() + written,
                                            inPace.Limit(input.size() - written));
                if (put > 0) {
                    written += static_cast<std::size_t>(put);
                    inPace.Moved();
                }
                // EPIPE: the child stopped reading; the rest is not wanted.
                if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                    in.CloseWrite();
                continue;
            }
            const bool paced = sinks[i] == &result.out;
            char buffer[65536];
            const ssize_t got =
                ::read(fds[i].fd, buffer, paced ? outPace.Limit(sizeof buffer) : sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
                if (paced)
                    outPace.Moved();
            } else if (got == 0 || errno != EINTR) {
                // End of file, or an error other than an interruption, closes this pipe so that
                // the next round leaves it out.
                if (paced)
                    out->CloseRead();
                else
                    err.CloseRead();
            }
        }
    }
}

}  // namespace

std::vector<char*> EnvironmentWith(const std::vector<std::string>& extra,
                                   std::vector<std::string>& storage)
{
    storage.clear();
    for (char** entry = environ; *entry; ++entry) {
        // Matching includes the equals sign: an extra PATH=/x drops the inherited PATH=/bin but
        // keeps PATHEXT=1, as the extra does not begin with PATHEXT=.
        const std::string name(*entry, std::strcspn(*entry, "="));
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
            return e.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced)
            storage.emplace_back(*entry);
    }
    storage.insert(storage.end(), extra.begin(), extra.end());
    std::vector<char*> pointers;
    // The pointers are taken after the last insertion, since a growing vector moves its strings
    // and would leave earlier pointers dangling; storage must outlive the result.
    for (std::string& entry : storage)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

ChildResult RunChild(const ChildRun& run)
{
    // A child that exits without reading its input must not kill the tests.
    std::signal(SIGPIPE, SIG_IGN);

    ChildResult result;
    Pipe in, out, err;
    if (!in.ok() || !out.ok() || !err.ok()) {
        result.err = "pipe failed";
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order they are added, so relative stdinPath and stdoutPath are looked up
    // in workDir.
    if (!run.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());
    if (run.closeStdin)
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    else if (run.stdinPath.empty())
        posix_spawn_file_actions_adddup2(&actions, in.read(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, run.stdinPath.c_str(), O_RDONLY,
                                         0);
    if (run.closeStdout)
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    else if (run.stdoutPath.empty())
        posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, run.stdoutPath.c_str(),
            O_WRONLY | O_CREAT | (run.stdoutAppends ? O_APPEND : O_TRUNC), 0644);
    if (run.closeStderr)
        posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    else
        posix_spawn_file_actions_adddup2(&actions, err.write(), STDERR_FILENO);

    // The child gets the default SIGPIPE action back, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> storage;
    const std::vector<char*> envp = EnvironmentWith(run.environment, storage);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, run.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        result.err = std::string("posix_spawn failed: ") + std::strerror(spawned);
        return result;
    }

    // The parent's copies of the child's ends must go: while it held the write end of out, reading
    // would not reach end of file and Pump would not return.
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    // A closed write end makes Pump skip stdin, so stdinText is ignored when a file or no stdin
    // was chosen.
    if (!run.stdinPath.empty() || run.closeStdin)
        in.CloseWrite();
    if (!run.stdoutPath.empty() || run.closeStdout)
        out.CloseRead();
    Pump(in, run.stdinText, run.stdoutPath.empty() ? &out : nullptr, err, run, result);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

}  // namespace plaitwork_test
