// Runs one merge of "Go!" on a thread of its own, so that the GUI thread
// never opens, reads, writes or renames a file and the window keeps
// answering.  The GUI thread starts it, reads its progress, may cancel it
// and is told of the end by an event; the merge engine knows nothing of
// this.
//
// The GUI thread never waits for the thread: a merge can be blocked where
// no cancel reaches it (an open() of a FIFO that no program writes to), so
// the thread keeps what it needs in a state it shares, and letting go of
// the worker leaves it to end on its own.  A cancel also opens the other
// end of each input FIFO, from a helper thread, which lets such an open()
// return; the merge then sees the cancel and drops its unfinished output.
// The FIFO opened is the one the merge is opening (the engine hands its
// O_PATH descriptor over, MergeObserver::OnInputOpening), never another
// renamed over its name meanwhile.
#ifndef PLAITWORK_DIALOG_MERGE_WORKER_H
#define PLAITWORK_DIALOG_MERGE_WORKER_H

#include <memory>
#include <optional>
#include <string>

#include <wx/event.h>

#include "merge/merge_engine.h"

// Sent to the owner, on the GUI thread, once the merge has ended and its
// output is in place or removed.
wxDECLARE_EVENT(EVT_MERGE_ENDED, wxThreadEvent);

class MergeWorker {
public:
    // Starts the merge of request at once; its end is announced to owner
    // by EVT_MERGE_ENDED.
    MergeWorker(wxEvtHandler* owner, MergeRequest request);
    // Cancels a merge still running and lets go of it: no event comes
    // after this, and nothing waits for the thread.
    ~MergeWorker();
    MergeWorker(const MergeWorker&) = delete;
    MergeWorker& operator=(const MergeWorker&) = delete;

    // Asks the merge to stop; it does within one progress interval, also
    // while it waits on an input that sends nothing or for a FIFO's writer
    // to appear.  Returns at once.  GUI thread.
    void Cancel();

    // The latest figures the merge reported, if any yet.
    std::optional<MergeProgress> Progress() const;

    // Once EVT_MERGE_ENDED has come: what the merge did, and the text of
    // the exception that ended it (empty when none did).
    const MergeOutcome& Outcome() const;
    const std::string& Failure() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    bool m_releasing = false;
};

#endif
