#include "dialog/running_merge.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "merge/fifo_release.h"

// What the merge's work, the FIFOs' release and the GUI thread share; each
// holds it, so it lives as long as the last of them.
struct RunningMerge::Shared : MergeObserver {
    explicit Shared(MergeRequest taken) : request(std::move(taken)) {}
    ~Shared() override
    {
        for (const int fd : opening)
            ::close(fd);
    }

    bool OnMergeProgress(const MergeProgress& progress) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        latest = progress;
        return !cancel;
    }
    bool CancelRequested() const override { return cancel; }

    void Cancel()
    {
        cancel = true;
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }

    // Kept, so that a cancel can let go of the very FIFO the merge is
    // opening, whatever has taken its name since.
    void OnInputOpening(int pathFd) override
    {
        const int copy = ::fcntl(pathFd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        opening.push_back(copy);
    }

    std::optional<MergeProgress> Progress()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return latest;
    }

    MergeOutcome Merge();
    void Release();

    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable changed;      // cancel or done
    bool done = false;                    // guarded
    std::optional<MergeProgress> latest;  // guarded
    std::vector<int> releasing;           // guarded: write ends opened by Release
    // Guarded: O_PATH copies of the inputs the merge has begun to open, in
    // that order; closed with the state, once no thread can use them.
    std::vector<int> opening;
    const MergeRequest request;
};

MergeOutcome RunningMerge::Shared::Merge()
{
    // Marks the merge ended however it leaves (an exception, which the
    // OffGuiThread reports, included): the engine's files are closed and an
    // unfinished output dropped by then, and the FIFOs' write ends may go.
    struct Ending {
        Shared& shared;
        ~Ending()
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.done = true;
            shared.changed.notify_all();
            for (const int fd : shared.releasing)
                ::close(fd);
            shared.releasing.clear();
        }
    } ending{*this};
    // Into a pipe, a writer thread of its own keeps the merge on a wait
    // that asks the observer now and then: a reader that stops reading
    // then still lets the figures come and a cancel reach the merge,
    // where a write() of the merge's own would wait with neither.
    MergeOptions options;
    options.writerThread = WriterThreadUse::ForOutputsThatWait;
    return RunMerge(request, StandardStreams(), this, options);
}

void RunningMerge::Shared::Release()
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return cancel || done; });
    }
    // The merge opens its inputs one after the other, so each one it has
    // begun to open is tried until it is let go or the merge has ended: the
    // right input's open() only begins once the left one's has returned.
    const std::size_t inputs =
        (request.left.fromFile ? 1u : 0u) + (request.right.fromFile ? 1u : 0u);
    for (std::size_t next = 0; next < inputs;) {
        int path = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done)
                return;
            if (next < opening.size())
                path = opening[next];
        }
        if (path >= 0) {
            bool isFifo = false;
            const int fd = OpenFifoWriteEnd(path, isFifo);
            if (fd >= 0) {
                std::lock_guard<std::mutex> lock(mutex);
                if (done) {
                    ::close(fd);
                    return;
                }
                // Held open until the merge ends: closed, it would read
                // as the end of the input, and the merge could finish.
                releasing.push_back(fd);
            }
            if (fd >= 0 || !isFifo) {
                ++next;
                continue;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

RunningMerge::RunningMerge(wxWindow* dialog, OffGuiThread& work, const MergeRequest& request,
                           Ended ended)
    : m_request(request), m_shared(std::make_shared<Shared>(request))
{
    wxWindow* focused = wxWindow::FindFocus();
    if (focused != nullptr && wxGetTopLevelParent(focused) == dialog)
        m_focused = focused;
    // The windows in the dialog, but not the windows of their own that it
    // owns (the preview, the progress window).
    for (wxWindow* child : dialog->GetChildren()) {
        if (!child->IsTopLevel() && child->IsThisEnabled()) {
            child->Disable();
            m_disabled.emplace_back(child);
        }
    }
    m_merge = work.Run([shared = m_shared] { return shared->Merge(); },
                       [ended](const MergeOutcome& outcome) { ended(outcome, std::string()); },
                       [ended](const std::exception_ptr& error) {
                           ended(MergeOutcome(), OffGuiThread::FailureText(error));
                       });
    // Its own piece of work, as the merge's thread may be the one blocked:
    // it waits for a cancel and ends with the merge.  Nothing comes of it.
    work.Run(
        [shared = m_shared] {
            shared->Release();
            return true;
        },
        [](bool) {});
    m_progress.emplace(
        dialog, [shared = m_shared] { return shared->Progress(); },
        [shared = m_shared] { shared->Cancel(); });
}

RunningMerge::~RunningMerge()
{
    m_giveUp.Stop();
    m_progress.reset();
    m_shared->Cancel();
    m_merge.Stop();
    for (wxWindow* window : m_disabled) {
        if (window)
            window->Enable();
    }
}

void RunningMerge::Cancel()
{
    m_shared->Cancel();
    if (m_progress)
        m_progress->ShowCancelling();
}

void RunningMerge::EndUnseen(int waitMs, std::function<void()> giveUp)
{
    m_shared->Cancel();
    m_progress.reset();
    m_giveUp.call = std::move(giveUp);
    m_giveUp.StartOnce(waitMs);
}
