#include "dialog/off_gui_thread.h"

wxDEFINE_EVENT(EVT_OFF_GUI_THREAD_DONE, wxThreadEvent);

OffGuiThread::OffGuiThread(wxEvtHandler* owner) : m_link(std::make_shared<Link>(owner))
{
    owner->Bind(EVT_OFF_GUI_THREAD_DONE,
                [](wxThreadEvent& event) { (*event.GetPayload<Delivery>())(); });
}

OffGuiThread::~OffGuiThread()
{
    std::lock_guard<std::mutex> lock(m_link->mutex);
    m_link->owner = nullptr;
}

void OffGuiThread::Post(Link& link, Delivery deliver)
{
    auto* event = new wxThreadEvent(EVT_OFF_GUI_THREAD_DONE);
    event->SetPayload(std::move(deliver));
    // Queued under the lock: the owner, which takes it to let go, still
    // exists.
    std::lock_guard<std::mutex> lock(link.mutex);
    if (link.owner)
        wxQueueEvent(link.owner, event);
    else
        delete event;
}
