// Runs a piece of work on the user's files on a thread of its own and
// hands its result to the GUI thread by an event, where it fills the form
// or shows a box; the window answers meanwhile, however slow the file
// system.  The way the preview's and the merge's workers report, for the
// small jobs of the dialog (reading and saving a job file).
//
// Nothing waits for such a thread: one blocked in the file system is let
// go with its owner, and its result is then never delivered.
#ifndef PLAITWORK_DIALOG_OFF_GUI_THREAD_H
#define PLAITWORK_DIALOG_OFF_GUI_THREAD_H

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <wx/event.h>

// Carries a finished piece of work to the owner (the payload is the call
// that hands its result over).
wxDECLARE_EVENT(EVT_OFF_GUI_THREAD_DONE, wxThreadEvent);

class OffGuiThread {
public:
    using Delivery = std::shared_ptr<std::function<void()>>;

    // Results are handed over through owner's events, whose handlers run
    // as every handler does (an exception becomes the program's box).
    explicit OffGuiThread(wxEvtHandler* owner);
    // Lets go of the work still running: its results are dropped.
    ~OffGuiThread();
    OffGuiThread(const OffGuiThread&) = delete;
    OffGuiThread& operator=(const OffGuiThread&) = delete;

    // Calls work() on a new thread, then done(result) on the GUI thread.
    // An exception work throws is thrown again on the GUI thread instead.
    template <typename Work, typename Done>
    void Run(Work work, Done done)
    {
        ++m_running;
        std::thread([link = m_link, work, done, running = &m_running]() {
            auto result = decltype(work())();
            std::exception_ptr error;
            try {
                result = work();
            } catch (...) {
                error = std::current_exception();
            }
            // An owner destroyed later drops the event with its other
            // pending ones, so `running` is never used then.
            Delivery deliver =
                std::make_shared<std::function<void()>>([done, result, error, running]() {
                    --*running;
                    if (error)
                        std::rethrow_exception(error);
                    done(result);
                });
            Post(*link, std::move(deliver));
        }).detach();
    }

    // Pieces of work whose results have not been handed over.
    int Running() const { return m_running; }

private:
    struct Link {
        explicit Link(wxEvtHandler* to) : owner(to) {}
        std::mutex mutex;
        wxEvtHandler* owner;  // guarded; null once let go
    };

    static void Post(Link& link, Delivery deliver);

    std::shared_ptr<Link> m_link;
    int m_running = 0;  // GUI thread only
};

#endif
