// Computes previews off the GUI thread (dialog/off_gui_thread.h), so that
// reading the inputs never holds up the window.  Only the newest request
// counts: one asked for while another is being computed replaces it, the
// older one is told to stop reading, and its result is never shown.
// Nothing waits for a preview's thread, not even the worker's end: a
// preview blocked in a file system that does not answer is let go, and
// its result dropped whenever it comes.
#ifndef PLAITWORK_DIALOG_PREVIEW_WORKER_H
#define PLAITWORK_DIALOG_PREVIEW_WORKER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/event.h>

#include "dialog/off_gui_thread.h"
#include "merge/merge_preview.h"

class PreviewWorker {
public:
    // What a preview computation gave: its result, or the text of the
    // exception that ended it.
    struct Outcome {
        PreviewResult result;
        std::string failure;
    };
    using Show = std::function<void(const Outcome&)>;

    // show is called on the GUI thread, through owner's events, with the
    // outcome of the newest request, once; never for a superseded one.
    PreviewWorker(wxEvtHandler* owner, std::size_t lineLimit, Show show);
    // Lets go of a preview being computed: it is told to stop, its result
    // is dropped, and nothing waits for its thread.
    ~PreviewWorker() = default;
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // Asks for the preview of request; returns its generation.  Any older
    // request not yet delivered is superseded, and one being computed
    // stops reading within a progress interval.
    std::uint64_t Request(const MergeRequest& request);

    // Supersedes every request without asking for a new one (a message
    // now stands in place of the lines).
    void Drop();

    // True while the newest request has not been delivered.
    bool Busy() const { return m_wanted; }

    // Results delivered so far (for tests: superseded ones never count).
    std::uint64_t Delivered() const { return m_delivered; }

private:
    // GUI thread: the newest request's outcome has come.
    void Deliver(const Outcome& outcome);

    const std::size_t m_lineLimit;
    const Show m_show;
    std::uint64_t m_generation = 0;
    std::uint64_t m_delivered = 0;
    bool m_wanted = false;
    OffGuiThread::Piece m_current;
    // Last: it goes first, and with it every delivery still to come.
    OffGuiThread m_threads;
};

#endif
