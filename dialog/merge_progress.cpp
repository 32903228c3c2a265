#include "dialog/merge_progress.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Steps of the progress bar.
constexpr int kRange = 1000;

// In binary units, named as such ("1.4 GiB"): wxWidgets' traditional
// convention counts in 1024s but says "GB".  A size of nothing is given
// as wxWidgets writes the sizes under a kibibyte ("512 B"); its own text
// for it would have read "Not available read." before the first bytes came.
wxString Size(std::int64_t bytes)
{
    return wxFileName::GetHumanReadableSize(wxULongLong(static_cast<wxULongLong_t>(bytes)), "0 B",
                                            1, wxSIZE_CONV_IEC);
}

wxString Clock(long seconds)
{
    return wxString::Format("%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

wxString ProgressFigures(const MergeProgress& progress)
{
    if (progress.totalBytes < 0)
        return wxString::Format(_("%s read."), Size(progress.bytesRead));
    return wxString::Format(_("%s of %s read."), Size(progress.bytesRead),
                            Size(progress.totalBytes));
}

MergeProgressWindow::MergeProgressWindow(wxWindow* parent, std::function<void()> cancel)
    : wxDialog(parent, wxID_ANY, _("Plaitwork"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_cancel(std::move(cancel))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Room for two lines, so that the window keeps its size as figures come.
    m_message = new wxStaticText(this, wxID_ANY, _("Merging the files.") + "\n");
    column->Add(m_message, 0, wxGROW | wxALL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, kRange, wxDefaultPosition, wxSize(320, -1),
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    column->Add(m_gauge, 0, wxGROW | wxLEFT | wxRIGHT, 10);
    m_time = new wxStaticText(this, wxID_ANY, wxString::Format(_("Elapsed time: %s"), Clock(0)));
    column->Add(m_time, 0, wxGROW | wxALL, 10);
    m_cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    column->Add(m_cancelButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    CentreOnParent();

    // Escape presses the Cancel button (wxDialog's own key handling).
    m_cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // The window goes when the merge has ended; closing it cancels.
        if (event.CanVeto()) {
            event.Veto();
            Cancel();
            return;
        }
        Destroy();
    });
}

void MergeProgressWindow::ShowFigures(const std::optional<MergeProgress>& progress, long elapsedMs)
{
    if (m_cancelling)
        return;
    wxString message = _("Merging the files.") + "\n";
    if (progress)
        message += ProgressFigures(*progress);
    if (m_message->GetLabel() != message)
        m_message->SetLabel(message);

    wxString time = wxString::Format(_("Elapsed time: %s"), Clock(elapsedMs / 1000));
    if (progress && progress->totalBytes > 0) {
        const std::int64_t step = progress->bytesRead * kRange / progress->totalBytes;
        m_gauge->SetValue(static_cast<int>(step < kRange ? step : kRange));
        if (progress->bytesRead > 0 && progress->bytesRead < progress->totalBytes) {
            const double left = static_cast<double>(progress->totalBytes - progress->bytesRead)
                                / static_cast<double>(progress->bytesRead);
            time += "    "
                    + wxString::Format(
                        _("Remaining time: %s"),
                        Clock(static_cast<long>(left * static_cast<double>(elapsedMs) / 1000)));
        }
    } else {
        m_gauge->Pulse();
    }
    if (m_time->GetLabel() != time)
        m_time->SetLabel(time);
}

void MergeProgressWindow::ShowCancelling()
{
    m_cancelling = true;
    m_message->SetLabel(_("Cancelling the merge.") + "\n");
    m_cancelButton->Disable();
}

void MergeProgressWindow::Cancel()
{
    if (m_cancelling)
        return;
    ShowCancelling();
    m_cancel();
}

MergeProgressView::MergeProgressView(wxWindow* parent,
                                     std::function<std::optional<MergeProgress>()> figures,
                                     std::function<void()> cancel)
    : m_parent(parent), m_figures(std::move(figures)), m_cancel(std::move(cancel)), m_ticker(*this)
{
    m_busy.emplace();
    m_ticker.Start(kTickMs);
}

MergeProgressView::~MergeProgressView()
{
    m_ticker.Stop();
    if (m_window)
        m_window->Destroy();
}

void MergeProgressView::ShowCancelling()
{
    m_cancelling = true;
    if (m_window)
        m_window->ShowCancelling();
}

void MergeProgressView::Tick()
{
    const long elapsed = m_watch.Time();
    if (!m_window) {
        if (elapsed < kShowAfterMs)
            return;
        // The window says that the program is busy; the cursor need not.
        m_busy.reset();
        m_window = new MergeProgressWindow(m_parent, [this] {
            m_cancelling = true;
            m_cancel();
        });
        if (m_cancelling)
            m_window->ShowCancelling();
        m_window->Show();
    }
    m_window->ShowFigures(m_figures(), elapsed);
}
