// Runs a piece of work on the user's files on a thread of its own and
// hands its result to the GUI thread by an event, where it fills the form,
// shows a box or shows a preview; the window answers meanwhile, however
// slow the file system.  The one way the dialog works off the GUI thread:
// the merge of "Go!", reading and saving a job file, and the preview.
//
// Nothing waits for such a thread: one blocked in the file system is let
// go with its owner, and its result is then never delivered.  A piece that
// is no longer wanted (superseded by a newer one, or its window gone) is
// told to stop, and its result is dropped on the GUI thread, whenever it
// comes.  What the thread and the GUI thread share lives in a shared_ptr
// that each of them holds; the link to the owner is cleared by the owner
// as it goes, so that a late result finds no window to go to.
#ifndef PLAITWORK_DIALOG_OFF_GUI_THREAD_H
#define PLAITWORK_DIALOG_OFF_GUI_THREAD_H

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/event.h>

// Carries a finished piece of work to the owner (the payload is the call
// that hands its result over).
wxDECLARE_EVENT(EVT_OFF_GUI_THREAD_DONE, wxThreadEvent);

class OffGuiThread {
public:
    using Delivery = std::shared_ptr<std::function<void()>>;

    // What a piece of work asks, now and then, to learn whether it is still
    // wanted; true once it is not.
    using StopFlag = std::atomic<bool>;

    // One piece of work Run started, as its starter holds it.
    class Piece {
    public:
        Piece() = default;
        // Tells the work to stop and drops its result: done is not called
        // after this.  GUI thread.
        void Stop()
        {
            if (m_stop)
                *m_stop = true;
        }

    private:
        friend class OffGuiThread;
        explicit Piece(std::shared_ptr<StopFlag> stop) : m_stop(std::move(stop)) {}
        std::shared_ptr<StopFlag> m_stop;
    };

    // Results are handed over through owner's events, whose handlers run
    // as every handler does (an exception becomes the program's box).
    explicit OffGuiThread(wxEvtHandler* owner);
    // Lets go of the work still running: each piece is told to stop, and
    // its result is dropped.
    ~OffGuiThread();
    OffGuiThread(const OffGuiThread&) = delete;
    OffGuiThread& operator=(const OffGuiThread&) = delete;

    // Calls work() on a new thread, then done(result) on the GUI thread,
    // unless the piece was stopped or the owner has gone by then.  An
    // exception work throws is thrown again on the GUI thread instead.
    // work may take the piece's StopFlag (work(const StopFlag&)), which it
    // should ask between slow steps.
    template <typename Work, typename Done>
    Piece Run(Work work, Done done)
    {
        return Run(std::move(work), std::move(done),
                   [](const std::exception_ptr& error) { std::rethrow_exception(error); });
    }

    // The same, but an exception work throws is handed to failed (on the
    // GUI thread, under the same conditions as a result), which may say
    // what it stopped with FailureText.
    template <typename Work, typename Done, typename Failed>
    Piece Run(Work work, Done done, Failed failed)
    {
        auto stop = std::make_shared<StopFlag>(false);
        Started(stop);
        // A thread that cannot be made (too many threads, no memory) is
        // not counted, and the caller's handler says what failed.
        struct Uncounted {
            OffGuiThread* self;
            ~Uncounted()
            {
                if (self)
                    self->NotStarted();
            }
        } uncounted{this};
        std::thread([link = m_link, stop, work = std::move(work), done = std::move(done),
                     failed = std::move(failed)]() mutable {
            {
                // Everything the work holds goes before the thread counts
                // as ended.
                const Work ownWork = std::move(work);
                decltype(Call(ownWork, *stop)) result{};
                // The one place where work off the GUI thread is caught: an
                // exception must not leave the thread (that would end the
                // program), nor pass for a result.
                std::exception_ptr error;
                try {
                    result = Call(ownWork, *stop);
                } catch (...) {
                    error = std::current_exception();
                }
                Post(*link, std::make_shared<std::function<void()>>(
                                [link, stop, done = std::move(done), failed = std::move(failed),
                                 result = std::move(result), error]() {
                                    if (!Handed(*link, *stop))
                                        return;
                                    if (error)
                                        failed(error);
                                    else
                                        done(result);
                                }));
                link.reset();
                stop.reset();
            }
            NoteThreadEnded();
        }).detach();
        uncounted.self = nullptr;
        return Piece(std::move(stop));
    }

    // What an exception a piece of work threw says, untranslated (a text
    // of the catalogue where it is the program's own): "out of memory",
    // the exception's text, or "unknown error".
    static std::string FailureText(const std::exception_ptr& error);

    // Pieces of work whose results have not been handed over (delivered or
    // dropped).
    int Running() const { return m_link->running; }

    // Threads Run started, of any OffGuiThread, that have not ended yet:
    // some may be blocked in a file system that does not answer.  The
    // program ends without running its static objects' destructors while
    // there are any (app/main.cpp), and tests wait for them.
    static int ThreadsStillRunning();

private:
    struct Link {
        explicit Link(wxEvtHandler* to) : owner(to) {}
        std::mutex mutex;
        wxEvtHandler* owner;  // guarded; null once let go
        // Guarded: the pieces started, told to stop when the owner goes.
        std::vector<std::weak_ptr<StopFlag>> stops;
        int running = 0;  // GUI thread only
    };

    template <typename Work>
    static auto Call(const Work& work, const StopFlag& stop)
    {
        if constexpr (std::is_invocable_v<const Work&, const StopFlag&>)
            return work(stop);
        else
            return work();
    }

    // GUI thread: notes a piece started and its thread, and takes that
    // back when no thread could be made for it.
    void Started(const std::shared_ptr<StopFlag>& stop);
    void NotStarted();
    // Worker thread: queues the delivery to the owner, if it is still there.
    static void Post(Link& link, Delivery deliver);
    // GUI thread, as a delivery comes: true when its result is still
    // wanted (not stopped, the owner not let go).
    static bool Handed(Link& link, const StopFlag& stop);
    static void NoteThreadEnded();

    std::shared_ptr<Link> m_link;
};

#endif
