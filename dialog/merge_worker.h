// Runs one merge of "Go!" on a thread of its own, so that the GUI thread
// never opens, reads, writes or renames a file and the window keeps
// answering.  The GUI thread starts it, reads its progress, may cancel it
// and collects the outcome; the merge engine itself knows nothing of this.
#ifndef PLAITWORK_DIALOG_MERGE_WORKER_H
#define PLAITWORK_DIALOG_MERGE_WORKER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "merge/merge_engine.h"

class MergeWorker : private MergeObserver {
public:
    // Starts the merge of request at once.
    explicit MergeWorker(MergeRequest request);
    // Cancels a merge still running and waits for its thread.
    ~MergeWorker() override;
    MergeWorker(const MergeWorker&) = delete;
    MergeWorker& operator=(const MergeWorker&) = delete;

    // Asks the merge to stop; it does within one progress interval, also
    // while it waits on an input that sends nothing.  Any thread.
    void Cancel() { m_cancel = true; }

    // Waits at most `wait` for the merge to end; true once it has.
    bool WaitFor(std::chrono::milliseconds wait);

    // The latest figures the merge reported, if any yet.
    std::optional<MergeProgress> Progress() const;

    // Once WaitFor has returned true: what the merge did, and the text of
    // the exception that ended it (empty when none did).
    const MergeOutcome& Outcome() const { return m_outcome; }
    const std::string& Failure() const { return m_failure; }

private:
    bool OnMergeProgress(const MergeProgress& progress) override;
    bool CancelRequested() const override { return m_cancel; }
    void Run(const MergeRequest& request);

    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;                    // guarded by m_mutex
    std::optional<MergeProgress> m_latest;  // guarded by m_mutex
    MergeOutcome m_outcome;                 // written by the thread before m_done
    std::string m_failure;                  // likewise
    std::thread m_thread;                   // last: started once the rest exists
};

#endif
