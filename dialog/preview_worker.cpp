#include "dialog/preview_worker.h"

#include <exception>
#include <utility>

namespace {

// Stops a preview being computed once a newer request, Drop() or the
// worker's end has taken its place: a preview that skips a great many
// lines would read a whole large file for a result never shown.
class Superseded : public MergeObserver {
public:
    explicit Superseded(const OffGuiThread::StopFlag& stop) : m_stop(stop) {}

    bool OnMergeProgress(const MergeProgress&) override { return !CancelRequested(); }
    bool CancelRequested() const override { return m_stop; }

private:
    const OffGuiThread::StopFlag& m_stop;
};

PreviewWorker::Outcome ComputePreview(const MergeRequest& request, std::size_t lineLimit,
                                      const OffGuiThread::StopFlag& stop)
{
    PreviewWorker::Outcome outcome;
    Superseded superseded(stop);
    outcome.result = PreviewMerge(request, lineLimit, kPreviewMaxBytes, &superseded);
    return outcome;
}

}  // namespace

PreviewWorker::PreviewWorker(wxEvtHandler* owner, std::size_t lineLimit, Show show)
    : m_lineLimit(lineLimit), m_show(std::move(show)), m_threads(owner)
{}

std::uint64_t PreviewWorker::Request(const MergeRequest& request)
{
    m_current.Stop();
    m_wanted = true;
    // The request is copied into the piece: the form may change meanwhile.
    m_current = m_threads.Run(
        [request, lineLimit = m_lineLimit](const OffGuiThread::StopFlag& stop) {
            return ComputePreview(request, lineLimit, stop);
        },
        // Only called while the worker exists: its OffGuiThread goes first.
        [this](const Outcome& outcome) { Deliver(outcome); },
        // An exception in the preview: the preview says what failed.
        [this](const std::exception_ptr& error) {
            Outcome failed;
            failed.failure = OffGuiThread::FailureText(error);
            Deliver(failed);
        });
    return ++m_generation;
}

void PreviewWorker::Deliver(const Outcome& outcome)
{
    m_wanted = false;
    ++m_delivered;
    m_show(outcome);
}

void PreviewWorker::Drop()
{
    m_current.Stop();
    m_current = OffGuiThread::Piece();
    m_wanted = false;
    ++m_generation;
}
