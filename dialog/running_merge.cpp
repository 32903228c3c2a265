#include "dialog/running_merge.h"

RunningMerge::RunningMerge(wxWindow* dialog, const MergeRequest& request)
    : m_request(request), m_worker(dialog, request)
{
    // The windows in the dialog, but not the windows of their own that it
    // owns (the preview, the progress window).
    for (wxWindow* child : dialog->GetChildren()) {
        if (!child->IsTopLevel() && child->IsThisEnabled()) {
            child->Disable();
            m_disabled.emplace_back(child);
        }
    }
    m_progress.emplace(
        dialog, [this] { return m_worker.Progress(); }, [this] { m_worker.Cancel(); });
}

RunningMerge::~RunningMerge()
{
    m_giveUp.Stop();
    m_progress.reset();
    for (wxWindow* window : m_disabled) {
        if (window)
            window->Enable();
    }
}

void RunningMerge::Cancel()
{
    m_worker.Cancel();
    if (m_progress)
        m_progress->ShowCancelling();
}

void RunningMerge::EndUnseen(int waitMs, std::function<void()> giveUp)
{
    m_worker.Cancel();
    m_progress.reset();
    m_giveUp.call = std::move(giveUp);
    m_giveUp.StartOnce(waitMs);
}
