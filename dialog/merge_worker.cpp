#include "dialog/merge_worker.h"

#include <exception>
#include <new>
#include <utility>

MergeWorker::MergeWorker(MergeRequest request)
    : m_thread([this, taken = std::move(request)] { Run(taken); })
{}

MergeWorker::~MergeWorker()
{
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void MergeWorker::Run(const MergeRequest& request)
{
    // An exception must not leave the thread (that would end the program)
    // and must not pass for a finished merge: it is kept as a failure.  The
    // engine's files close and an unfinished output is dropped as the
    // exception leaves it.
    MergeOutcome outcome;
    std::string failure;
    try {
        outcome = RunMerge(request, StandardStreams(), this);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& error) {
        failure = error.what();
        if (failure.empty())
            failure = "unknown error";
    } catch (...) {
        failure = "unknown error";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outcome = outcome;
    m_failure = std::move(failure);
    m_done = true;
    m_ended.notify_all();
}

bool MergeWorker::WaitFor(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(lock, wait, [this] { return m_done; });
}

std::optional<MergeProgress> MergeWorker::Progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latest;
}

bool MergeWorker::OnMergeProgress(const MergeProgress& progress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latest = progress;
    return !m_cancel;
}
