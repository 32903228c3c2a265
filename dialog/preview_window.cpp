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
#include <wx/textctrl.h>

#include "merge/merge_preview.h"

namespace {

// Each origin's background, light enough for black text, with its legend.
struct OriginLook {
    OutputOrigin origin;
    wxColour background;
    const char* label;
};

const OriginLook kOriginLooks[] = {
    {OutputOrigin::LeftFile, wxColour(0xD6, 0xE8, 0xFF), wxTRANSLATE("Left file")},
    {OutputOrigin::RightFile, wxColour(0xD8, 0xF3, 0xD8), wxTRANSLATE("Right file")},
    {OutputOrigin::Header, wxColour(0xFF, 0xE6, 0xBF), wxTRANSLATE("Header")},
    {OutputOrigin::Footer, wxColour(0xF0, 0xDC, 0xF7), wxTRANSLATE("Footer")},
    {OutputOrigin::Padding, wxColour(0xE4, 0xE4, 0xE4), wxTRANSLATE("Padding")},
};

const wxColour kFaint(0x9A, 0x9A, 0x9A);

const wxColour& BackgroundOf(OutputOrigin origin)
{
    for (const OriginLook& look : kOriginLooks) {
        if (look.origin == origin)
            return look.background;
    }
    return kOriginLooks[0].background;
}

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

// What the text view cannot show as it is: a NUL would end the text and a
// CR would start a new line, so both are shown by their control pictures.
wxString Displayable(const std::string& bytes)
{
    wxString text = TextOf(bytes);
    text.Replace(wxString(wxUniChar(0)), wxString::FromUTF8("\xE2\x90\x80"));
    text.Replace("\r", wxString::FromUTF8("\xE2\x90\x8D"));
    return text;
}

// One run of text in the view with its look.
struct Run {
    long from, to;
    wxTextAttr look;
};

wxString LineEndsShown(std::size_t count)
{
    // The count is at most the preview's line limit, so it fits.
    const unsigned int plural = static_cast<unsigned int>(count);
    return wxString::Format(wxPLURAL("%u line end shown.", "%u line ends shown.", plural), plural);
}

}  // namespace

wxBEGIN_EVENT_TABLE(PreviewWindow, wxFrame) EVT_TIMER(wxID_ANY, PreviewWindow::OnTimer)
    EVT_BUTTON(PreviewWindow::ID_PREVIEW_COPY_BUTTON, PreviewWindow::OnCopyClick)
        EVT_CHAR_HOOK(PreviewWindow::OnCharHook) wxEND_EVENT_TABLE()

            PreviewWindow::PreviewWindow(wxWindow* owner, RequestReader readRequest)
    : wxFrame(owner, wxID_ANY, "Preview"), m_readRequest(std::move(readRequest)), m_timer(this)
{
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(column);

    m_text =
        new wxTextCtrl(panel, ID_PREVIEW_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
    m_text->SetFont(wxFontInfo(m_text->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    column->Add(m_text, 1, wxEXPAND | wxALL, 5);

    // The legend: a swatch of each origin's colour with its name.
    wxBoxSizer* legend = new wxBoxSizer(wxHORIZONTAL);
    for (const OriginLook& look : kOriginLooks) {
        wxStaticText* label =
            new wxStaticText(panel, wxID_STATIC, " " + wxGetTranslation(look.label) + " ");
        label->SetBackgroundColour(look.background);
        label->SetForegroundColour(*wxBLACK);
        legend->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    }
    wxStaticText* mark = new wxStaticText(panel, wxID_STATIC, kLineEndMark + " " + _("line end"));
    mark->SetForegroundColour(kFaint);
    legend->Add(mark, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    column->Add(legend, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_status = new wxStaticText(panel, ID_PREVIEW_STATUS, wxEmptyString);
    bottom->Add(m_status, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_copyButton = new wxButton(panel, ID_PREVIEW_COPY_BUTTON, _("Copy"));
    bottom->Add(m_copyButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(bottom, 0, wxEXPAND);

    PlaceBeside(owner);
    UpdatePreview();
}

void PreviewWindow::PlaceBeside(wxWindow* owner)
{
    const wxRect area = wxDisplay(owner).GetClientArea();
    const wxRect dialog = owner->GetRect();
    const int gap = 8;
    const int width = std::min(560, area.width);
    const int height = std::min(std::max(dialog.height, 360), area.height);

    int x;
    if (area.GetRight() - dialog.GetRight() - gap >= width) {
        x = dialog.GetRight() + 1 + gap;
    } else if (dialog.x - area.x - gap >= width) {
        x = dialog.x - gap - width;
    } else if (dialog.width + gap + width <= area.width) {
        // No room on either side of the centred dialog: the two are centred
        // together, the dialog moving aside.
        const int start = area.x + (area.width - dialog.width - gap - width) / 2;
        owner->Move(start, dialog.y);
        x = start + dialog.width + gap;
    } else {
        // A screen too small for both: the preview overlaps the dialog.
        x = area.GetRight() + 1 - width;
    }
    const int y = std::max(area.y, std::min(dialog.y, area.GetBottom() + 1 - height));
    SetSize(x, y, width, height);
}

void PreviewWindow::ScheduleUpdate()
{
    m_timer.StartOnce(150);
}

void PreviewWindow::OnTimer(wxTimerEvent&)
{
    UpdatePreview();
}

void PreviewWindow::UpdatePreview()
{
    m_timer.Stop();
    MergeRequest request;
    const RequestCheck check = m_readRequest(request);
    if (check != RequestCheck::Passed) {
        ShowMessage(wxString::FromUTF8(CheckMessage(check)));
        return;
    }
    const PreviewResult result = PreviewMerge(request, kLineLimit);
    if (result.status != PreviewStatus::Shown) {
        const PreviewProblem problem = DescribePreviewProblem(request, result);
        ShowMessage(wxString::FromUTF8(problem.message) + "\n" + _("File:") + " "
                    + wxString(problem.fileName.c_str(), *wxConvFileName));
        return;
    }
    ShowLines(result);
}

void PreviewWindow::ShowMessage(const wxString& message)
{
    m_bytes.clear();
    // ChangeValue: a text event would reach the dialog as a change of its form.
    m_text->ChangeValue(message);
    m_status->SetLabel(_("Nothing to show."));
    m_copyButton->Disable();
}

void PreviewWindow::ShowLines(const PreviewResult& result)
{
    m_bytes = result.Bytes();
    const std::size_t lineCount = result.lineEnds + 1;
    const int numberWidth = static_cast<int>(std::to_string(lineCount).size());

    wxTextAttr number(kFaint);
    wxString text;
    std::vector<Run> runs;
    std::size_t line = 0;
    bool lineStart = true;
    const auto add = [&](const wxString& part, const wxTextAttr& look) {
        const long from = static_cast<long>(text.length());
        text += part;
        runs.push_back(Run{from, static_cast<long>(text.length()), look});
    };
    for (const PreviewPiece& piece : result.pieces) {
        std::size_t start = 0;
        while (start < piece.bytes.size()) {
            if (lineStart) {
                add(wxString::Format("%*zu ", numberWidth, ++line), number);
                lineStart = false;
            }
            const std::size_t newline = piece.bytes.find('\n', start);
            const std::size_t end = newline == std::string::npos ? piece.bytes.size() : newline;
            if (end > start)
                add(Displayable(piece.bytes.substr(start, end - start)),
                    wxTextAttr(*wxBLACK, BackgroundOf(piece.origin)));
            if (newline == std::string::npos)
                break;
            add(kLineEndMark, wxTextAttr(kFaint, BackgroundOf(piece.origin)));
            text += "\n";
            lineStart = true;
            start = newline + 1;
        }
    }

    m_text->Freeze();
    m_text->ChangeValue(text);
    for (const Run& run : runs)
        m_text->SetStyle(run.from, run.to, run.look);
    m_text->ShowPosition(0);
    m_text->Thaw();

    wxString status = LineEndsShown(result.lineEnds) + "  ";
    status += result.moreFollows ? wxString::FromUTF8("\xE2\x80\xA6 ") + _("more follows.")
                                 : _("The output ends here.");
    m_status->SetLabel(status);
    m_copyButton->Enable(!m_bytes.empty());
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
    event.Skip();
}
