// What the dialog shows while "Go!" merges: a busy cursor at once, and a
// progress window with a Cancel button once the merge has run for half a
// second.  The merge stays on the GUI thread; the progress window's updates
// let the event loop run, so the dialog keeps repainting.  A merge that
// ends sooner shows no window at all.
#ifndef PLAITWORK_DIALOG_MERGE_PROGRESS_H
#define PLAITWORK_DIALOG_MERGE_PROGRESS_H

#include <memory>
#include <optional>

#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "merge/merge_observer.h"

class wxProgressDialog;
class wxWindow;

class MergeProgressView : public MergeObserver {
public:
    // How long a merge runs before the progress window appears.
    static constexpr long kShowAfterMs = 500;

    explicit MergeProgressView(wxWindow* parent);
    ~MergeProgressView() override;
    MergeProgressView(const MergeProgressView&) = delete;
    MergeProgressView& operator=(const MergeProgressView&) = delete;

    // Shows the figures once the window is up; false when the user pressed
    // Cancel there or Cancel() was called.
    bool OnMergeProgress(const MergeProgress& progress) override;

    // Stops the merge at its next report (used when the dialog is closed).
    void Cancel() { m_cancelled = true; }

    // Drops the keys and clicks that reached the application while the
    // merge ran, so that none of them answers the box that reports it.
    static void DiscardPendingInput();

private:
    void ShowWindow(const wxString& message);

    wxWindow* m_parent;
    std::optional<wxBusyCursor> m_busy;
    wxStopWatch m_watch;
    std::unique_ptr<wxProgressDialog> m_window;
    bool m_cancelled = false;
};

#endif
