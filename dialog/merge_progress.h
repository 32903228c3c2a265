// What the dialog shows while "Go!" merges: a busy cursor at once, and a
// progress window with a Cancel button once the merge has run for half a
// second.  The merge runs on its own thread (dialog/merge_worker.h); the
// GUI thread calls Update about every 15 ms, which lets the event loop run,
// so the dialog keeps repainting and answering.  Input to the dialog waits
// meanwhile, as it would during a modal window.  A merge that ends sooner
// shows no window at all.
#ifndef PLAITWORK_DIALOG_MERGE_PROGRESS_H
#define PLAITWORK_DIALOG_MERGE_PROGRESS_H

#include <memory>
#include <optional>

#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "merge/merge_observer.h"

class wxProgressDialog;
class wxWindow;

class MergeProgressView {
public:
    // How long a merge runs before the progress window appears.
    static constexpr long kShowAfterMs = 500;

    explicit MergeProgressView(wxWindow* parent);
    ~MergeProgressView();
    MergeProgressView(const MergeProgressView&) = delete;
    MergeProgressView& operator=(const MergeProgressView&) = delete;

    // Lets the event loop run (but for input to the dialog) and shows the
    // figures, if any yet, once the window is up.  False when the user
    // pressed Cancel there, pressed Escape or closed it.
    bool Update(const std::optional<MergeProgress>& progress);

    // Drops the keys and clicks that reached the application while the
    // merge ran, so that none of them answers the box that reports it.
    static void DiscardPendingInput();

    // Runs the pending events but for user input, which stays queued.
    static void YieldExceptInput();

private:
    void ShowWindow(const wxString& message);

    wxWindow* m_parent;
    std::optional<wxBusyCursor> m_busy;
    wxStopWatch m_watch;
    std::unique_ptr<wxProgressDialog> m_window;
    bool m_cancelled = false;
};

#endif
