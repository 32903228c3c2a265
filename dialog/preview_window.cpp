#include "dialog/preview_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/wrapsizer.h>

#include "dialog/file_names.h"
#include "dialog/preview_view.h"
#include "dialog/preview_worker.h"
#include "dialog/window_keys.h"
#include "dialog/window_placement.h"
#include "merge/merge_messages.h"
#include "merge/merge_preview.h"

namespace {

struct OriginLegend {
    OutputOrigin origin;
    const char* label;
};

const OriginLegend kOriginLegend[] = {
    {OutputOrigin::LinesOf(MergeSide::Left), wxTRANSLATE("Left file")},
    {OutputOrigin::LinesOf(MergeSide::Right), wxTRANSLATE("Right file")},
    {OutputOrigin::Of(OriginKind::Header), wxTRANSLATE("Header")},
    {OutputOrigin::Of(OriginKind::Footer), wxTRANSLATE("Footer")},
    {OutputOrigin::Of(OriginKind::Padding), wxTRANSLATE("Padding")},
    // TRANSLATORS: the separator between two blocks and the text between
    // two rounds, as the preview's legend names them.
    {OutputOrigin::Of(OriginKind::Between), wxTRANSLATE("Separator")},
    // TRANSLATORS: the header and footer written once around the whole
    // output, as the preview's legend names them.
    {OutputOrigin::Of(OriginKind::Output), wxTRANSLATE("Output text")},
};

// The frame around a swatch of the legend: its background shows around
// the label it holds.  Tab passes it by, as it passes the labels.
class FramedSwatch : public wxWindow {
public:
    explicit FramedSwatch(wxWindow* parent) : wxWindow(parent, wxID_STATIC) {}
    bool AcceptsFocus() const override { return false; }
};

// The mark drawn at a line end: a downwards arrow with its tip to the left.
const wxString kLineEndMark = wxString::FromUTF8("\xE2\x86\xB5");

// Bytes as text: UTF-8 where they are, one character a byte (Latin-1)
// where they are not.
wxString TextOf(const std::string& bytes)
{
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    return text.empty() && !bytes.empty() ? wxString::From8BitData(bytes.data(), bytes.size())
                                          : text;
}

wxString LineEndsShown(std::size_t count)
{
    // The count is at most the preview's line limit, so it fits.
    const unsigned int plural = static_cast<unsigned int>(count);
    return wxString::Format(wxPLURAL("%u line end shown.", "%u line ends shown.", plural), plural);
}

// The part of a that b covers.
}  // namespace

wxBEGIN_EVENT_TABLE(PreviewWindow, wxFrame)
    EVT_TIMER(wxID_ANY, PreviewWindow::OnTimer)
    EVT_BUTTON(PreviewWindow::ID_PREVIEW_COPY_BUTTON, PreviewWindow::OnCopyClick)
    EVT_CHAR_HOOK(PreviewWindow::OnCharHook)
wxEND_EVENT_TABLE()

PreviewWindow::PreviewWindow(wxWindow* owner, RequestReader readRequest)
    : wxFrame(owner, wxID_ANY, _("Preview"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_readRequest(std::move(readRequest)),
      m_timer(this)
{
    // The program's icon, as the dialog carries it.
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(owner)))
        SetIcons(top->GetIcons());
    m_worker.reset(new PreviewWorker(
        this, kLineLimit, [this](const PreviewWorker::Outcome& outcome) { ShowOutcome(outcome); }));

    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(column);

    m_view = new PreviewView(panel, ID_PREVIEW_TEXT);
    column->Add(m_view, 1, wxEXPAND | wxALL, 5);

    // The legend: a swatch of each origin's colour with its name; it wraps
    // onto more rows when the window is narrow or the font large.
    wxWrapSizer* legend = new wxWrapSizer(wxHORIZONTAL);
    const PreviewColours& colours = m_view->Colours();
    // Each swatch is framed in a colour that stands out from the window's
    // background, since a tint under text cannot: in a dark theme the
    // padding's grey is all but the background's own.
    const wxColour frame = colours.SwatchFrame(panel->GetBackgroundColour());
    for (const OriginLegend& look : kOriginLegend) {
        wxWindow* swatch = new FramedSwatch(panel);
        swatch->SetBackgroundColour(frame);
        wxStaticText* label =
            new wxStaticText(swatch, wxID_STATIC, " " + wxGetTranslation(look.label) + " ");
        label->SetBackgroundColour(colours.OriginBackground(look.origin));
        label->SetForegroundColour(colours.text);
        wxBoxSizer* framed = new wxBoxSizer(wxHORIZONTAL);
        framed->Add(label, 0, wxALL, kSwatchFrameWidth);
        swatch->SetSizer(framed);
        legend->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxBOTTOM, 4);
    }
    wxStaticText* mark = new wxStaticText(panel, wxID_STATIC, kLineEndMark + " " + _("line end"));
    mark->SetForegroundColour(colours.faint);
    legend->Add(mark, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 4);
    column->Add(legend, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_status = new wxStaticText(panel, ID_PREVIEW_STATUS, wxEmptyString);
    bottom->Add(m_status, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_copyButton = new wxButton(panel, ID_PREVIEW_COPY_BUTTON, _("Copy"));
    bottom->Add(m_copyButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(bottom, 0, wxEXPAND);
    Bind(wxEVT_SIZE, &PreviewWindow::OnSize, this);

    PlaceBeside(owner);
    m_copyButton->Disable();
    UpdatePreview();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::PlaceBeside(wxWindow* owner)
{
    // Room for a line of 72 characters and 40 rows in the view's font, so
    // the window grows with the text size; never less than its controls
    // need.  Where the screen is smaller, it takes what the dialog leaves.
    const wxSize character = m_view->GetTextExtent("M");
    const wxSize best = GetBestSize();
    const wxSize wanted(std::max({best.x, 72 * character.x + 60, 400}),
                        std::max({best.y, owner->GetSize().y, 40 * character.y}));
    SetSize(::PlaceBeside(owner, wanted, kLeastHeightBeside));
}

void PreviewWindow::ScheduleUpdate()
{
    m_timer.StartOnce(150);
}

void PreviewWindow::OnTimer(wxTimerEvent&)
{
    UpdatePreview();
}

bool PreviewWindow::IsUpToDate() const
{
    return !m_timer.IsRunning() && !m_worker->Busy();
}

wxString PreviewWindow::ShownText() const
{
    return m_view->Text();
}

std::uint64_t PreviewWindow::PreviewsShown() const
{
    return m_worker->Delivered();
}

void PreviewWindow::UpdatePreview()
{
    m_timer.Stop();
    MergeRequest request;
    const RequestCheck check = m_readRequest(request);
    if (!check.passed()) {
        m_worker->Drop();
        ShowMessage(wxString::FromUTF8(CheckMessage(check)));
        return;
    }
    // The request is read here, on the GUI thread, from the controls; the
    // files are read on the worker's.
    m_worker->Request(request);
    m_pendingRequest = request;
    // The lines in sight stay until the new ones come, which on a slow
    // disk may take a while: the status says they are being replaced.
    SetStatus(wxString::FromUTF8("\xE2\x80\xA6 ") + _("Updating the preview."));
}

void PreviewWindow::ShowOutcome(const PreviewWorker::Outcome& outcome)
{
    if (!outcome.failure.empty()) {
        ShowMessage(wxString::Format(_("The preview stopped on an internal error: %s."),
                                     wxGetTranslation(wxString::FromUTF8(outcome.failure))));
        return;
    }
    const PreviewResult& result = outcome.result;
    if (result.status != PreviewStatus::Shown) {
        const PreviewProblem problem = DescribePreviewProblem(m_pendingRequest, result);
        ShowMessage(wxString::FromUTF8(problem.message) + "\n" + _("File:") + " "
                    + FileNameText(problem.fileName));
        return;
    }
    ShowLines(result);
}

void PreviewWindow::ShowMessage(const wxString& message)
{
    m_bytes.clear();
    m_view->ShowMessage(message);
    SetStatus(_("Nothing to show."));
    m_copyButton->Disable();
}

void PreviewWindow::ShowLines(const PreviewResult& result)
{
    m_bytes = result.Bytes();
    m_view->ShowLines(result);
    wxString status = LineEndsShown(result.lineEnds) + "  ";
    status += result.moreFollows ? wxString::FromUTF8("\xE2\x80\xA6 ") + _("more follows.")
                                 : _("The output ends here.");
    // The report of "Go!" says the same when the merge stops at the end of
    // the shorter file; the preview that reached the end can say it first.
    const std::string note = LinesLeftNote(result.linesLeft);
    if (!result.moreFollows && !note.empty())
        status += "  " + wxString::FromUTF8(note);
    // Text that was UTF-16 or UTF-32 is shown, and written, as UTF-8.
    const std::string encodings = PreviewEncodingNote(result);
    if (!encodings.empty())
        status += "  " + wxString::FromUTF8(encodings);
    SetStatus(status);
    m_copyButton->Enable(!m_bytes.empty());
}

void PreviewWindow::SetStatus(const wxString& status)
{
    m_status->SetLabel(status);
    // Wrapped to the room beside Copy, so a large font loses none of it.
    const int room = GetClientSize().x - m_copyButton->GetSize().x - 30;
    if (room > 50)
        m_status->Wrap(room);
    if (wxWindow* panel = m_status->GetParent())
        panel->Layout();
}

void PreviewWindow::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_status)
        CallAfter([this] { SetStatus(m_status->GetLabel()); });
}

void PreviewWindow::OnCopyClick(wxCommandEvent&)
{
    if (m_bytes.empty() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(TextOf(m_bytes)));
    wxTheClipboard->Close();
}

void PreviewWindow::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    if (!AnswerWindowKey(this, event))
        event.Skip();
}
