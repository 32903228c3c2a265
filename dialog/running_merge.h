// A merge "Go!" started, from its start to the call that says it ended
// (dialog/go_handler.cpp holds the dialog's side).  The merge runs through
// the dialog's OffGuiThread, so that the GUI thread never opens, reads,
// writes or renames a file and the window keeps answering; the merge
// engine knows nothing of this.  While it lives, the form's controls are
// disabled, so that neither a second merge nor a change of the form can
// start under it; the dialog itself stays enabled, so that closing it
// (which cancels the merge) always reaches it.
//
// The GUI thread never waits for the merge: one can be blocked where no
// cancel reaches it (an open() of a FIFO that no program writes to), so
// its thread keeps what it needs in a state it shares, and letting go of
// the merge leaves it to end on its own, its result dropped.  A cancel
// also opens the other end of each input FIFO, as work of its own, which
// lets such an open() return; the merge then sees the cancel and drops its
// unfinished output.  The FIFO opened is the one the merge is opening (the
// engine hands its O_PATH descriptor over, MergeObserver::OnInputOpening),
// never another renamed over its name meanwhile.
#ifndef PLAITWORK_DIALOG_RUNNING_MERGE_H
#define PLAITWORK_DIALOG_RUNNING_MERGE_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "dialog/merge_progress.h"
#include "dialog/off_gui_thread.h"
#include "merge/merge_engine.h"

class RunningMerge {
public:
    // What the merge did, and the text of the exception that ended it
    // (empty when none did), untranslated.
    using Ended = std::function<void(const MergeOutcome& outcome, const std::string& failure)>;

    // Starts merging request through work, whose owner is dialog; ended is
    // called on the GUI thread once the merge's output is in place or
    // removed, unless this has gone by then.  work is used only here.
    RunningMerge(wxWindow* dialog, OffGuiThread& work, const MergeRequest& request, Ended ended);
    // Enables again the controls it disabled, and lets go of a merge still
    // running: it is cancelled, and its end is not reported.
    ~RunningMerge();
    RunningMerge(const RunningMerge&) = delete;
    RunningMerge& operator=(const RunningMerge&) = delete;

    const MergeRequest& Request() const { return m_request; }
    // The control of the dialog that had the keyboard focus when the merge
    // started, or null (gone, or the focus was elsewhere).  Disabling it
    // took its focus, which GTK gives to no other control.
    wxWindow* FocusedAtStart() const { return m_focused.get(); }

    // Asks the merge to stop; it does within one progress interval, also
    // while it waits on an input that sends nothing or for a FIFO's writer
    // to appear.  Returns at once.
    void Cancel();

    // The dialog was closed: the progress window goes and the merge is
    // cancelled.  Calls giveUp if the merge has not ended after waitMs (a
    // merge can wait in the file system where no cancel reaches it).
    void EndUnseen(int waitMs, std::function<void()> giveUp);

    struct Shared;

private:
    class OneShot : public wxTimer {
    public:
        void Notify() override { call(); }
        std::function<void()> call;
    };

    const MergeRequest m_request;
    std::shared_ptr<Shared> m_shared;
    std::vector<wxWeakRef<wxWindow>> m_disabled;
    wxWeakRef<wxWindow> m_focused;
    OffGuiThread::Piece m_merge;
    std::optional<MergeProgressView> m_progress;
    OneShot m_giveUp;
};

#endif
