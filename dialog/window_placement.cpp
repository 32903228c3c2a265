#include "dialog/window_placement.h"

#include <algorithm>
#include <vector>

#include <wx/display.h>
#include <wx/window.h>

namespace {

// Between the two windows.
constexpr int kGap = 8;

wxRect MovedInto(wxRect r, const wxRect& area)
{
    r.x = std::max(area.x, std::min(r.x, area.GetRight() + 1 - r.width));
    r.y = std::max(area.y, std::min(r.y, area.GetBottom() + 1 - r.height));
    return r;
}

long long OverlapArea(const wxRect& a, const wxRect& b)
{
    const wxRect both = wxRect(a).Intersect(b);
    return both.IsEmpty() ? 0 : static_cast<long long>(both.width) * both.height;
}

}  // namespace

int FreeHeightAboveOrBelow(const wxWindow* owner)
{
    return wxDisplay(owner).GetClientArea().height - owner->GetSize().y - kGap;
}

wxRect PlaceBeside(wxWindow* owner, wxSize wanted, int leastHeight)
{
    const wxRect area = wxDisplay(owner).GetClientArea();
    const wxRect dialog = owner->GetRect();
    const int width = std::min(wanted.x, area.width);
    const int height = std::min(wanted.y, area.height);
    const int y = std::max(area.y, std::min(dialog.y, area.GetBottom() + 1 - height));

    if (area.GetRight() - dialog.GetRight() - kGap >= width)
        return wxRect(dialog.GetRight() + 1 + kGap, y, width, height);
    if (dialog.x - area.x - kGap >= width)
        return wxRect(dialog.x - kGap - width, y, width, height);
    if (dialog.width + kGap + width <= area.width) {
        // No room on either side of the centred dialog: the two are
        // centred together, the dialog moving aside.
        const int start = area.x + (area.width - dialog.width - kGap - width) / 2;
        owner->Move(start, dialog.y);
        return wxRect(start + dialog.width + kGap, y, width, height);
    }

    // Too narrow for both side by side: one above the other.
    const int least = std::min(height, leastHeight);
    const int below = area.GetBottom() - dialog.GetBottom() - kGap;
    const int above = dialog.y - area.y - kGap;
    const int x = std::max(area.x, std::min(dialog.x, area.GetRight() + 1 - width));
    if (below >= height)
        return wxRect(x, dialog.GetBottom() + 1 + kGap, width, height);
    if (above >= height)
        return wxRect(x, dialog.y - kGap - height, width, height);
    const int stacked = std::min(height, area.height - dialog.height - kGap);
    if (stacked >= least) {
        // Neither side has the height as the dialog stands: the two are
        // stacked and centred together, the dialog moving up, so the
        // window gets all the free height it wants.
        const int top = area.y + (area.height - dialog.height - kGap - stacked) / 2;
        owner->Move(dialog.x, top);
        return MovedInto(wxRect(x, top + dialog.height + kGap, width, stacked), area);
    }

    // Too small a screen for both: wherever it covers the dialog least.
    // (It floats above the dialog, so whatever it covers stays reachable.)
    std::vector<wxRect> places = {
        wxRect(x, dialog.GetBottom() + 1 + kGap, width, std::max(least, below)),
        wxRect(x, dialog.y - kGap - std::max(least, above), width, std::max(least, above)),
        wxRect(dialog.GetRight() + 1 + kGap, y, width, height),
        wxRect(dialog.x - kGap - width, y, width, height),
    };
    wxRect best;
    long long bestOverlap = -1;
    for (const wxRect& place : places) {
        const wxRect inside = MovedInto(place, area);
        const long long overlap = OverlapArea(inside, dialog);
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = inside;
            bestOverlap = overlap;
        }
    }
    return best;
}
