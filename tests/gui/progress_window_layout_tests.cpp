// The merge's progress window with the texts a long merge brings: every
// text whole inside the window, the window keeping its size as they come,
// and a remaining time only where it tells something.  CMake runs these in
// English and in each language of the catalogues, at GDK_DPI_SCALE 1, 1.5
// and 2 (catalogue_environment.cpp loads the catalogue).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "dialog/merge_progress.h"
#include "tests/gui/gui_test_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
constexpr std::int64_t kTiB = 1024 * kGiB;

std::string Conditions()
{
    wxString language = "en";
    wxString scale = "1";
    wxGetEnv("PLAITWORK_TEST_LANGUAGE", &language);
    wxGetEnv("GDK_DPI_SCALE", &scale);
    return "language " + language.utf8_string() + ", GDK_DPI_SCALE " + scale.utf8_string();
}

std::vector<wxStaticText*> Texts(wxWindow* window)
{
    std::vector<wxStaticText*> texts;
    for (wxWindow* child : window->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            texts.push_back(text);
    return texts;
}

// The texts the window shows now, each line on its own.
std::vector<wxString> Shown(wxWindow* window)
{
    std::vector<wxString> lines;
    for (wxStaticText* text : Texts(window))
        for (const wxString& line : wxSplit(text->GetLabelText(), '\n', '\0'))
            if (!line.empty())
                lines.push_back(line);
    return lines;
}

// Fails for each text of window that is not whole: wider than its label,
// or its label reaching past the window's inside.
::testing::AssertionResult EveryTextIsWhole(wxWindow* window)
{
    const wxRect inside(window->GetClientSize());
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool whole = true;
    for (wxStaticText* text : Texts(window)) {
        const wxRect at = text->GetRect();
        const wxSize needs = text->GetBestSize();
        if (needs.x > at.width || needs.y > at.height || !inside.Contains(at)) {
            if (whole)
                result = ::testing::AssertionFailure();
            whole = false;
            result << "'" << text->GetLabelText().utf8_string() << "' needs " << needs.x << "x"
                   << needs.y << ", has " << at.width << "x" << at.height << " at " << at.x << ","
                   << at.y << " in a window " << inside.width << "x" << inside.height << "; ";
        }
    }
    return result;
}

// Figures at a moment of a merge.
struct Moment {
    const char* name;
    std::optional<MergeProgress> progress;
    long elapsedMs;
};

MergeProgress Figures(std::int64_t read, std::int64_t total)
{
    MergeProgress progress;
    progress.bytesRead = read;
    progress.totalBytes = total;
    return progress;
}

class ProgressWindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = new wxFrame(nullptr, wxID_ANY, "Plaitwork");
        m_parent->Show();
        m_window = new MergeProgressWindow(m_parent, [] {});
        m_window->Show();
        PumpEvents();
    }

    void TearDown() override
    {
        m_window->Destroy();
        EXPECT_TRUE(DestroyAndWait(m_parent));
    }

    void ShowAt(const Moment& moment)
    {
        m_window->ShowFigures(moment.progress, moment.elapsedMs);
        PumpEvents();
    }

    wxFrame* m_parent = nullptr;
    MergeProgressWindow* m_window = nullptr;
};

// The longest texts a merge brings, in the order a merge brings them:
// nothing read yet, a stalled pipe, two files of a terabyte with the
// longest remaining time and the longest elapsed time, and the end.
TEST_F(ProgressWindowLayoutTest, EveryTextIsWholeAndTheWindowKeepsItsSize)
{
    // 1023.9 TiB: the most digits a size is written with.
    const std::int64_t tera = 1023 * kTiB + kTiB * 9 / 10;
    const std::vector<Moment> moments{
        {"nothing yet", std::nullopt, 600},
        {"a stalled pipe", Figures(70, -1), 10 * 1000},
        {"a long way off", Figures(tera / 80, tera), 3600L * 1000},
        {"the longest clocks", Figures(tera / 2, tera), (99L * 3600 + 59 * 60 + 58) * 1000},
        {"mebibytes", Figures(1023 * 1024 * 1024 + 900 * 1024, 2047 * 1024 * 1024), 38 * 1000},
        {"all read", Figures(tera, tera), 88L * 3600 * 1000},
    };
    const wxSize first = m_window->GetSize();
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.name) + ", " + Conditions());
        ShowAt(moment);
        EXPECT_TRUE(EveryTextIsWhole(m_window));
        EXPECT_EQ(m_window->GetSize(), first) << "the window changed its size";
    }
    m_window->ShowCancelling();
    PumpEvents();
    SCOPED_TRACE("cancelling, " + Conditions());
    EXPECT_TRUE(EveryTextIsWhole(m_window));
    EXPECT_EQ(m_window->GetSize(), first) << "the window changed its size";
}

// A remaining time is an estimate from the rate of reading so far: shown
// once enough is read and enough time has passed for one, rounded up, and
// never while the reading is all but done and the merge goes on (writing,
// or putting the output on the disk), where it read "0:00:00".
struct RemainingCase {
    const char* name;
    MergeProgress progress;
    long elapsedMs;
    const char* remaining;  // the clock shown, or null for none
};

void PrintTo(const RemainingCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemainingTimeTest : public ProgressWindowLayoutTest,
                          public ::testing::WithParamInterface<RemainingCase> {};

TEST_P(RemainingTimeTest, IsShownOnlyWhenItMeansSomething)
{
    const RemainingCase& c = GetParam();
    ShowAt(Moment{c.name, c.progress, c.elapsedMs});
    const wxString prefix = wxString::Format(_("Remaining time: %s"), "");
    std::vector<wxString> remaining;
    for (const wxString& line : Shown(m_window)) {
        const int at = line.Find(prefix);
        if (at != wxNOT_FOUND)
            remaining.push_back(line.Mid(static_cast<size_t>(at)));
    }
    SCOPED_TRACE(Conditions());
    if (!c.remaining) {
        EXPECT_TRUE(remaining.empty()) << remaining[0].utf8_string();
    } else {
        ASSERT_EQ(remaining.size(), 1u);
        EXPECT_EQ(remaining[0], wxString::Format(_("Remaining time: %s"), c.remaining));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estimates, RemainingTimeTest,
    ::testing::Values(
        RemainingCase{"HalfReadInTenSeconds", Figures(kGiB, 2 * kGiB), 10 * 1000, "0:00:10"},
        RemainingCase{"RoundedUp", Figures(kGiB, 2 * kGiB), 10 * 1000 + 300, "0:00:11"},
        RemainingCase{"TooEarlyToTell", Figures(kGiB, 2 * kGiB), 700, nullptr},
        RemainingCase{"TooLittleReadToTell", Figures(64 * 1024, 2 * kGiB), 5 * 1000, nullptr},
        RemainingCase{"ReadingAllButDone", Figures(2 * kGiB - 4096, 2 * kGiB), 20 * 1000, nullptr},
        RemainingCase{"AllRead", Figures(2 * kGiB, 2 * kGiB), 20 * 1000, nullptr},
        RemainingCase{"SizeUnknown", Figures(kGiB, -1), 20 * 1000, nullptr}),
    plaitwork_test::CaseName<RemainingCase>);

}  // namespace
