// The "Preview" button and window: what it shows for each shape, how it
// follows the form, the checks' messages in place of the lines, the
// clipboard, and its life beside the dialog.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "dialog/accessible_text.h"
#include "dialog/help_page_colours.h"
#include "dialog/preview_view.h"
#include "dialog/preview_window.h"
#include "merge/merge_preview.h"
#include "tests/gui/gui_test_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

const wxString kMark = wxString::FromUTF8("\xE2\x86\xB5");

// The text the preview shows for lines given with "|" for each line end.
wxString Shown(const char* lines)
{
    wxString text = wxString::FromUTF8(lines);
    text.Replace("|", kMark + "\n");
    return text;
}

// The window and every window inside it.
std::vector<wxWindow*> AllWindows(wxWindow* window)
{
    std::vector<wxWindow*> all{window};
    for (wxWindow* child : window->GetChildren()) {
        const std::vector<wxWindow*> below = AllWindows(child);
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override
    {
        if (m_dialog) {
            EXPECT_TRUE(DestroyAndWait(m_dialog));
        }
    }

    // Types into a field: SetValue sends the text event that typing sends.
    void Type(int id, const wxString& text)
    {
        wxTextCtrl* control = FindControl<wxTextCtrl>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(text);
    }

    // Clicks a check box: its new value and the event a click sends.
    void Click(int id, bool value)
    {
        wxCheckBox* control = FindControl<wxCheckBox>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(control);
        event.SetInt(value ? 1 : 0);
        control->HandleWindowEvent(event);
    }

    void UseFile(bool left, const wxString& path)
    {
        ASSERT_TRUE(SelectRadio(m_dialog, left ? P::ID_LEFT_FILE_RADIO : P::ID_RIGHT_FILE_RADIO));
        Type(left ? P::ID_LEFT_FILENAME_TEXT : P::ID_RIGHT_FILENAME_TEXT, path);
    }

    // The preview windows the dialog owns.
    std::vector<PreviewWindow*> Previews() const
    {
        std::vector<PreviewWindow*> found;
        for (wxWindow* child : m_dialog->GetChildren()) {
            if (PreviewWindow* preview = dynamic_cast<PreviewWindow*>(child))
                found.push_back(preview);
        }
        return found;
    }

    // Opens the preview and waits until it shows the form's preview.
    PreviewWindow* OpenPreview()
    {
        EXPECT_TRUE(ClickButton(m_dialog, P::ID_PREVIEW_BUTTON));
        PumpEvents();
        const std::vector<PreviewWindow*> previews = Previews();
        EXPECT_EQ(previews.size(), 1u);
        if (previews.empty())
            return nullptr;
        EXPECT_TRUE(WaitUntilUpToDate(previews[0]));
        return previews[0];
    }

    // Runs the event loop until the preview's reading thread has delivered
    // the newest preview, for at most five seconds.
    static ::testing::AssertionResult WaitUntilUpToDate(PreviewWindow* preview)
    {
        for (int waited = 0; waited < 5000; waited += 10) {
            wxYield();
            PumpEvents();
            if (preview->IsUpToDate())
                return ::testing::AssertionSuccess();
            wxMilliSleep(10);
        }
        return ::testing::AssertionFailure() << "the preview was not up to date in 5 s";
    }

    static wxString Text(PreviewWindow* preview) { return preview->ShownText(); }

    static wxString Status(PreviewWindow* preview)
    {
        return FindControl<wxStaticText>(preview, PreviewWindow::ID_PREVIEW_STATUS)->GetLabel();
    }

    // Runs the event loop until the preview shows text, for at most five
    // seconds; the preview waits a moment after a change before it merges.
    // (wxYield runs GTK's main loop, whose timers PumpEvents leaves alone.)
    static ::testing::AssertionResult WaitForText(PreviewWindow* preview, const wxString& text)
    {
        for (int waited = 0; waited < 5000; waited += 10) {
            wxYield();
            PumpEvents();
            if (Text(preview) == text)
                return ::testing::AssertionSuccess();
            wxMilliSleep(10);
        }
        return ::testing::AssertionFailure()
               << "shows " << Text(preview).utf8_string() << "\nexpected " << text.utf8_string();
    }

    // Presses "Go!" with the output in the temporary folder; what it wrote.
    std::string WhatGoWrites()
    {
        const wxString output = m_dir.File("go-output.txt");
        Type(P::ID_OUTPUT_FILE_TEXT, output);
        ModalDialogRecorder dialogs;
        EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
        EXPECT_TRUE(WaitForWork(m_dialog));
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        return ReadFile(output);
    }

    TempDir m_dir;
    Plaitwork* m_dialog = nullptr;
};

// --- what it shows ---------------------------------------------------------

struct ShapeCase : NamedCase<ShapeCase> {
    bool leftFile, rightFile;
    const char* expected;  // "|" for a marked line end
    const char* status;
};

class PreviewShapeTest : public PreviewWindowTest,
                         public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PreviewShapeTest, ShowsNumberedLinesOfWhatGoWouldWrite)
{
    const ShapeCase& c = GetParam();
    if (c.leftFile)
        UseFile(true, m_dir.WriteFile("left.txt", "a\nb\n"));
    else
        Type(P::ID_LEFT_HEADER_TEXT, "<");
    if (c.rightFile)
        UseFile(false, m_dir.WriteFile("right.txt", "1\n2\n"));
    else
        Type(P::ID_RIGHT_HEADER_TEXT, "[");
    Click(c.leftFile ? P::ID_RIGHT_FOOTER_NEWLINE_CHECK : P::ID_LEFT_FOOTER_NEWLINE_CHECK, true);

    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTitle(), "Preview");
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(Text(preview), Shown(c.expected));
    EXPECT_EQ(Status(preview), wxString::FromUTF8(c.status));
    // Exactly the bytes "Go!" writes, which are whole here.
    EXPECT_EQ(preview->PreviewedBytes(), WhatGoWrites());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PreviewShapeTest,
    ::testing::Values(ShapeCase{"TwoFiles", true, true, "1 a|2 1|3 b|4 2|",
                                "4 line ends shown.  The output ends here."},
                      ShapeCase{"LeftFileInTheRightSidesText", true, false, "1 [a|2 |3 [b|4 |",
                                "4 line ends shown.  The output ends here."},
                      ShapeCase{"RightFileInTheLeftSidesText", false, true, "1 <1|2 |3 <2|4 |",
                                "4 line ends shown.  The output ends here."}),
    CaseName<ShapeCase>);

TEST_F(PreviewWindowTest, ShowsTwoHundredLinesAndSaysMoreFollows)
{
    std::string lines;
    for (int i = 1; i <= 500; ++i)
        lines += "line " + std::to_string(i) + "\n";
    UseFile(true, m_dir.WriteFile("left.txt", lines));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PreviewedBytes(), lines.substr(0, lines.find("line 201")));
    EXPECT_TRUE(Text(preview).EndsWith(Shown("200 line 200|")));
    EXPECT_TRUE(Text(preview).StartsWith(Shown("  1 line 1|")));
    EXPECT_EQ(Status(preview),
              wxString::FromUTF8("200 line ends shown.  \xE2\x80\xA6 more follows."));
}

// --- it follows the form ---------------------------------------------------

TEST_F(PreviewWindowTest, FollowsEveryChangeOfTheForm)
{
    UseFile(true, m_dir.WriteFile("left.txt", "a\nb\nc\n"));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Text(preview), Shown("1 a|2 b|3 c|"));

    Type(P::ID_LEFT_INCLUDE_TEXT, "2");  // typing in a field
    Type(P::ID_LEFT_SKIP_TEXT, "1");
    EXPECT_TRUE(WaitForText(preview, Shown("1 a|2 b|")));
    Click(P::ID_LEFT_STRIP_NEWLINES_CHECK, true);  // checking a box
    EXPECT_TRUE(WaitForText(preview, "1 ab"));
    Type(P::ID_RIGHT_HEADER_TEXT, "<");
    Click(P::ID_RIGHT_HEADER_NEWLINE_CHECK, true);
    EXPECT_TRUE(WaitForText(preview, Shown("1 <|2 ab")));
    // Switching a mode: both sides read files.
    UseFile(false, m_dir.WriteFile("right.txt", "1\n"));
    EXPECT_TRUE(WaitForText(preview, Shown("1 ab1|")));
    EXPECT_EQ(Previews().size(), 1u);
}

// --- messages instead of lines ---------------------------------------------

TEST_F(PreviewWindowTest, AFailingCheckShowsItsMessageWithoutABoxAndWritesNothing)
{
    const wxString output = m_dir.File("never.txt");
    Type(P::ID_OUTPUT_FILE_TEXT, output);
    ModalDialogRecorder dialogs;
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(
        Text(preview),
        "At least one side must read from a file.  Please select a file to use for left or right.");
    EXPECT_EQ(preview->PreviewedBytes(), "");
    EXPECT_FALSE(
        FindControl<wxButton>(preview, PreviewWindow::ID_PREVIEW_COPY_BUTTON)->IsEnabled());

    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    EXPECT_TRUE(WaitForText(preview, "Enter a valid file name to merge from left."));
    Type(P::ID_LEFT_FILENAME_TEXT, m_dir.WriteFile("left.txt", "a\n"));
    Type(P::ID_LEFT_INCLUDE_TEXT, "0");
    EXPECT_TRUE(
        WaitForText(preview, "Enter a nonzero number for number of include lines from left."));

    EXPECT_TRUE(dialogs.Shown().empty()) << "no message box";
    struct stat info;
    EXPECT_NE(::stat(output.fn_str(), &info), 0) << "the output file was created";
}

// The view draws its lines itself; a screen reader gets them, or the
// message in their place, through the text interface of the widget that
// takes the focus: the lines as they will be written, without the numbers
// and marks, which the description tells of once.
TEST_F(PreviewWindowTest, ItsLinesAndMessagesReachTheAccessibilityTree)
{
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    wxWindow* view = preview->FindWindow(PreviewWindow::ID_PREVIEW_TEXT);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(AccessibleName(view), "Preview of the output");
    EXPECT_EQ(AccessibleRoleName(view), "text");
    EXPECT_EQ(AccessibleTextOf(view), "Enter a valid file name to merge from left.");
    const wxString description = AccessibleDescription(view);
    EXPECT_NE(description, "");
    EXPECT_EQ(description.Find("Enter a valid"), wxNOT_FOUND) << description.utf8_string();

    // A header without its newline runs into the line; a tab, a CR and a
    // NUL of the input, which the view draws as a blank and two control
    // pictures, reach the reader as they will be written (the NUL, which
    // no text of the accessibility tree can hold, as its picture).
    Type(P::ID_RIGHT_HEADER_TEXT, "<li>");
    Type(P::ID_LEFT_FILENAME_TEXT,
         m_dir.WriteFile("left.txt", std::string("caf\xC3\xA9\tx\ry\nnul \0 here\n", 21)));
    ASSERT_TRUE(WaitUntilUpToDate(preview));
    EXPECT_EQ(AccessibleTextOf(view).utf8_string(),
              "<li>caf\xC3\xA9\tx\ry\n<li>nul \xE2\x90\x80 here\n");
    EXPECT_EQ(AccessibleDescription(view), description) << "told once, not with each preview";
    EXPECT_EQ(AccessibleCaretOf(view), 0);
}

// Up, Down, Page Up, Page Down, Home and End move the current line, which
// the view scrolls into sight and a screen reader's caret follows; a
// reader that moves the caret moves the current line.
TEST_F(PreviewWindowTest, TheCurrentLineMovesWithTheKeysAndStaysInSight)
{
    std::string lines;
    std::vector<long> starts;
    for (int i = 0; i < 150; ++i) {
        starts.push_back(static_cast<long>(lines.size()));
        lines += "line " + std::to_string(i) + "\n";
    }
    UseFile(true, m_dir.WriteFile("left.txt", lines));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    PreviewView* view = FindControl<PreviewView>(preview, PreviewWindow::ID_PREVIEW_TEXT);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(AccessibleTextOf(view).utf8_string(), lines);

    const auto press = [&](int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(view);
        view->HandleWindowEvent(event);
    };
    // The rows in sight, first and last.
    const auto inSight = [&]() -> ::testing::AssertionResult {
        int x, first, unitX, row;
        view->GetViewStart(&x, &first);
        view->GetScrollPixelsPerUnit(&unitX, &row);
        const int last = first + view->GetClientSize().y / row - 1;
        const int current = static_cast<int>(view->CurrentLine());
        if (current < first || current > last)
            return ::testing::AssertionFailure()
                   << "line " << current << " is not in sight: " << first << " to " << last;
        return ::testing::AssertionSuccess();
    };
    const auto caretAt = [&](std::size_t line) {
        EXPECT_EQ(view->CurrentLine(), line);
        EXPECT_EQ(AccessibleCaretOf(view), starts[line]);
        EXPECT_TRUE(inSight());
    };

    caretAt(0);
    press(WXK_DOWN);
    caretAt(1);
    press(WXK_END);
    caretAt(149);
    int x, first;
    view->GetViewStart(&x, &first);
    EXPECT_GT(first, 0) << "scrolled down to the last line";
    press(WXK_UP);
    caretAt(148);
    press(WXK_HOME);
    caretAt(0);
    press(WXK_PAGEDOWN);
    const std::size_t page = view->CurrentLine();
    EXPECT_GT(page, 1u);
    EXPECT_TRUE(inSight());
    press(WXK_PAGEDOWN);
    caretAt(2 * page);
    press(WXK_PAGEUP);
    caretAt(page);
    press(WXK_UP);
    press(WXK_PAGEUP);
    caretAt(0);

    // The reader's own move: the line that holds the offset.
    EXPECT_TRUE(view->MoveAccessibleCaret(starts[100] + 3));
    caretAt(100);
}

TEST_F(PreviewWindowTest, NeedsNoOutputName)
{
    UseFile(true, m_dir.WriteFile("left.txt", "a\n"));
    Type(P::ID_OUTPUT_FILE_TEXT, "");
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Text(preview), Shown("1 a|"));
}

// A merge of two files stops at the end of the shorter one: a preview that
// reached the end says which file has lines left, as the report of "Go!"
// does; one cut short has not seen the end and says nothing of it.
TEST_F(PreviewWindowTest, StatusNamesTheFileWithLinesLeft)
{
    UseFile(true, m_dir.WriteFile("left.txt", "a\n"));
    UseFile(false, m_dir.WriteFile("right.txt", "1\n2\n3\n"));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Text(preview), Shown("1 a|2 1|"));
    // The status is wrapped to the window's width: compared word by word.
    const auto words = [](wxString text) {
        text.Replace("\n", " ");
        while (text.Replace("  ", " "))
            ;
        return text;
    };
    EXPECT_EQ(words(Status(preview)),
              words("2 line ends shown.  The output ends here.  The right file has lines left "
                    "that were not merged: a merge of two files stops at the end of the shorter "
                    "one.  Pad The Shorter File (--pad-shorter) keeps them."));

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "line\n";
    UseFile(true, m_dir.WriteFile("left.txt", many));
    UseFile(false, m_dir.WriteFile("right.txt", many + many));
    preview->UpdatePreview();
    ASSERT_TRUE(WaitUntilUpToDate(preview));
    EXPECT_EQ(Status(preview),
              wxString::FromUTF8("200 line ends shown.  \xE2\x80\xA6 more follows."));
}

// A file in UTF-16 or UTF-32 is shown, and written, as UTF-8: the status
// says which file was converted from what.
TEST_F(PreviewWindowTest, StatusNamesTheEncodingOfAConvertedFile)
{
    UseFile(true, m_dir.WriteFile("left.txt", std::string("a\n1\n", 4)));
    // "b\n", then the emoji U+1F600, in UTF-32 big-endian after its mark.
    UseFile(false, m_dir.WriteFile("right.txt", std::string("\0\0\xFE\xFF\0\0\0b\0\0\0\n"
                                                            "\0\x01\xF6\0\0\0\0\n",
                                                            20)));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PreviewedBytes(),
              "\xEF\xBB\xBF"
              "a\nb\n1\n\xF0\x9F\x98\x80\n");
    EXPECT_EQ(preview->PreviewedBytes(), WhatGoWrites());
    // The status is wrapped to the window's width: compared word by word.
    wxString status = Status(preview);
    status.Replace("\n", " ");
    while (status.Replace("  ", " "))
        ;
    EXPECT_EQ(status, "4 line ends shown. The output ends here. The right file is UTF-32BE.");
}

TEST_F(PreviewWindowTest, NamesAnInputItCannotReadAndWhy)
{
    const wxString missing = m_dir.File("missing.txt");
    UseFile(true, missing);
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Text(preview),
              "Couldn't open the left file: No such file or directory\nFile: " + missing);

    const wxString fifo = m_dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    Type(P::ID_LEFT_FILENAME_TEXT, fifo);
    EXPECT_TRUE(WaitForText(preview,
                            "The left file is not a regular file.  The preview does not read it, "
                            "so that it never waits for data.\nFile: "
                                + fifo));
}

// --- copying ---------------------------------------------------------------

TEST_F(PreviewWindowTest, CopyPutsExactlyThePreviewedBytesOnTheClipboard)
{
    UseFile(true, m_dir.WriteFile("left.txt", "caf\xC3\xA9\nb\n"));
    Type(P::ID_RIGHT_HEADER_TEXT, "<");
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(ClickButton(preview, PreviewWindow::ID_PREVIEW_COPY_BUTTON));

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(data.GetText().utf8_string(), "<caf\xC3\xA9\n<b\n");
    EXPECT_EQ(preview->PreviewedBytes(), "<caf\xC3\xA9\n<b\n");
}

// --- long lines and newer changes -----------------------------------------

TEST_F(PreviewWindowTest, ALongLineShowsItsStartAndLengthAndCopiesWhole)
{
    // One line of 300000 bytes, in pieces of alternating origin: the left
    // file's lines joined by "Strip Newlines", the right side's header
    // between them.  The preview holds its first 256 KiB.
    std::string left;
    for (int i = 0; i < 30000; ++i)
        left += "abcdefghi\n";
    UseFile(true, m_dir.WriteFile("left.txt", left));
    Click(P::ID_LEFT_STRIP_NEWLINES_CHECK, true);
    Type(P::ID_RIGHT_HEADER_TEXT, "<");
    Type(P::ID_RIGHT_FOOTER_TEXT, ">");

    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const std::string& bytes = preview->PreviewedBytes();
    ASSERT_EQ(bytes.size(), kPreviewMaxBytes);
    EXPECT_EQ(bytes.substr(0, 12), "<abcdefghi><");
    EXPECT_EQ(bytes.find('\n'), std::string::npos);

    // The start of the line, cut to what the view shows, then its length.
    const wxString expected = "1 " + wxString::FromUTF8(bytes.substr(0, PreviewView::kShownChars))
                              + " " + PreviewView::LongLineMark(kPreviewMaxBytes);
    EXPECT_EQ(Text(preview), expected);
    EXPECT_EQ(PreviewView::LongLineMark(kPreviewMaxBytes),
              wxString::FromUTF8("\xE2\x80\xA6 262144 bytes in this line"));

    ASSERT_TRUE(ClickButton(preview, PreviewWindow::ID_PREVIEW_COPY_BUTTON));
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_TRUE(data.GetText().utf8_string() == bytes) << "Copy did not give the exact bytes";
}

TEST_F(PreviewWindowTest, ANewerChangeSupersedesAPreviewStillBeingComputed)
{
    UseFile(true, m_dir.WriteFile("left.txt", "a\nb\n"));
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const std::uint64_t shownBefore = preview->PreviewsShown();

    // Two previews asked for in a row, with no event handled between: the
    // first is computed (or dropped) but must never be shown.
    UseFile(true, m_dir.WriteFile("first.txt", "first\n"));
    preview->UpdatePreview();
    EXPECT_FALSE(preview->IsUpToDate());
    UseFile(true, m_dir.WriteFile("second.txt", "second\n"));
    preview->UpdatePreview();
    ASSERT_TRUE(WaitUntilUpToDate(preview));
    // Any result still on its way is handled too.
    for (int i = 0; i < 20; ++i) {
        wxYield();
        PumpEvents();
        wxMilliSleep(5);
    }

    EXPECT_EQ(Text(preview), Shown("1 second|"));
    EXPECT_EQ(preview->PreviewedBytes(), "second\n");
    EXPECT_EQ(preview->PreviewsShown(), shownBefore + 1);
}

// The legend tells the two files, the header, the footer, the padding,
// the separators and the output's own texts apart only while each has a colour of its own, in
// either scheme.
TEST_F(PreviewWindowTest, EachOriginHasItsOwnColour)
{
    const OutputOrigin origins[] = {
        OutputOrigin::LinesOf(MergeSide::Left), OutputOrigin::LinesOf(MergeSide::Right),
        OutputOrigin::Of(OriginKind::Header),   OutputOrigin::Of(OriginKind::Footer),
        OutputOrigin::Of(OriginKind::Padding),  OutputOrigin::Of(OriginKind::Between),
        OutputOrigin::Of(OriginKind::Output)};
    for (const bool dark : {false, true}) {
        const PreviewColours colours = PreviewColours::ForAppearance(dark);
        const auto shown = [&](OutputOrigin origin) {
            return colours.OriginBackground(origin).GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
        };
        for (std::size_t i = 0; i < std::size(origins); ++i)
            for (std::size_t j = i + 1; j < std::size(origins); ++j)
                EXPECT_NE(shown(origins[i]), shown(origins[j]))
                    << "origins " << i << " and " << j << (dark ? ", dark" : ", light");
    }
}

// In the light and the dark theme alike, each swatch of the legend stands
// out from the window's background: its tint, or the frame around it, at
// 3:1 or more (a tint under readable text cannot: Adwaita's dark padding
// grey stood 1.1:1 from its background).  Each tint keeps the text on it
// readable, at 4.5:1 or more, in the legend and in the view.  Run in
// Adwaita's dark theme too (plaitwork_preview_dark_theme).
TEST_F(PreviewWindowTest, EverySwatchStandsOutFromTheWindowsBackground)
{
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const PreviewView* view = FindControl<PreviewView>(preview, PreviewWindow::ID_PREVIEW_TEXT);
    ASSERT_NE(view, nullptr);
    const PreviewColours& colours = view->Colours();
    wxWindow* legendPanel = view->GetParent();
    const wxColour backgrounds[] = {legendPanel->GetBackgroundColour(),
                                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)};
    const char* const names[] = {"Left file", "Right file", "Header",     "Footer",
                                 "Padding",   "Separator",  "Output text"};
    std::size_t swatches = 0;
    for (wxWindow* label : AllWindows(preview)) {
        const wxString name = label->GetLabel().Strip(wxString::both);
        if (!dynamic_cast<wxStaticText*>(label)
            || std::find(std::begin(names), std::end(names), name) == std::end(names))
            continue;
        ++swatches;
        for (const wxColour& background : backgrounds) {
            // The colours from the label out to the window's background.
            double most = 0;
            for (wxWindow* part = label; part != nullptr && part != legendPanel;
                 part = part->GetParent())
                most = std::max(most, ContrastRatio(part->GetBackgroundColour(), background));
            EXPECT_GE(most, 3.0) << name << " on " << background.GetAsString(wxC2S_HTML_SYNTAX)
                                 << ": "
                                 << label->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX);
        }
        EXPECT_GE(ContrastRatio(label->GetForegroundColour(), label->GetBackgroundColour()), 4.5)
            << name;
        // Tab goes from the lines to Copy, past the swatches and their frames.
        for (wxWindow* part = label; part != nullptr && part != legendPanel;
             part = part->GetParent())
            EXPECT_FALSE(part->AcceptsFocusFromKeyboard()) << name;
    }
    EXPECT_EQ(swatches, std::size(names));
    for (OutputOrigin origin :
         {OutputOrigin::LinesOf(MergeSide::Left), OutputOrigin::LinesOf(MergeSide::Right),
          OutputOrigin::Of(OriginKind::Header), OutputOrigin::Of(OriginKind::Footer),
          OutputOrigin::Of(OriginKind::Padding), OutputOrigin::Of(OriginKind::Between),
          OutputOrigin::Of(OriginKind::Output)}) {
        const wxColour tint = colours.OriginBackground(origin);
        EXPECT_GE(ContrastRatio(colours.text, tint), 4.5) << static_cast<int>(origin.kind);
    }
}

TEST_F(PreviewWindowTest, ColoursFollowTheAppearance)
{
    for (const bool dark : {false, true}) {
        const PreviewColours colours = PreviewColours::ForAppearance(dark);
        for (OutputOrigin origin :
             {OutputOrigin::LinesOf(MergeSide::Left), OutputOrigin::LinesOf(MergeSide::Right),
              OutputOrigin::Of(OriginKind::Header), OutputOrigin::Of(OriginKind::Footer),
              OutputOrigin::Of(OriginKind::Padding), OutputOrigin::Of(OriginKind::Between),
              OutputOrigin::Of(OriginKind::Output)}) {
            const wxColour back = colours.OriginBackground(origin);
            // Dark tints in a dark scheme, light ones in a light scheme.
            EXPECT_EQ(back.GetLuminance() < 0.5, dark)
                << static_cast<int>(origin.kind) << " " << SideName(origin.side);
        }
    }
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    const PreviewView* view = FindControl<PreviewView>(preview, PreviewWindow::ID_PREVIEW_TEXT);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Colours().dark, dark);
}

// --- the window's life -----------------------------------------------------

TEST_F(PreviewWindowTest, PressingAgainRaisesTheOpenWindow)
{
    PreviewWindow* first = OpenPreview();
    ASSERT_NE(first, nullptr);
    first->Hide();
    PreviewWindow* second = OpenPreview();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first->IsShown());
}

TEST_F(PreviewWindowTest, StandsBesideTheDialog)
{
    PreviewWindow* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetParent(), m_dialog);
    const wxRect at = preview->GetRect();
    const wxRect dialog = m_dialog->GetRect();
    EXPECT_FALSE(at.Intersects(dialog))
        << "preview " << at.x << "," << at.y << " " << at.width << "x" << at.height << ", dialog "
        << dialog.x << "," << dialog.y << " " << dialog.width << "x" << dialog.height;
    EXPECT_EQ(FindControl<wxButton>(m_dialog, P::ID_PREVIEW_BUTTON)->GetLabel(), "&Preview");
}

TEST_F(PreviewWindowTest, EscapeClosesIt)
{
    wxWeakRef<PreviewWindow> preview(OpenPreview());
    ASSERT_TRUE(preview);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(preview.get());
    preview->HandleWindowEvent(escape);
    PumpEvents();
    EXPECT_FALSE(preview);
    EXPECT_TRUE(m_dialog->IsShown()) << "only the preview closes";
}

TEST_F(PreviewWindowTest, ClosesWithTheDialog)
{
    wxWeakRef<PreviewWindow> preview(OpenPreview());
    ASSERT_TRUE(preview);
    PreviewWindow* const address = preview.get();
    EXPECT_TRUE(m_dialog->Close());
    PumpEvents();
    m_dialog = nullptr;
    EXPECT_FALSE(preview);
    EXPECT_FALSE(IsTopLevelWindow(address));
}

// --- where a long line's shown part ends -------------------------------------

// A row whose pieces come from alternating origins, the piece lengths given,
// the last one followed by a line end when lineEnd is set.
struct CutCase : NamedCase<CutCase> {
    std::vector<std::size_t> pieces;
    bool lineEnd;
    bool marked;  // the row ends in the mark with its length
};

class PreviewViewCutTest : public ::testing::TestWithParam<CutCase> {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview view");
        m_view = new PreviewView(m_frame, wxID_ANY);
    }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_frame)); }

    wxFrame* m_frame = nullptr;
    PreviewView* m_view = nullptr;
};

TEST_P(PreviewViewCutTest, ALineLongerThanItsShownPartIsMarked)
{
    PreviewResult result;
    std::string line;
    for (std::size_t i = 0; i < GetParam().pieces.size(); ++i) {
        const std::string bytes(GetParam().pieces[i], static_cast<char>('a' + i));
        line += bytes;
        result.pieces.push_back(
            {OutputOrigin::LinesOf(i % 2 == 0 ? MergeSide::Left : MergeSide::Right), bytes});
    }
    if (GetParam().lineEnd) {
        result.pieces.back().bytes += '\n';
        result.lineEnds = 1;
    }
    m_view->ShowLines(result);

    wxString expected = "1 " + line.substr(0, PreviewView::kShownChars);
    if (GetParam().lineEnd)
        expected += kMark;
    if (GetParam().marked)
        expected += " " + PreviewView::LongLineMark(line.size());
    if (GetParam().lineEnd)
        expected += "\n";
    EXPECT_EQ(m_view->Text().utf8_string(), expected.utf8_string());
}

// kShownChars is 400.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewViewCutTest,
    ::testing::Values(
        // The shown part ends where a piece ends; the pieces after it are
        // not shown at all, and only the mark tells of them.
        CutCase{{"CutOnAPieceBoundary"}, {100, 100, 100, 100, 100, 100}, false, true},
        CutCase{{"CutOnAPieceBoundaryThenALineEnd"}, {100, 100, 100, 100, 100, 100}, true, true},
        CutCase{{"CutOnTheBoundaryOfAPieceAfterALongOne"}, {350, 50, 1}, false, true},
        CutCase{{"CutInsideAPiece"}, {150, 300}, false, true},
        CutCase{{"WholeLineOfExactlyTheShownLength"}, {100, 100, 100, 100}, false, false},
        CutCase{{"WholeLineOfExactlyTheShownLengthThenALineEnd"}, {200, 200}, true, false}),
    CaseName<CutCase>);

}  // namespace
