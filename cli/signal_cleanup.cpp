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

}  // namespace

void RemoveUnfinishedOutputOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = RemoveAndEnd;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}
