// Counts what the file readers and the writer move and passes it on to a
// MergeObserver now and then.  It is only asked once per buffer, so the
// per-line work of the merge never sees it; a merge without an observer
// has no tracker at all.  While an input is silent, what was read before
// the silence is reported from the wait, so it does not wait for a read.
#ifndef PLAITWORK_PROGRESS_TRACKER_H
#define PLAITWORK_PROGRESS_TRACKER_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/progress_tracker.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <poll.h>

#include "merge/merge_observer.h"

class ProgressTracker {
public:
    explicit ProgressTracker(MergeObserver& observer)
        : observer_(observer), interval_(observer.ProgressInterval()), lastReport_(Clock::now())
    {}

    // Reports begin once the inputs are open and their size is known; the
    // first buffers, read while opening, are counted before that.
    void Start(std::int64_t totalBytes)
    {
        progress_.totalBytes = totalBytes;
        started_ = true;
    }

    // Where the merge counts its line ends; read at each report.
    void CountLinesFrom(const std::int64_t* linesWritten) { linesWritten_ = linesWritten; }

    // A buffer was read or written.  Both return false once the merge has
    // been cancelled: the reader then ends its input, the writer fails.
    bool Read(std::size_t bytes)
    {
        progress_.bytesRead += static_cast<std::int64_t>(bytes);
        return Tick();
    }

    bool Wrote(std::size_t bytes)
    {
        progress_.bytesWritten += static_cast<std::int64_t>(bytes);
        return Tick();
    }

    // Waits until fd has something to read, asking the observer now and
    // then whether to go on, since a read() on a silent pipe cannot be
    // interrupted.  Returns false once the merge is cancelled.  A regular
    // file is always ready, and any error is left for the read to report.
    bool WaitForInput(int fd)
    {
        const int waitMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(interval_).count());
        for (;;) {
            if (cancelled_ || observer_.CancelRequested()) {
                cancelled_ = true;
                return false;
            }
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, waitMs > 0 ? waitMs : 1);
            if (ready > 0 || (ready < 0 && errno != EINTR))
                return true;
            // The last reads may have come too soon after a report to be
            // reported themselves; a silent input would keep them unseen
            // until its next read, so the silence reports them.
            if (ready == 0 && started_ && Unreported()) {
                lastReport_ = Clock::now();
                Report();
            }
        }
    }

    // An input is about to be opened from the file of pathFd (an O_PATH
    // descriptor); see MergeObserver::OnInputOpening.
    void Opening(int pathFd) { observer_.OnInputOpening(pathFd); }

    // Whether the observer has stopped the merge.
    bool Cancelled() const { return cancelled_; }

    // Whether the merge may still go on, asking the observer now: for the
    // last step, after the last report.
    bool GoOn()
    {
        if (!cancelled_ && observer_.CancelRequested())
            cancelled_ = true;
        return !cancelled_;
    }

    // The last report, with the final figures, whatever the time;
    // `complete` when the merge ran to its end without a failure.
    bool Finish(bool complete)
    {
        progress_.finished = complete;
        if (!cancelled_)
            Report();
        return !cancelled_;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool Tick()
    {
        if (cancelled_ || !started_)
            return !cancelled_;
        const Clock::time_point now = Clock::now();
        if (now - lastReport_ >= interval_) {
            lastReport_ = now;
            Report();
        }
        return !cancelled_;
    }

    void Report()
    {
        if (linesWritten_)
            progress_.linesWritten = *linesWritten_;
        reported_ = progress_;
        cancelled_ = !observer_.OnMergeProgress(progress_);
    }

    // Whether a figure has grown since the last report (or none was made).
    bool Unreported() const
    {
        return !reported_ || reported_->bytesRead != progress_.bytesRead
               || reported_->bytesWritten != progress_.bytesWritten
               || (linesWritten_ && reported_->linesWritten != *linesWritten_);
    }

    MergeObserver& observer_;
    const Clock::duration interval_;
    Clock::time_point lastReport_;
    MergeProgress progress_;
    std::optional<MergeProgress> reported_;
    const std::int64_t* linesWritten_ = nullptr;
    bool started_ = false;
    bool cancelled_ = false;
};

#endif
