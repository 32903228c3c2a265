#include "cli/signal_cleanup.h"

#include <csignal>
#include <vector>

#include <signal.h>

#include "replace/output_target.h"

namespace {

// What each signal did before, restored before the signal is raised again,
// so that it ends the program as it would have (with a sanitizer's report,
// in a sanitized build).
struct sigaction g_before[NSIG];

bool IsFault(int signal, const siginfo_t* info)
{
    const bool faultSignal =
        signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    // Sent by kill(), raise() or sigqueue(), the code is SI_USER or below.
    return faultSignal && info != nullptr && info->si_code > 0 && info->si_code != SI_KERNEL;
}

void RemoveAndEnd(int signal, siginfo_t* info, void*)
{
    RemoveUnfinishedOutput();
    ::sigaction(signal, &g_before[signal], nullptr);
    // A fault of the program's own (a bad address, an illegal instruction,
    // a division by zero) comes again from the same instruction once this
    // handler returns, now to the action restored.  Any other signal is
    // raised again here; it is held while this handler runs and ends the
    // process as soon as it returns.
    if (!IsFault(signal, info))
        ::raise(signal);
}

// Whether the program was started with the signal ignored.
bool Ignored(int signal)
{
    struct sigaction current;
    return ::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}

// The signals whose default action ends the process; SIGKILL cannot be
// caught, and SIGXFSZ is ignored instead.
std::vector<int> EndingSignals()
{
    std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

}  // namespace

void RemoveUnfinishedOutputOnSignals()
{
    for (const int signal : EndingSignals()) {
        if (Ignored(signal))
            continue;
        struct sigaction action = {};
        action.sa_sigaction = RemoveAndEnd;
        action.sa_flags = SA_SIGINFO;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, &g_before[signal]);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}
