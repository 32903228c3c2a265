#include "dialog/preview_worker.h"

#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include <wx/translation.h>

wxDEFINE_EVENT(EVT_PREVIEW_READY, wxThreadEvent);

namespace {

// Stops a preview being computed once a newer request, Drop() or the
// worker's end has taken its place: a preview that skips a great many
// lines would read a whole large file for a result never shown.
class Superseded : public MergeObserver {
public:
    Superseded(const std::atomic<std::uint64_t>& newest, std::uint64_t generation)
        : m_newest(newest), m_generation(generation)
    {}

    bool OnMergeProgress(const MergeProgress&) override { return !CancelRequested(); }
    bool CancelRequested() const override { return m_newest != m_generation; }

private:
    const std::atomic<std::uint64_t>& m_newest;
    const std::uint64_t m_generation;
};

}  // namespace

PreviewWorker::PreviewWorker(wxEvtHandler* owner, std::size_t lineLimit)
    : m_owner(owner), m_lineLimit(lineLimit), m_thread([this] { Run(); })
{}

PreviewWorker::~PreviewWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_newest = UINT64_MAX;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::uint64_t PreviewWorker::Request(const MergeRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = request;
    m_pendingGeneration = ++m_generation;
    m_newest = m_generation;
    m_wanted = true;
    m_wake.notify_all();
    return m_generation;
}

void PreviewWorker::Drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.reset();
    m_newest = ++m_generation;
    m_wanted = false;
}

std::optional<PreviewWorker::Outcome> PreviewWorker::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<Outcome> result;
    if (m_result && m_resultGeneration == m_generation) {
        result = std::move(m_result);
        ++m_delivered;
        m_wanted = false;
    }
    m_result.reset();
    return result;
}

void PreviewWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending.has_value(); });
        if (m_stop)
            return;
        const MergeRequest request = std::move(*m_pending);
        m_pending.reset();
        const std::uint64_t generation = m_pendingGeneration;
        lock.unlock();

        // Any exception stays on this thread: the preview says what failed.
        Outcome outcome;
        try {
            Superseded superseded(m_newest, generation);
            outcome.result = PreviewMerge(request, m_lineLimit, kPreviewMaxBytes, &superseded);
        } catch (const std::bad_alloc&) {
            outcome.failure = wxTRANSLATE("out of memory");
        } catch (const std::exception& error) {
            outcome.failure = error.what();
        } catch (...) {
            outcome.failure = wxTRANSLATE("unknown error");
        }
        if (!outcome.failure.empty())
            outcome.result = PreviewResult();

        lock.lock();
        if (m_stop)
            return;
        if (generation != m_generation)
            continue;  // overtaken while it was computed
        m_result = std::move(outcome);
        m_resultGeneration = generation;
        // Queued under the lock: the destructor, which takes it first,
        // has not begun, so the owner still exists.
        wxQueueEvent(m_owner, new wxThreadEvent(EVT_PREVIEW_READY));
    }
}
