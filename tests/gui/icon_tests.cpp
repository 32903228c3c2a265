// The icon file as the framework decodes it, and the window's icons, against
// renderings of the drawing plaitwork.svg at the same sizes.  A frame that a
// loader decodes wrongly (noise, a blank image, a shifted picture) differs
// from the drawing by far more than the tolerance.
//
// The icon file checked is <data dir>/plaitwork.ico, or the file named by
// PLAITWORK_ICON_FILE (the package test points it at an unpacked package).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;

namespace {

wxString IconFileUnderTest()
{
    wxString path;
    if (wxGetEnv("PLAITWORK_ICON_FILE", &path) && !path.empty())
        return path;
    return wxStandardPaths::Get().GetDataDir() + "/plaitwork.ico";
}

// The drawing rendered by rsvg-convert at size by size pixels.
class SvgRenderings {
public:
    wxImage At(int size)
    {
        const wxString png = m_dir.File(wxString::Format("svg-%d.png", size));
        if (!wxFileExists(png)) {
            const wxString command =
                wxString::Format("%s -w %d -h %d -o '%s' '%s'", PLAITWORK_RSVG_CONVERT, size, size,
                                 png, PLAITWORK_ICON_SVG);
            if (std::system(command.utf8_str()) != 0)
                return wxImage();
        }
        return wxImage(png, wxBITMAP_TYPE_PNG);
    }

private:
    TempDir m_dir;
};

// Compares two images channel by channel with the colours multiplied by
// their alpha, so that the colour of a fully transparent pixel does not
// count.  Tolerances, in 0..255 steps: the mean difference over all
// channels, and the share of pixels that may differ by more than 32 in some
// channel (edges, where a loader may round alpha differently).
::testing::AssertionResult LooksLikeTheDrawing(const wxImage& actual, const wxImage& drawing)
{
    constexpr double kMaxMeanDifference = 2.0;
    constexpr double kMaxShareOfOddPixels = 0.01;

    if (!actual.IsOk())
        return ::testing::AssertionFailure() << "the image did not decode";
    if (!drawing.IsOk())
        return ::testing::AssertionFailure() << "no rendering of the drawing (rsvg-convert failed)";
    if (actual.GetSize() != drawing.GetSize())
        return ::testing::AssertionFailure()
               << "size " << actual.GetWidth() << "x" << actual.GetHeight() << ", drawing "
               << drawing.GetWidth() << "x" << drawing.GetHeight();

    const int w = actual.GetWidth();
    const int h = actual.GetHeight();
    double total = 0;
    long oddPixels = 0;
    long opaquePixels = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a1 = actual.HasAlpha() ? actual.GetAlpha(x, y) : 255;
            const int a2 = drawing.HasAlpha() ? drawing.GetAlpha(x, y) : 255;
            const int c1[4] = {actual.GetRed(x, y) * a1 / 255, actual.GetGreen(x, y) * a1 / 255,
                               actual.GetBlue(x, y) * a1 / 255, a1};
            const int c2[4] = {drawing.GetRed(x, y) * a2 / 255, drawing.GetGreen(x, y) * a2 / 255,
                               drawing.GetBlue(x, y) * a2 / 255, a2};
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(c1[c] - c2[c]);
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 32)
                ++oddPixels;
            if (a1 > 0)
                ++opaquePixels;
        }
    }
    const double mean = total / (4.0 * w * h);
    const double oddShare = double(oddPixels) / (double(w) * h);
    std::ostringstream figures;
    figures << w << "x" << h << ": mean difference " << mean
            << ", pixels off by more than 32: " << oddShare * 100 << " %, visible pixels "
            << opaquePixels;
    if (opaquePixels == 0)
        return ::testing::AssertionFailure() << "blank image, " << figures.str();
    if (mean > kMaxMeanDifference || oddShare > kMaxShareOfOddPixels)
        return ::testing::AssertionFailure() << "differs from the drawing, " << figures.str();
    return ::testing::AssertionSuccess() << figures.str();
}

class IconFileTest : public ::testing::Test {
protected:
    SvgRenderings m_svg;
};

// The framework's own ICO reader, frame by frame; the file holds every size
// from 16 to 256 pixels.
TEST_F(IconFileTest, EveryFrameDecodesToTheDrawingAtItsSize)
{
    const wxString file = IconFileUnderTest();
    const int count = wxImage::GetImageCount(file, wxBITMAP_TYPE_ICO);
    ASSERT_GE(count, 1) << file;
    int largest = 0;
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE(::testing::Message() << "frame " << index);
        wxImage frame;
        ASSERT_TRUE(frame.LoadFile(file, wxBITMAP_TYPE_ICO, index));
        ASSERT_EQ(frame.GetWidth(), frame.GetHeight());
        largest = std::max(largest, frame.GetWidth());
        EXPECT_TRUE(LooksLikeTheDrawing(frame, m_svg.At(frame.GetWidth())));
    }
    EXPECT_EQ(largest, 256);
}

// wxIcon::LoadFile, as the dialog loads the file: under GTK this goes through
// gdk-pixbuf's ICO loader, which picks the largest frame itself.
TEST_F(IconFileTest, LoadedAsOneIconItIsTheLargestFrame)
{
    wxIcon icon;
    ASSERT_TRUE(icon.LoadFile(IconFileUnderTest(), wxBITMAP_TYPE_ICO, -1, -1));
    EXPECT_EQ(icon.GetWidth(), 256);
    EXPECT_TRUE(LooksLikeTheDrawing(icon.ConvertToImage(), m_svg.At(icon.GetWidth())));
}

// The theme icons the desktop entry names, one PNG per size.
TEST_F(IconFileTest, ThemeIconsAreTheDrawingAtTheirSizes)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(::testing::Message() << size << " px");
        const wxString png = wxString::Format("%s/%dx%d/apps/%s.png", PLAITWORK_THEME_ICON_DIR,
                                              size, size, PLAITWORK_APP_ID);
        EXPECT_TRUE(LooksLikeTheDrawing(wxImage(png, wxBITMAP_TYPE_PNG), m_svg.At(size)));
    }
}

// Every image the window offers to the window manager.
TEST_F(IconFileTest, TheWindowsIconsAreTheDrawing)
{
    TempDir noIconHere;
    ScopedWorkingDirectory inEmptyDirectory(noIconHere.Path());
    Plaitwork* dialog = CreateMainDialog();
    const wxIconBundle icons = dialog->GetIcons();
    ASSERT_FALSE(icons.IsEmpty());
    for (size_t i = 0; i < icons.GetIconCount(); ++i) {
        const wxIcon icon = icons.GetIconByIndex(i);
        SCOPED_TRACE(::testing::Message() << "icon " << i << ", " << icon.GetWidth() << " px");
        EXPECT_TRUE(LooksLikeTheDrawing(icon.ConvertToImage(), m_svg.At(icon.GetWidth())));
    }
    EXPECT_TRUE(DestroyAndWait(dialog));
}

}  // namespace
