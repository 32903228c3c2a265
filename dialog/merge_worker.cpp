#include "dialog/merge_worker.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <wx/translation.h>

#include "merge/fifo_release.h"

wxDEFINE_EVENT(EVT_MERGE_ENDED, wxThreadEvent);

// What the merge's thread, the GUI thread and the releasing thread share;
// each thread holds it, so it lives as long as the last of them.
struct MergeWorker::Shared : MergeObserver {
    Shared(wxEvtHandler* to, MergeRequest taken) : owner(to), request(std::move(taken)) {}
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

    void Run();
    void Release();

    std::atomic<bool> cancel{false};
    std::mutex mutex;
    wxEvtHandler* owner;                  // guarded; null once the GUI let go
    bool done = false;                    // guarded
    std::optional<MergeProgress> latest;  // guarded
    std::vector<int> releasing;           // guarded: write ends opened by Release
    // Guarded: O_PATH copies of the inputs the merge has begun to open, in
    // that order; closed with the state, once no thread can use them.
    std::vector<int> opening;
    const MergeRequest request;
    MergeOutcome outcome;  // written by the thread before done
    std::string failure;   // likewise
};

void MergeWorker::Shared::Run()
{
    // An exception must not leave the thread (that would end the program)
    // and must not pass for a finished merge: it is kept as a failure.  The
    // engine's files close and an unfinished output is dropped as the
    // exception leaves it.
    MergeOutcome result;
    std::string error;
    try {
        result = RunMerge(request, StandardStreams(), this);
    } catch (const std::bad_alloc&) {
        error = wxTRANSLATE("out of memory");
    } catch (const std::exception& thrown) {
        error = thrown.what();
        if (error.empty())
            error = wxTRANSLATE("unknown error");
    } catch (...) {
        error = wxTRANSLATE("unknown error");
    }
    std::lock_guard<std::mutex> lock(mutex);
    outcome = result;
    failure = std::move(error);
    done = true;
    for (const int fd : releasing)
        ::close(fd);
    releasing.clear();
    // Queued under the lock: the GUI thread, which takes it to let go,
    // has not let go yet, so the owner still exists.
    if (owner)
        wxQueueEvent(owner, new wxThreadEvent(EVT_MERGE_ENDED));
}

void MergeWorker::Shared::Release()
{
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

MergeWorker::MergeWorker(wxEvtHandler* owner, MergeRequest request)
    : m_shared(std::make_shared<Shared>(owner, std::move(request)))
{
    std::thread([shared = m_shared] { shared->Run(); }).detach();
}

MergeWorker::~MergeWorker()
{
    Cancel();
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->owner = nullptr;
}

void MergeWorker::Cancel()
{
    m_shared->cancel = true;
    if (m_releasing)
        return;
    m_releasing = true;
    std::thread([shared = m_shared] { shared->Release(); }).detach();
}

std::optional<MergeProgress> MergeWorker::Progress() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->latest;
}

const MergeOutcome& MergeWorker::Outcome() const
{
    return m_shared->outcome;
}

const std::string& MergeWorker::Failure() const
{
    return m_shared->failure;
}
