#include "dialog/merge_progress.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/progdlg.h>
#include <wx/window.h>

namespace {

// Steps of the progress bar.
constexpr int kRange = 1000;

wxString Size(std::int64_t bytes)
{
    return wxFileName::GetHumanReadableSize(wxULongLong(static_cast<wxULongLong_t>(bytes)));
}

wxString Figures(const MergeProgress& progress)
{
    if (progress.totalBytes < 0)
        return wxString::Format(_("%s read."), Size(progress.bytesRead));
    return wxString::Format(_("%s of %s read."), Size(progress.bytesRead),
                            Size(progress.totalBytes));
}

}  // namespace

MergeProgressView::MergeProgressView(wxWindow* parent) : m_parent(parent)
{
    m_busy.emplace();
}

MergeProgressView::~MergeProgressView() = default;

bool MergeProgressView::Update(const std::optional<MergeProgress>& progress)
{
    if (m_cancelled)
        return false;
    if (!m_window && m_watch.Time() < kShowAfterMs) {
        YieldExceptInput();
        return true;
    }

    wxString message = _("Merging the files.");
    if (progress)
        message += "\n" + Figures(*progress);
    if (!m_window)
        ShowWindow(message);

    // Both updates let the event loop run: the dialog repaints, and a click
    // on Cancel is seen here.
    bool going;
    if (progress && progress->totalBytes > 0) {
        // The bar stops short of its end, which would turn Cancel into Close.
        const std::int64_t step = progress->bytesRead * kRange / progress->totalBytes;
        going = m_window->Update(static_cast<int>(step < kRange ? step : kRange - 1), message);
    } else {
        going = m_window->Pulse(message);
    }
    m_cancelled = m_cancelled || !going;
    return !m_cancelled;
}

void MergeProgressView::ShowWindow(const wxString& message)
{
    // The window says that the program is busy; the cursor need not.
    m_busy.reset();
    m_window.reset(new wxProgressDialog(_("Plaitwork"), message, kRange, m_parent,
                                        wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME
                                            | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME));
}

namespace {

// Outside a running event loop (when driven by tests), a loop of our own
// reads the pending events.
class ActiveLoop {
public:
    ActiveLoop()
    {
        if (!wxEventLoopBase::GetActive()) {
            m_ownLoop.reset(new wxEventLoop);
            m_activate.reset(new wxEventLoopActivator(m_ownLoop.get()));
        }
    }
    wxEventLoopBase* operator->() const { return wxEventLoopBase::GetActive(); }

private:
    std::unique_ptr<wxEventLoop> m_ownLoop;
    std::unique_ptr<wxEventLoopActivator> m_activate;
};

}  // namespace

void MergeProgressView::DiscardPendingInput()
{
    ActiveLoop loop;
    // Disabled windows drop the input they are sent.
    wxWindowDisabler disableAll;
    loop->YieldFor(wxEVT_CATEGORY_USER_INPUT);
}

void MergeProgressView::YieldExceptInput()
{
    ActiveLoop loop;
    loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}
