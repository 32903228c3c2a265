// A merge "Go!" started, from its start to the event that says it ended
// (dialog/go_handler.cpp holds the dialog's side).  While it lives, the
// form's controls are disabled, so that neither a second merge nor a
// change of the form can start under it; the dialog itself stays enabled,
// so that closing it (which cancels the merge) always reaches it.
#ifndef PLAITWORK_DIALOG_RUNNING_MERGE_H
#define PLAITWORK_DIALOG_RUNNING_MERGE_H

#include <functional>
#include <optional>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "dialog/merge_progress.h"
#include "dialog/merge_worker.h"

class RunningMerge {
public:
    // Starts merging request; EVT_MERGE_ENDED goes to dialog.
    RunningMerge(wxWindow* dialog, const MergeRequest& request);
    // Enables again the controls it disabled.
    ~RunningMerge();
    RunningMerge(const RunningMerge&) = delete;
    RunningMerge& operator=(const RunningMerge&) = delete;

    const MergeRequest& Request() const { return m_request; }
    const MergeWorker& Worker() const { return m_worker; }

    // Asks the merge to stop; returns at once.
    void Cancel();

    // The dialog was closed: the progress window goes and the merge is
    // cancelled.  Calls giveUp if the merge has not ended after waitMs (a
    // merge can wait in the file system where no cancel reaches it).
    void EndUnseen(int waitMs, std::function<void()> giveUp);

private:
    class OneShot : public wxTimer {
    public:
        void Notify() override { call(); }
        std::function<void()> call;
    };

    const MergeRequest m_request;
    std::vector<wxWeakRef<wxWindow>> m_disabled;
    MergeWorker m_worker;
    std::optional<MergeProgressView> m_progress;
    OneShot m_giveUp;
};

#endif
