#include "dialog/text_sized_fields.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtk/gtk.h>
#include <wx/clntdata.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace {

// The screen's resolution for text is 96 dots an inch at the normal text
// size; GDK_DPI_SCALE and a higher resolution set for the screen make the
// fonts larger by as much.  wxWidgets' own scale (FromDIP) follows only
// GDK_SCALE, the size of the whole screen's pixels, and stays 1 here.
double TextScale()
{
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
    return resolution > 0 ? resolution / 96 : 1;
}

// What a field keeps of its width at the normal text size.
class NormalWidth : public wxClientData {
public:
    explicit NormalWidth(int width) : m_width(width) {}
    int Width() const { return m_width; }

private:
    int m_width;
};

// The field's width with `share` of its growth (1: in step with the font).
void SetGrowth(wxTextCtrl* text, int width, double share)
{
    const int frame = text->GetSizeFromTextSize(0).x;
    const int room = std::max(0, width - frame);
    const double scale = 1 + std::max(0.0, TextScale() - 1) * share;
    const int grown = frame + static_cast<int>(std::lround(room * scale));
    // The height as it was: the platform's, or the font's (FitHeightToFont).
    text->SetInitialSize(wxSize(grown, text->GetMinSize().y));
}

void FindTextSized(wxWindow* window, std::vector<wxTextCtrl*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child);
        if (text && dynamic_cast<NormalWidth*>(text->GetClientObject()))
            found.push_back(text);
        FindTextSized(child, found);
    }
}

int NormalWidthOf(wxTextCtrl* text)
{
    return static_cast<NormalWidth*>(text->GetClientObject())->Width();
}

}  // namespace

void FitWidthToTextSize(wxTextCtrl* text, int width)
{
    text->SetClientObject(new NormalWidth(width));
    SetGrowth(text, width, 1);
}

void NarrowTextSizedFieldsToFit(wxWindow* window)
{
    wxSizer* sizer = window->GetSizer();
    if (!sizer)
        return;
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area =
        wxDisplay(static_cast<unsigned>(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    const auto fits = [&] {
        return window->ClientToWindowSize(sizer->GetMinSize()).x <= area.width;
    };
    if (fits())
        return;
    std::vector<wxTextCtrl*> fields;
    FindTextSized(window, fields);
    // The largest share of growth, to a hundredth, from `least` up, that
    // still fits when given to the fields `grown` says: the width grows
    // with the share, so halving the interval finds it.
    const auto largestShare = [&](double least, const auto& grown) {
        const auto grow = [&](double share) {
            for (wxTextCtrl* text : fields)
                if (grown(text))
                    SetGrowth(text, NormalWidthOf(text), share);
        };
        double fitting = least;
        double tooWide = 1;
        while (tooWide - fitting > 0.01) {
            const double share = (fitting + tooWide) / 2;
            grow(share);
            (fits() ? fitting : tooWide) = share;
        }
        grow(fitting);
        return fitting;
    };
    // The same share for every field first; then each kind of field (the
    // names, the counts...), the widest first, as much more as still fits:
    // a field in a row narrower than the widest of its group grows free.
    const double common = largestShare(0, [](wxTextCtrl*) { return true; });
    std::vector<int> kinds;
    for (wxTextCtrl* text : fields)
        if (std::find(kinds.begin(), kinds.end(), NormalWidthOf(text)) == kinds.end())
            kinds.push_back(NormalWidthOf(text));
    std::sort(kinds.rbegin(), kinds.rend());
    for (const int kind : kinds)
        largestShare(common, [&](wxTextCtrl* text) { return NormalWidthOf(text) == kind; });
}
