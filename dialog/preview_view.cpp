#include "dialog/preview_view.h"

#include <algorithm>
#include <string>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/textwrapper.h>

#include "dialog/accessible_text.h"
#include "dialog/help_page_colours.h"
#include "text/translation.h"

namespace {

// The mark drawn at a line end: a downwards arrow with its tip to the left.
const wxString kLineEndMark = wxString::FromUTF8("\xE2\x86\xB5");

// Bytes as text: UTF-8 where they are, one character a byte (Latin-1)
// where they are not; a NUL, which no text of the accessibility tree can
// hold, by its control picture.
wxString Decoded(const char* data, std::size_t size)
{
    wxString text = wxString::FromUTF8(data, size);
    if (text.empty() && size > 0)
        text = wxString::From8BitData(data, size);
    text.Replace(wxString(wxUniChar(0)), wxString::FromUTF8("\xE2\x90\x80"));
    return text;
}

// Decoded text as the view draws it: a CR by its control picture, a tab
// as a blank.
wxString Displayable(wxString text)
{
    text.Replace("\r", wxString::FromUTF8("\xE2\x90\x8D"));
    text.Replace("\t", " ");
    return text;
}

// How many of the bytes at data fit into `chars` characters, cut back to
// the start of a UTF-8 sequence so that no character is split.
std::size_t BytesForChars(const char* data, std::size_t size, std::size_t chars)
{
    if (size <= chars)
        return size;
    std::size_t end = chars;
    while (end > 0 && (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

struct Rgb {
    unsigned char red, green, blue;
};

// An origin's background: a light tint under dark text, a deep one under
// light text.
struct OriginTint {
    Rgb light;
    Rgb dark;
};

// Each side's lines, by side.
constexpr PerSide<OriginTint> kLinesTints = {
    {{0xD6, 0xE8, 0xFF}, {0x1E, 0x3A, 0x5F}},
    {{0xD8, 0xF3, 0xD8}, {0x1E, 0x4B, 0x2A}},
};

OriginTint TintOf(OutputOrigin origin)
{
    switch (origin.kind) {
    case OriginKind::Lines:
        return kLinesTints[origin.side];
    case OriginKind::Header:
        return {{0xFF, 0xE6, 0xBF}, {0x5C, 0x43, 0x14}};
    case OriginKind::Footer:
        return {{0xF0, 0xDC, 0xF7}, {0x4B, 0x2A, 0x58}};
    case OriginKind::Between:
        return {{0xFF, 0xD6, 0xDC}, {0x62, 0x1F, 0x2C}};
    case OriginKind::Output:
        return {{0xF7, 0xF0, 0xA8}, {0x4E, 0x47, 0x12}};
    case OriginKind::Padding:
        break;
    }
    return {{0xE4, 0xE4, 0xE4}, {0x3C, 0x3C, 0x3C}};
}

// Wraps text into lines no wider than width on dc.
class LineCollector : public wxTextWrapper {
public:
    wxArrayString lines;

protected:
    void OnOutputLine(const wxString& line) override { lines.push_back(line); }
};

}  // namespace

PreviewColours PreviewColours::ForAppearance(bool dark)
{
    PreviewColours colours;
    colours.dark = dark;
    colours.text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    colours.background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    colours.faint = dark ? wxColour(0x8C, 0x8C, 0x8C) : wxColour(0x80, 0x80, 0x80);
    return colours;
}

wxColour PreviewColours::OriginBackground(OutputOrigin origin) const
{
    const OriginTint tint = TintOf(origin);
    const Rgb& rgb = dark ? tint.dark : tint.light;
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

wxColour PreviewColours::SwatchFrame(const wxColour& around) const
{
    return ContrastRatio(faint, around) >= kSwatchContrast ? faint : text;
}

PreviewView::PreviewView(wxWindow* parent, wxWindowID id)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_THEME)
{
    SetFont(wxFontInfo(GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    m_colours = PreviewColours::ForAppearance(wxSystemSettings::GetAppearance().IsDark());
    SetBackgroundColour(m_colours.background);
    Bind(wxEVT_SIZE, &PreviewView::OnSize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &PreviewView::OnSysColourChanged, this);
    Bind(wxEVT_KEY_DOWN, &PreviewView::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &PreviewView::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &PreviewView::OnFocus, this);
    const wxSize cell = GetTextExtent("M");
    m_charWidth = std::max(1, cell.x);
    m_rowHeight = std::max(1, cell.y + 2);
    // The view draws its lines itself, so GTK knows nothing of them: a
    // screen reader gets them through the text interface, and what the
    // view draws around them once, as the description.
    SetAccessibleTextSource(this, this);
    SetAccessibleText(
        this, _("Preview of the output"),
        // TRANSLATORS: what a screen reader says of the preview's lines,
        // which it reads as text without the numbers, marks and colours
        // the view draws.
        _("The lines that Go! would write, as they will be written.  On the screen each line "
          "has its number in front of it and an arrow at its end, and each piece of a line is "
          "drawn on the colour of where it comes from, as the legend under the lines names "
          "them.  A line too long to show whole ends with its length in bytes."));
}

PreviewView::~PreviewView()
{
    SetAccessibleTextSource(this, nullptr);
}

wxString PreviewView::LongLineMark(std::size_t bytes)
{
    return wxString::FromUTF8("\xE2\x80\xA6 ")
           // TRANSLATORS: %s is the number of bytes in a line too long to show whole.
           + wxString::Format(
               wxPLURAL("%s bytes in this line", "%s bytes in this line", PluralFormCount(bytes)),
               wxString::Format("%zu", bytes));
}

void PreviewView::ShowLines(const PreviewResult& result)
{
    m_rows.clear();
    m_message.clear();
    const std::size_t lineCount = result.lineEnds + 1;
    const int numberWidth = static_cast<int>(std::to_string(lineCount).size());

    Row row;
    std::size_t shownBytes = 0;  // of this row, as cut for showing
    bool open = false;           // a row has begun
    const auto begin = [&] {
        if (!open) {
            row = Row();
            row.number = wxString::Format("%*zu ", numberWidth, m_rows.size() + 1);
            shownBytes = 0;
            open = true;
        }
    };
    for (const PreviewPiece& piece : result.pieces) {
        const std::string& bytes = piece.bytes;
        std::size_t start = 0;
        while (start < bytes.size()) {
            begin();
            const std::size_t newline = bytes.find('\n', start);
            const std::size_t end = newline == std::string::npos ? bytes.size() : newline;
            const std::size_t length = end - start;
            row.bytes += length;
            // Only the start of a long line is turned into text; the rest
            // is counted.
            if (shownBytes < kShownChars && length > 0) {
                const std::size_t take =
                    BytesForChars(bytes.data() + start, length, kShownChars - shownBytes);
                if (take > 0) {
                    const wxString text = Decoded(bytes.data() + start, take);
                    row.written += text;
                    row.segments.push_back(Segment{piece.origin, Displayable(text)});
                }
                shownBytes += take;
                row.cut = row.cut || take < length;
            } else if (length > 0) {
                row.cut = true;
            }
            if (newline == std::string::npos)
                break;
            row.lineEnd = true;
            row.endOrigin = piece.origin;
            m_rows.push_back(std::move(row));
            open = false;
            start = newline + 1;
        }
    }
    if (open)
        m_rows.push_back(std::move(row));
    Relayout();
}

void PreviewView::ShowMessage(const wxString& message)
{
    m_rows.clear();
    m_message = message;
    Relayout();
}

void PreviewView::Relayout()
{
    std::size_t columns = 0;
    if (m_rows.empty()) {
        // A message wraps at the view's width and scrolls only downwards.
        LineCollector wrap;
        const int width = std::max(GetClientSize().x - 2 * m_charWidth, 10 * m_charWidth);
        wrap.Wrap(this, m_message, width);
        m_messageLines = wrap.lines;
    } else {
        m_messageLines.clear();
        for (const Row& row : m_rows)
            columns = std::max(columns, static_cast<std::size_t>(RowText(row).length()));
    }
    const std::size_t rows = m_rows.empty() ? m_messageLines.size() : m_rows.size();
    SetScrollbars(m_charWidth, m_rowHeight, static_cast<int>(columns + 1), static_cast<int>(rows),
                  0, 0);
    Scroll(0, 0);
    m_current = 0;

    // The text a screen reader reads: each line as it will be written, a
    // CR LF end as CR LF.
    const wxString oldText = m_accessibleText;
    m_accessibleText.clear();
    m_rowStarts.clear();
    if (m_rows.empty())
        m_accessibleText = m_message;
    for (const Row& row : m_rows) {
        m_rowStarts.push_back(static_cast<long>(m_accessibleText.length()));
        m_accessibleText += row.written;
        if (row.cut)
            m_accessibleText += " " + LongLineMark(row.bytes);
        if (row.lineEnd)
            m_accessibleText += "\n";
    }
    if (oldText != m_accessibleText) {
        NotifyAccessibleTextReplaced(this, oldText);
        NotifyAccessibleCaretMoved(this);
    }
    Refresh();
}

long PreviewView::AccessibleCaret() const
{
    return m_rowStarts.empty() ? 0 : m_rowStarts[m_current];
}

std::size_t PreviewView::RowAt(long offset) const
{
    const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end(), offset);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - m_rowStarts.begin() - 1));
}

bool PreviewView::MoveAccessibleCaret(long offset)
{
    if (m_rowStarts.empty())
        return false;
    MakeCurrent(RowAt(offset));
    return true;
}

wxRect PreviewView::AccessibleCharacterBox(long offset) const
{
    if (m_rowStarts.empty() || offset < 0 || offset >= static_cast<long>(m_accessibleText.length()))
        return wxRect();
    const std::size_t index = RowAt(offset);
    const Row& row = m_rows[index];
    // The row's text as it is written maps character for character onto
    // the row as drawn after its number: a tab drawn as a blank, a CR as
    // its picture, the line end as the arrow.
    const wxString drawn = RowText(row);
    const std::size_t column =
        row.number.length() + static_cast<std::size_t>(offset - m_rowStarts[index]);
    const int x = m_charWidth / 2 + GetTextExtent(drawn.Left(column)).x;
    const int width =
        std::max(1, GetTextExtent(column < drawn.length() ? drawn.Mid(column, 1) : "M").x);
    int left, top;
    CalcScrolledPosition(x, static_cast<int>(index) * m_rowHeight + 1, &left, &top);
    return wxRect(ClientToScreen(wxPoint(left, top)), wxSize(width, m_rowHeight));
}

void PreviewView::MakeCurrent(std::size_t row)
{
    row = std::min(row, m_rows.size() - 1);
    const bool moved = row != m_current;
    m_current = row;
    // Scrolled so that the current line is in sight, the least distance.
    int firstX, firstY;
    GetViewStart(&firstX, &firstY);
    const int page = std::max(1, GetClientSize().y / m_rowHeight);
    const int line = static_cast<int>(row);
    if (line < firstY)
        Scroll(firstX, line);
    else if (line >= firstY + page)
        Scroll(firstX, line - page + 1);
    Refresh();
    if (moved)
        NotifyAccessibleCaretMoved(this);
}

void PreviewView::OnKeyDown(wxKeyEvent& event)
{
    if (m_rows.empty() || event.AltDown() || event.ShiftDown() || event.MetaDown()) {
        event.Skip();
        return;
    }
    const std::size_t last = m_rows.size() - 1;
    const std::size_t page =
        static_cast<std::size_t>(std::max(1, GetClientSize().y / m_rowHeight - 1));
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        MakeCurrent(m_current > 0 ? m_current - 1 : 0);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        MakeCurrent(std::min(m_current + 1, last));
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        MakeCurrent(m_current > page ? m_current - page : 0);
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        MakeCurrent(std::min(m_current + page, last));
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        MakeCurrent(0);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        MakeCurrent(last);
        break;
    default:
        event.Skip();
    }
}

void PreviewView::OnFocus(wxFocusEvent& event)
{
    // The current line is framed while the view has the focus.
    Refresh();
    event.Skip();
}

wxString PreviewView::RowText(const Row& row) const
{
    wxString text = row.number;
    for (const Segment& segment : row.segments)
        text += segment.text;
    if (row.lineEnd)
        text += kLineEndMark;
    if (row.cut)
        text += " " + LongLineMark(row.bytes);
    return text;
}

wxString PreviewView::Text() const
{
    if (m_rows.empty())
        return m_message;
    wxString text;
    for (const Row& row : m_rows) {
        text += RowText(row);
        if (row.lineEnd)
            text += "\n";
    }
    return text;
}

void PreviewView::OnSize(wxSizeEvent& event)
{
    if (m_rows.empty() && !m_message.empty())
        Relayout();
    event.Skip();
}

void PreviewView::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    m_colours = PreviewColours::ForAppearance(wxSystemSettings::GetAppearance().IsDark());
    SetBackgroundColour(m_colours.background);
    Refresh();
    event.Skip();
}

void PreviewView::OnDraw(wxDC& dc)
{
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    int firstX, firstY;
    GetViewStart(&firstX, &firstY);
    const int visible = GetClientSize().y / m_rowHeight + 2;
    const int margin = m_charWidth / 2;

    if (m_rows.empty()) {
        dc.SetTextForeground(m_colours.text);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const int last = std::min(static_cast<int>(m_messageLines.size()), firstY + visible);
        for (int i = std::max(0, firstY); i < last; ++i)
            dc.DrawText(m_messageLines[static_cast<std::size_t>(i)], margin, i * m_rowHeight + 1);
        return;
    }

    const int last = std::min(static_cast<int>(m_rows.size()), firstY + visible);
    for (int i = std::max(0, firstY); i < last; ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        const int y = i * m_rowHeight + 1;
        int x = margin;
        const auto draw = [&](const wxString& text, const wxColour& fore, const wxColour& back) {
            dc.SetTextForeground(fore);
            dc.SetTextBackground(back);
            dc.DrawText(text, x, y);
            x += dc.GetTextExtent(text).x;
        };
        draw(row.number, m_colours.faint, m_colours.background);
        for (const Segment& segment : row.segments)
            draw(segment.text, m_colours.text, m_colours.OriginBackground(segment.origin));
        if (row.lineEnd)
            draw(kLineEndMark, m_colours.faint, m_colours.OriginBackground(row.endOrigin));
        if (row.cut)
            draw(" " + LongLineMark(row.bytes), m_colours.faint, m_colours.background);
    }
    if (HasFocus() && m_current < m_rows.size()) {
        dc.SetPen(wxPen(m_colours.text, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const int width = std::max(GetVirtualSize().x, GetClientSize().x);
        dc.DrawRectangle(0, static_cast<int>(m_current) * m_rowHeight, width, m_rowHeight + 1);
    }
}
