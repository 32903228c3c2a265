// The lines of a preview, drawn by hand: only the rows in sight are drawn,
// so a preview of any shape (200 lines of 256 KiB made of tens of
// thousands of coloured pieces) shows at once.  Each row has its number,
// its pieces on the colour of their origin, a mark at its line end and,
// for a line too long to show whole, its start and a mark with its length.
// In place of lines it can show a message, wrapped to the view's width.
#ifndef PLAITWORK_DIALOG_PREVIEW_VIEW_H
#define PLAITWORK_DIALOG_PREVIEW_VIEW_H

#include <cstddef>
#include <vector>

#include <wx/colour.h>
#include <wx/scrolwin.h>

#include "merge/merge_preview.h"

// The colours of the view, light or dark with the desktop's appearance.
struct PreviewColours {
    wxColour text;
    wxColour faint;  // line numbers and marks
    wxColour background;

    static PreviewColours ForAppearance(bool dark);
    // Each origin's background, readable under text in this scheme.
    wxColour OriginBackground(OutputOrigin origin) const;

    bool dark = false;
};

class PreviewView : public wxScrolledCanvas {
public:
    // Characters shown of a line at most; a longer line shows its start
    // and a mark with its length in bytes.
    static constexpr std::size_t kShownChars = 400;

    PreviewView(wxWindow* parent, wxWindowID id);

    void ShowLines(const PreviewResult& result);
    void ShowMessage(const wxString& message);

    // What the view shows, as text: the numbered rows, each ending in its
    // marks and, after a line end, "\n"; or the message.  For tests and
    // the accessibility name.
    wxString Text() const;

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
        bool lineEnd = false;
        OutputOrigin endOrigin;
        bool cut = false;       // more bytes than the segments show
        std::size_t bytes = 0;  // the line's length, its line end not counted
    };

    void OnDraw(wxDC& dc) override;
    void OnSize(wxSizeEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void Relayout();
    wxString RowText(const Row& row) const;

    std::vector<Row> m_rows;
    wxString m_message;  // shown when there are no rows
    wxArrayString m_messageLines;
    PreviewColours m_colours;
    int m_charWidth = 8;
    int m_rowHeight = 16;
};

#endif
