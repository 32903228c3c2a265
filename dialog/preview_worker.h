// Computes previews on a thread of its own, so that reading the inputs
// never holds up the window.  Only the newest request counts: one asked
// for while another is being computed replaces it, and a result that a
// newer request has overtaken is never delivered.
#ifndef PLAITWORK_DIALOG_PREVIEW_WORKER_H
#define PLAITWORK_DIALOG_PREVIEW_WORKER_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <wx/event.h>

#include "merge/merge_preview.h"

// Sent to the owner's handler when a result is ready; Take() gives it.
wxDECLARE_EVENT(EVT_PREVIEW_READY, wxThreadEvent);

class PreviewWorker {
public:
    // Results are announced to owner, on the GUI thread, by
    // EVT_PREVIEW_READY.
    PreviewWorker(wxEvtHandler* owner, std::size_t lineLimit);
    // Stops a preview being computed and waits for its thread, dropping
    // any result.
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // Asks for the preview of request; returns its generation.  Any older
    // request not yet delivered is superseded, and one being computed
    // stops reading within a progress interval.
    std::uint64_t Request(const MergeRequest& request);

    // Supersedes every request without asking for a new one (a message
    // now stands in place of the lines).
    void Drop();

    // What a preview computation gave: its result, or the text of the
    // exception that ended it.
    struct Outcome {
        PreviewResult result;
        std::string failure;
    };

    // The newest result, when it is for the newest request; each once.
    std::optional<Outcome> Take();

    // True while the newest request has not been delivered.
    bool Busy() const { return m_wanted; }

    // Results delivered so far (for tests: superseded ones never count).
    std::uint64_t Delivered() const { return m_delivered; }

private:
    void Run();

    wxEvtHandler* const m_owner;
    const std::size_t m_lineLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<MergeRequest> m_pending;  // guarded by m_mutex
    std::uint64_t m_generation = 0;         // the newest request; guarded
    // m_generation as the computing thread may read it without the lock;
    // the largest value once the worker stops.
    std::atomic<std::uint64_t> m_newest{0};
    std::uint64_t m_pendingGeneration = 0;  // guarded
    std::optional<Outcome> m_result;        // guarded
    std::uint64_t m_resultGeneration = 0;   // guarded
    bool m_stop = false;                    // guarded
    std::uint64_t m_delivered = 0;          // GUI thread only
    bool m_wanted = false;                  // GUI thread only
    std::thread m_thread;                   // last: started once the rest exists
};

#endif
