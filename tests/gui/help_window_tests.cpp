// The help window's own rules: where it opens among the program's windows
// (PlaceAmongWindows), and its pages' colours (InPageColours,
// ThemePageColours).  The window itself, worked by keys under a window
// manager at each text size and in the dark theme, is
// help_window_process_test.sh.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/settings.h>

#include "dialog/help_page_colours.h"
#include "dialog/help_placement.h"
#include "tests/named_case.h"

namespace {

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
           + std::to_string(r.height);
}

long long Covered(const wxRect& a, const wxRect& b)
{
    const wxRect both = wxRect(a).Intersect(b);
    return both.IsEmpty() ? 0 : static_cast<long long>(both.width) * both.height;
}

long long CoveredOf(const wxRect& place, const std::vector<wxRect>& windows)
{
    long long sum = 0;
    for (const wxRect& window : windows)
        sum += Covered(place, window);
    return sum;
}

// ---- Where it opens -----------------------------------------------------

constexpr int kLeast = 240;
const wxSize kWanted(700, 480);

struct PlacementCase : plaitwork_test::NamedCase<PlacementCase> {
    wxRect area;
    wxRect dialog;
    std::vector<wxRect> others;
    // What this layout allows: the height the window gets (over the
    // Preview, from its top down) and whether it covers the dialog or the
    // others.
    int height;
    bool coversDialog;
    bool coversOthers;
};

class HelpPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Checked against every place on a grid of 4 px: the place chosen never
// covers the dialog more than another would, covers nothing where some
// place of the least height would, and is whole on the work area.
TEST_P(HelpPlacementTest, IsWholeAndCoversTheDialogLeast)
{
    const PlacementCase& c = GetParam();
    const wxRect place = PlaceAmongWindows(c.area, c.dialog, c.others, kWanted, kLeast);
    SCOPED_TRACE("placed at " + Describe(place));

    EXPECT_TRUE(c.area.Contains(place)) << "not whole on " << Describe(c.area);
    EXPECT_EQ(place.width, std::min(kWanted.x, c.area.width));
    EXPECT_EQ(place.height, c.height);
    EXPECT_EQ(Covered(place, c.dialog) > 0, c.coversDialog);
    EXPECT_EQ(CoveredOf(place, c.others) > 0, c.coversOthers);

    long long leastOnDialog = -1;
    bool roomForAll = false;
    for (int y = c.area.y; y + kLeast <= c.area.GetBottom() + 1; y += 4) {
        for (int x = c.area.x; x + place.width <= c.area.GetRight() + 1; x += 4) {
            const wxRect other(x, y, place.width, kLeast);
            const long long onDialog = Covered(other, c.dialog);
            if (leastOnDialog < 0 || onDialog < leastOnDialog)
                leastOnDialog = onDialog;
            roomForAll = roomForAll || (onDialog == 0 && CoveredOf(other, c.others) == 0);
        }
    }
    EXPECT_LE(Covered(place, c.dialog), leastOnDialog);
    if (roomForAll) {
        EXPECT_EQ(Covered(place, c.dialog) + CoveredOf(place, c.others), 0);
    }
}

// The layouts the program meets on a 1280x1024 screen with the Preview
// open (the dialog moved up, the Preview below it; at 2x the dialog
// leaves no room), and on wider and offset work areas.
INSTANTIATE_TEST_SUITE_P(Layouts, HelpPlacementTest,
                         ::testing::Values(PlacementCase{{"PreviewBelowTheDialog"},
                                                         {0, 0, 1280, 1024},
                                                         {274, 0, 734, 667},
                                                         {{274, 671, 636, 353}},
                                                         1024 - 671,
                                                         false,
                                                         true},
                                           PlacementCase{{"PreviewBelowALargerDialog"},
                                                         {0, 0, 1280, 1024},
                                                         {189, 0, 904, 749},
                                                         {{189, 753, 924, 271}},
                                                         1024 - 753,
                                                         false,
                                                         true},
                                           PlacementCase{{"NoRoomBesideTheDialog"},
                                                         {0, 0, 1280, 1024},
                                                         {109, 84, 1063, 877},
                                                         {{68, 0, 1212, 244}},
                                                         kLeast,
                                                         true,
                                                         true},
                                           PlacementCase{{"RoomLeftOfTheDialog"},
                                                         {0, 0, 1920, 1080},
                                                         {750, 100, 734, 667},
                                                         {{750, 775, 636, 300}},
                                                         kWanted.y,
                                                         false,
                                                         false},
                                           PlacementCase{{"RoomBesideOnAnOffsetArea"},
                                                         {0, 30, 2000, 1170},
                                                         {433, 30, 734, 667},
                                                         {{433, 705, 636, 353}},
                                                         kWanted.y,
                                                         false,
                                                         false},
                                           PlacementCase{{"ScreenSmallerThanTheWindow"},
                                                         {0, 0, 640, 400},
                                                         {0, 0, 600, 380},
                                                         {{20, 20, 500, 300}},
                                                         kLeast,
                                                         true,
                                                         true}),
                         plaitwork_test::CaseName<PlacementCase>);

// ---- Its pages' colours ---------------------------------------------------

const PageColours kBlackOnWhite{*wxBLACK, *wxWHITE, wxColour(0x1b, 0x6a, 0xcb)};
const PageColours kWhiteOnDark{*wxWHITE, wxColour(0x2d, 0x2d, 0x2d), wxColour(0x5d, 0x9d, 0xe9)};

struct PageCase : plaitwork_test::NamedCase<PageCase> {
    PageColours colours;
    std::string page;
    std::string shown;
};

class PageColoursTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageColoursTest, BodyTakesTheThemesColoursAndNamedColoursItsScale)
{
    const PageCase& c = GetParam();
    EXPECT_EQ(InPageColours(wxString::FromUTF8(c.page), c.colours).utf8_string(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageColoursTest,
    ::testing::Values(
        // On black and white the page's own colours stay, and the body's are
        // added.
        PageCase{{"BlackOnWhite"},
                 kBlackOnWhite,
                 "<html><body>\n<tr bgcolor=\"#dde4ee\"><font color=\"#808080\">x</font>"
                 "</body></html>",
                 "<html><body text=\"#000000\" bgcolor=\"#FFFFFF\" link=\"#1B6ACB\">\n"
                 "<tr bgcolor=\"#DDE4EE\"><font color=\"#808080\">x</font></body></html>"},
        // White is the background, black the text, grey half way between.
        PageCase{{"WhiteOnDark"},
                 kWhiteOnDark,
                 "<body><p bgcolor=\"#FFFFFF\"><font color=\"#000000\">a</font>"
                 "<font color=\"#808080\">b</font><tr bgcolor=\"#dde4ee\">",
                 "<body text=\"#FFFFFF\" bgcolor=\"#2D2D2D\" link=\"#5D9DE9\">"
                 "<p bgcolor=\"#2D2D2D\"><font color=\"#FFFFFF\">a</font>"
                 "<font color=\"#969696\">b</font><tr bgcolor=\"#49433B\">"},
        // A body's own colours come after the theme's, which win; the
        // tag's case and its other attributes are kept.
        PageCase{{"BodyWithItsOwnColours"},
                 kWhiteOnDark,
                 "<BODY class=\"x\" BGCOLOR=\"#ffffff\">text",
                 "<BODY text=\"#FFFFFF\" bgcolor=\"#2D2D2D\" link=\"#5D9DE9\" class=\"x\" "
                 "BGCOLOR=\"#2D2D2D\">text"},
        // Words that only look like colours, and tags that only start like
        // the body, are the page's text.
        PageCase{{"TextThatIsNoAttribute"},
                 kWhiteOnDark,
                 "<bodyguard><p>Set color to #000000 or colour=\"#000000\"; "
                 "color=\"#12345\" and color=\"red\" stay.</p>",
                 "<bodyguard><p>Set color to #000000 or colour=\"#000000\"; "
                 "color=\"#12345\" and color=\"red\" stay.</p>"}),
    plaitwork_test::CaseName<PageCase>);

TEST(ThemeColoursTest, ContrastIsMeasuredAsTheGuidelinesDo)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(*wxBLACK, *wxWHITE), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(*wxWHITE, *wxBLACK), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(wxColour(0x2d, 0x2d, 0x2d), wxColour(0x2d, 0x2d, 0x2d)), 1.0);
    // #767676 is the lightest grey that reads on white at 4.5.
    EXPECT_NEAR(ContrastRatio(wxColour(0x76, 0x76, 0x76), *wxWHITE), 4.54, 0.01);
}

// The theme's colours, in whichever theme the test runs (ctest runs it in
// the light theme and, as plaitwork_help_window_dark_theme, in Adwaita's
// dark one, whose link colour is too dark on its background as it stands).
TEST(ThemeColoursTest, ThemeColoursAreTheSystemsWithAReadableLink)
{
    const PageColours colours = ThemePageColours();
    EXPECT_EQ(colours.text, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    EXPECT_EQ(colours.background, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    EXPECT_GE(ContrastRatio(colours.link, colours.background), 4.5)
        << colours.link.GetAsString(wxC2S_HTML_SYNTAX) << " on "
        << colours.background.GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_GE(ContrastRatio(colours.text, colours.background), 4.5);
    // Still a link colour: apart from the text's.
    EXPECT_NE(colours.link, colours.text);
}

}  // namespace
