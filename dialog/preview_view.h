// The lines of a preview, drawn by hand: only the rows in sight are drawn,
// so a preview of any shape (200 lines of 256 KiB made of tens of
// thousands of coloured pieces) shows at once.  Each row has its number,
// its pieces on the colour of their origin, a mark at its line end and,
// for a line too long to show whole, its start and a mark with its length.
// In place of lines it can show a message, wrapped to the view's width.
// A screen reader reads it as a text (dialog/accessible_text.h): the
// lines as they will be written, without the numbers and marks, and a
// current line that Up, Down, Page Up, Page Down, Home and End move and
// the view draws framed and scrolls to.
#ifndef PLAITWORK_DIALOG_PREVIEW_VIEW_H
#define PLAITWORK_DIALOG_PREVIEW_VIEW_H

#include <cstddef>
#include <vector>

#include <wx/colour.h>
#include <wx/scrolwin.h>

#include "dialog/accessible_text.h"
#include "merge/merge_preview.h"

// How far a swatch's frame stands out from the background around it at
// least (the contrast asked of the parts of a control one must see), and
// how wide it is, in pixels.
constexpr double kSwatchContrast = 3.0;
constexpr int kSwatchFrameWidth = 1;

// The colours of the view, light or dark with the desktop's appearance.
struct PreviewColours {
    wxColour text;
    wxColour faint;  // line numbers and marks
    wxColour background;

    static PreviewColours ForAppearance(bool dark);
    // Each origin's background, readable under text in this scheme.
    wxColour OriginBackground(OutputOrigin origin) const;
    // The frame of a swatch of an origin's colour on `around`: the faint
    // colour where it stands out from `around` at kSwatchContrast or
    // more, else the text's.
    wxColour SwatchFrame(const wxColour& around) const;

    bool dark = false;
};

class PreviewView : public wxScrolledCanvas, public AccessibleTextSource {
public:
    // Characters shown of a line at most; a longer line shows its start
    // and a mark with its length in bytes.
    static constexpr std::size_t kShownChars = 400;

    PreviewView(wxWindow* parent, wxWindowID id);
    ~PreviewView() override;

    void ShowLines(const PreviewResult& result);
    void ShowMessage(const wxString& message);

    // What the view shows, as text: the numbered rows, each ending in its
    // marks and, after a line end, "\n"; or the message.  For tests and
    // the accessibility name.
    wxString Text() const;

    // The row of the current line (0 while a message is shown).
    std::size_t CurrentLine() const { return m_current; }

    // What a screen reader reads: the lines as they will be written (a
    // line too long to show whole as its shown start and the mark with
    // its length), or the message; the caret at the current line's start.
    const wxString& AccessibleContent() const override { return m_accessibleText; }
    long AccessibleCaret() const override;
    bool MoveAccessibleCaret(long offset) override;
    wxRect AccessibleCharacterBox(long offset) const override;

    // The colours in use; they follow the desktop's appearance.
    const PreviewColours& Colours() const { return m_colours; }

    // The continuation mark of a line of `bytes` bytes.
    static wxString LongLineMark(std::size_t bytes);

private:
    struct Segment {
        OutputOrigin origin;
        wxString text;
    };
    struct Row {
        wxString number;
        std::vector<Segment> segments;
        wxString written;  // the segments' text as it will be written
        bool lineEnd = false;
        OutputOrigin endOrigin;
        bool cut = false;       // more bytes than the segments show
        std::size_t bytes = 0;  // the line's length, its line end not counted
    };

    void OnDraw(wxDC& dc) override;
    void OnSize(wxSizeEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void Relayout();
    void MakeCurrent(std::size_t row);
    // The row that holds the offset into m_accessibleText.
    std::size_t RowAt(long offset) const;
    wxString RowText(const Row& row) const;

    std::vector<Row> m_rows;
    wxString m_message;  // shown when there are no rows
    wxArrayString m_messageLines;
    wxString m_accessibleText;
    std::vector<long> m_rowStarts;  // each row's offset in m_accessibleText
    std::size_t m_current = 0;
    PreviewColours m_colours;
    int m_charWidth = 8;
    int m_rowHeight = 16;
};

#endif
