#include "dialog/merge_progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialog/window_keys.h"
#include "text/byte_size.h"

namespace {

// Steps of the progress bar.
constexpr int kRange = 1000;

// As plaitwork-cli --progress says it, in the program's catalogue:
// wxWidgets' own units stay English in a language that spells them
// otherwise ("GiB" beside French "octets"), and its traditional
// convention counts in 1024s but says "GB".
wxString Size(std::int64_t bytes)
{
    return wxString::FromUTF8(ByteSizeText(static_cast<double>(bytes)));
}

wxString Clock(long seconds)
{
    return wxString::Format("%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The longest clock the window is laid out for; a longer one widens it.
constexpr long kLongestClock = 99 * 3600 + 59 * 60 + 59;

// An estimate from the first moments or the first bytes says little, and
// one past this many hours says only that it is a long way off.
constexpr long kEstimateAfterMs = 2000;
constexpr std::int64_t kEstimateAfterPerMille = 5;

// The time still needed at the rate so far, in whole seconds rounded up;
// none while it means nothing: too early to tell, the reading done (the
// rest is writing, whose end the rate of reading does not tell), less
// than a second left by the reading's rate while the merge goes on, or
// longer than the window's clock shows.
std::optional<long> SecondsLeft(const MergeProgress& progress, long elapsedMs)
{
    if (progress.finished || progress.totalBytes <= 0 || progress.bytesRead <= 0
        || progress.bytesRead >= progress.totalBytes || elapsedMs < kEstimateAfterMs
        || progress.bytesRead * 1000 < progress.totalBytes * kEstimateAfterPerMille)
        return std::nullopt;
    const double left = static_cast<double>(progress.totalBytes - progress.bytesRead)
                        / static_cast<double>(progress.bytesRead) * static_cast<double>(elapsedMs)
                        / 1000;
    if (left < 1 || left > static_cast<double>(kLongestClock))
        return std::nullopt;
    return static_cast<long>(std::ceil(left));
}

wxString ElapsedText(long seconds)
{
    return wxString::Format(_("Elapsed time: %s"), Clock(seconds));
}

wxString RemainingText(long seconds)
{
    return wxString::Format(_("Remaining time: %s"), Clock(seconds));
}

// text with each of its digits made d, for each digit: the widest of them
// is as wide as any figure of that shape, whatever the font's digits.
std::vector<wxString> EveryDigit(const wxString& text)
{
    std::vector<wxString> shapes;
    for (char d = '0'; d <= '9'; ++d) {
        wxString shape;
        for (const wxUniChar c : text)
            shape += (c >= '0' && c <= '9') ? wxUniChar(d) : c;
        shapes.push_back(shape);
    }
    return shapes;
}

// The widest that label is with any of texts, as GTK lays it out; the
// label is left showing `shown`.
int WidestOf(wxStaticText* label, const std::vector<wxString>& texts, const wxString& shown)
{
    int widest = 0;
    for (const wxString& text : texts) {
        label->SetLabelText(text);
        widest = std::max(widest, label->GetBestSize().x);
    }
    label->SetLabelText(shown);
    return widest;
}

// Every text the message can show: each unit of size with the most digits
// it takes, with and without a total.
std::vector<wxString> MessagesShown()
{
    std::vector<wxString> texts{_("Merging the files.") + "\n", _("Cancelling the merge.") + "\n"};
    std::int64_t unit = 1;
    for (int step = 0; step < 5; ++step, unit *= 1024) {
        MergeProgress widest;
        // 1023.9 of the unit: four digits and one after the point.
        widest.bytesRead = unit * 1023 + unit * 9 / 10;
        widest.totalBytes = widest.bytesRead;
        for (const wxString& shape : EveryDigit(ProgressFigures(widest)))
            texts.push_back(_("Merging the files.") + "\n" + shape);
        widest.totalBytes = -1;
        for (const wxString& shape : EveryDigit(ProgressFigures(widest)))
            texts.push_back(_("Merging the files.") + "\n" + shape);
    }
    return texts;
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
    m_message = new wxStaticText(this, wxID_ANY, wxString());
    column->Add(m_message, 0, wxGROW | wxALL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, kRange, wxDefaultPosition, wxSize(320, -1),
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    column->Add(m_gauge, 0, wxGROW | wxLEFT | wxRIGHT, 10);
    m_time = new wxStaticText(this, wxID_ANY, wxString());
    column->Add(m_time, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 10);
    // Empty until an estimate means something, but with its room kept.
    m_remaining = new wxStaticText(this, wxID_ANY, wxString());
    column->Add(m_remaining, 0, wxGROW | wxALL, 10);
    m_cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    column->Add(m_cancelButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    // Laid out for the longest text each line will show, in this language
    // and at this font size, so that no figure is cut off and the window
    // does not change its size as they come.
    m_message->SetMinSize(
        wxSize(WidestOf(m_message, MessagesShown(), _("Merging the files.") + "\n"), -1));
    m_time->SetMinSize(
        wxSize(WidestOf(m_time, EveryDigit(ElapsedText(kLongestClock)), ElapsedText(0)), -1));
    m_remaining->SetMinSize(
        wxSize(WidestOf(m_remaining, EveryDigit(RemainingText(kLongestClock)), wxString()),
               m_time->GetBestSize().y));
    SetSizerAndFit(column);
    CentreOnParent();

    // Escape presses the Cancel button (wxDialog's own key handling);
    // Ctrl+W closes the window, which cancels, as its close box does; F1
    // opens the help while the merge runs on.
    AnswerWindowKeys(this);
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
    ShowText(m_message, message);

    if (progress && progress->totalBytes > 0) {
        const std::int64_t step = progress->bytesRead * kRange / progress->totalBytes;
        m_gauge->SetValue(static_cast<int>(step < kRange ? step : kRange));
    } else {
        m_gauge->Pulse();
    }
    ShowText(m_time, ElapsedText(elapsedMs / 1000));
    const std::optional<long> left = progress ? SecondsLeft(*progress, elapsedMs) : std::nullopt;
    ShowText(m_remaining, left ? RemainingText(*left) : wxString());
}

void MergeProgressWindow::ShowText(wxStaticText* label, const wxString& text)
{
    if (label->GetLabelText() == text)
        return;
    label->SetLabelText(text);
    // A text longer than any the window was laid out for (a merge of more
    // than 99 hours) widens it; it never shrinks, so it does not jump.
    const wxSize needed = GetSizer()->GetMinSize();
    const wxSize has = GetClientSize();
    if (needed.x > has.x || needed.y > has.y) {
        SetClientSize(wxSize(std::max(needed.x, has.x), std::max(needed.y, has.y)));
        Layout();
    }
}

void MergeProgressWindow::ShowCancelling()
{
    m_cancelling = true;
    ShowText(m_message, _("Cancelling the merge.") + "\n");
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
