#include "cli/signal_cleanup.h"

#include <csignal>

#include <signal.h>

#include "merge/merge_engine.h"

namespace {

void RemoveAndEnd(int signal)
{
    RemoveUnfinishedOutput();
    // The signal is held while this handler runs; with the default action
    // back, it ends the process as soon as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Whether the program was started with the signal ignored.
bool Ignored(int signal)
{
    struct sigaction current;
    return ::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}

}  // namespace

void RemoveUnfinishedOutputOnSignals()
{
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
        if (Ignored(signal))
            continue;
        struct sigaction action = {};
        action.sa_handler = RemoveAndEnd;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}
