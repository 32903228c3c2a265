// Watching a long merge: how far it has got, and a way to stop it.  The
// dialog shows a progress window through this, plaitwork-cli a progress line.
#ifndef PLAITWORK_MERGE_OBSERVER_H
#define PLAITWORK_MERGE_OBSERVER_H

#include <chrono>
#include <cstdint>

// What a merge has done so far.  Every figure only grows.
struct MergeProgress {
    std::int64_t bytesRead = 0;     // from the input files, both sides together
    std::int64_t totalBytes = -1;   // what the inputs hold; -1 when unknown (a pipe, a terminal)
    std::int64_t bytesWritten = 0;  // handed to the output file
    std::int64_t linesWritten = 0;  // line ends written
    // Set in the last report when the merge ran to its end without a
    // failure: it is done, although the bytes read may fall short of the
    // total (a merge of two files stops at the end of the shorter one).
    bool finished = false;
};

class MergeObserver {
public:
    virtual ~MergeObserver() = default;

    // Called while the merge runs, from where it reads or writes a whole
    // buffer, at most once per ProgressInterval(); and once more when the
    // merge is done, before the output is put in place.  Returning false
    // cancels the merge: it then ends with MergeStatus::Cancelled.
    virtual bool OnMergeProgress(const MergeProgress& progress) = 0;

    // Asked every ProgressInterval() while the merge waits for an input
    // that delivers nothing (a pipe or FIFO whose writer is silent), from
    // the thread that runs the merge; true ends the merge as a false return
    // of OnMergeProgress does.  It may be asked before the first report,
    // and it is asked once more after the last one, right before a new
    // output takes the old one's place: true then keeps the old output.
    virtual bool CancelRequested() const { return false; }

    // Called from the merge's thread with an O_PATH descriptor of the very
    // file an input is about to be opened from, just before that open(),
    // which for a FIFO waits until some program opens it for writing (no
    // cancel reaches the merge there).  The descriptor lives only during
    // the call; a copy of it (F_DUPFD_CLOEXEC) reaches that same file later
    // through /proc/self/fd, whatever has taken its name meanwhile.
    virtual void OnInputOpening(int pathFd) { (void)pathFd; }

    // The least time between two calls while the merge runs.
    virtual std::chrono::milliseconds ProgressInterval() const
    {
        return std::chrono::milliseconds(50);
    }
};

#endif
