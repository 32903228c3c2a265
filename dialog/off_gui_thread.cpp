#include "dialog/off_gui_thread.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <wx/translation.h>

wxDEFINE_EVENT(EVT_OFF_GUI_THREAD_DONE, wxThreadEvent);

namespace {

// Trivially destroyed, so that it stays usable while the program ends.
std::atomic<int> threadsRunning{0};

}  // namespace

OffGuiThread::OffGuiThread(wxEvtHandler* owner) : m_link(std::make_shared<Link>(owner))
{
    owner->Bind(EVT_OFF_GUI_THREAD_DONE,
                [](wxThreadEvent& event) { (*event.GetPayload<Delivery>())(); });
}

OffGuiThread::~OffGuiThread()
{
    std::lock_guard<std::mutex> lock(m_link->mutex);
    m_link->owner = nullptr;
    for (const std::weak_ptr<StopFlag>& piece : m_link->stops) {
        if (const std::shared_ptr<StopFlag> stop = piece.lock())
            *stop = true;
    }
    m_link->stops.clear();
}

void OffGuiThread::Started(const std::shared_ptr<StopFlag>& stop)
{
    ++m_link->running;
    ++threadsRunning;
    std::lock_guard<std::mutex> lock(m_link->mutex);
    std::vector<std::weak_ptr<StopFlag>>& stops = m_link->stops;
    stops.erase(
        std::remove_if(stops.begin(), stops.end(),
                       [](const std::weak_ptr<StopFlag>& piece) { return piece.expired(); }),
        stops.end());
    stops.push_back(stop);
}

void OffGuiThread::NotStarted()
{
    --m_link->running;
    --threadsRunning;
}

void OffGuiThread::Post(Link& link, Delivery deliver)
{
    // Queued under the lock: the owner, which takes it to let go, still
    // exists.  Once it has let go, nothing of wxWidgets is touched, which
    // may be shutting down by then.
    std::lock_guard<std::mutex> lock(link.mutex);
    if (!link.owner)
        return;
    auto* event = new wxThreadEvent(EVT_OFF_GUI_THREAD_DONE);
    event->SetPayload(std::move(deliver));
    wxQueueEvent(link.owner, event);
}

bool OffGuiThread::Handed(Link& link, const StopFlag& stop)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    if (!link.owner)
        return false;  // the OffGuiThread has gone, and `running` with it
    --link.running;
    return !stop;
}

void OffGuiThread::NoteThreadEnded()
{
    --threadsRunning;
}

int OffGuiThread::ThreadsStillRunning()
{
    return threadsRunning;
}

std::string OffGuiThread::FailureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return wxTRANSLATE("out of memory");
    } catch (const std::exception& thrown) {
        const std::string text = thrown.what();
        if (!text.empty())
            return text;
    } catch (...) {
    }
    return wxTRANSLATE("unknown error");
}
