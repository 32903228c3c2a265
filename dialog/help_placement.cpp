/*
 * Finds a window's place by trial. PlaceAmongWindows gathers candidate left, top and bottom edges
 * from the work area and the windows in sight, clamps them into the area and tries their
 * combinations. CostOf prices each resulting rectangle as a tuple, compared field by field, so an
 * earlier field outweighs all later ones, and the cheapest place is returned.
 */
#include "dialog/help_placement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

// Between two windows, as beside the dialog (dialog/window_placement.cpp).
constexpr int kGap = 8;

long long OverlapArea(const wxRect& a, const wxRect& b)
{
    const wxRect both = wxRect(a).Intersect(b);
    return both.IsEmpty() ? 0 : static_cast<long long>(both.width) * both.height;
}

// What a place costs, smallest first: see PlaceAmongWindows.
using Cost = std::tuple<long long, bool, int, long long, long long>;

Cost CostOf(const wxRect& place, const wxRect& dialog, const std::vector<wxRect>& others)
{
    long long coversOthers = 0;
    for (const wxRect& other : others)
        coversOthers += OverlapArea(place, other);
    const wxPoint from = dialog.GetPosition() + dialog.GetSize() / 2;
    const wxPoint to = place.GetPosition() + place.GetSize() / 2;
    const long long distance = std::llabs(static_cast<long long>(to.x) - from.x)
                               + std::llabs(static_cast<long long>(to.y) - from.y);
    // Height is negated so that taller costs less: -480 sorts before -300.
    return Cost(OverlapArea(place, dialog), coversOthers > 0, -place.height, coversOthers,
                distance);
}

}  // namespace

wxRect PlaceAmongWindows(const wxRect& area, const wxRect& dialog,
                         const std::vector<wxRect>& others, wxSize wanted, int leastHeight)
{
    const int width = std::max(1, std::min(wanted.x, area.width));
    const int tallest = std::max(1, std::min(wanted.y, area.height));
    // Keeping least no greater than tallest, itself no higher than the area, stops the clamps
    // below from getting crossed bounds.
    const int least = std::max(1, std::min(leastHeight, tallest));

    std::vector<wxRect> windows = others;
    windows.push_back(dialog);

    // The places worth trying line up with an edge of the area or of a
    // window, or stand a gap beside one; the best place is among them.
    std::vector<int> lefts = {area.x, area.GetRight() + 1 - width};
    std::vector<int> tops = {area.y};
    std::vector<int> bottoms = {area.GetBottom() + 1};  // one past the last row
    for (const wxRect& window : windows) {
        // GetRight() is the last column inside: a window at x 100, 200 wide, gives 299, so the
        // place to its right starts at 308.
        lefts.insert(lefts.end(), {window.x, window.GetRight() + 1 - width,
                                   window.GetRight() + 1 + kGap, window.x - kGap - width});
        tops.insert(tops.end(), {window.y, window.GetBottom() + 1 + kGap});
        bottoms.insert(bottoms.end(), {window.GetBottom() + 1, window.y - kGap});
    }
    const auto inside = [](int value, int low, int high) {
        return std::max(low, std::min(value, high));
    };

    wxRect best;
    Cost bestCost;
    bool found = false;
    const auto consider = [&](const wxRect& place) {
        const Cost cost = CostOf(place, dialog, others);
        // Strictly less, so the first of equally good places stays.
        if (!found || cost < bestCost) {
            best = place;
            bestCost = cost;
            found = true;
        }
    };
    for (int top : tops) {
        // Leaves room for the least height below top, whichever bottom is paired with it.
        top = inside(top, area.y, area.GetBottom() + 1 - least);
        for (int bottom : bottoms) {
            bottom = inside(bottom, top + least, area.GetBottom() + 1);
            const int height = std::min(tallest, bottom - top);
            for (int left : lefts) {
                left = inside(left, area.x, area.GetRight() + 1 - width);
                // A span taller than the window is tried from both ends: for 0 to 900 and height
                // 480, at 0 and at 420.
                consider(wxRect(left, top, width, height));
                consider(wxRect(left, bottom - height, width, height));
            }
        }
    }
    return best;
}
