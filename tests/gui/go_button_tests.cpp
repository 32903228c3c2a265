// "Go!": the six checks with their messages, the merge run from the dialog
// and the boxes that report its outcome.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// The expected texts are written out in full, so a change of wording in the dialog fails the
// tests. They are listed as output name, missing file side, then the left and right fields; the
// cases below confirm that the output name is reported before the missing file side, and the left
// name before the right.
const char kOutputName[] = "Enter a valid output file name to write to.";
const char kNoFileSide[] =
    "At least one side must read from a file.  Please select a file to use for left or right.";
const char kLeftName[] = "Enter a valid file name to merge from left.";
const char kLeftInclude[] = "Enter a nonzero number for number of include lines from left.";
const char kRightName[] = "Enter a valid file name to merge from right.";
const char kRightInclude[] = "Enter a nonzero number for number of include lines from right.";

// Texts compared as UTF-8, so a failure shows them readably.
std::string Text(const wxString& text)
{
    return text.utf8_string();
}

// This overload turns a literal into a std::string, so that EXPECT_EQ compares characters and not
// pointers. The literal must not be null.
std::string Text(const char* text)
{
    return text;
}

// GoogleTest builds a new fixture for each test, so no test inherits form contents or files from
// another. TearDown destroys the dialog before the members go, so the temporary files outlive it.
class GoButtonTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    void SetText(int id, const wxString& text)
    {
        wxTextCtrl* control = FindControl<wxTextCtrl>(m_dialog, id);
        // ASSERT_NE returns from this helper only, which is why the helper returns void; the test
        // that called it records the failure and carries on.
        ASSERT_NE(control, nullptr) << id;
        // ChangeValue sets the text without sending a text event, unlike SetValue, so no handler
        // of typed text runs.
        control->ChangeValue(text);
    }

    void Check(int id, bool value)
    {
        wxCheckBox* control = FindControl<wxCheckBox>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(value);
    }

    // The include count defaults to "1", which passes the nonzero check. Both skip fields are left
    // as they were, so a test that needs them sets them itself.
    void UseLeftFile(const wxString& name, const wxString& include = "1")
    {
        ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
        SetText(P::ID_LEFT_FILENAME_TEXT, name);
        SetText(P::ID_LEFT_INCLUDE_TEXT, include);
    }

    void UseRightFile(const wxString& name, const wxString& include = "1")
    {
        ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
        SetText(P::ID_RIGHT_FILENAME_TEXT, name);
        SetText(P::ID_RIGHT_INCLUDE_TEXT, include);
    }

    // Presses "Go!" and returns the one message box it showed.
    ShownDialog PressGo()
    {
        // The recorder has to exist before the click, or the box would not be recorded, and it is
        // read only once WaitForWork has returned.
        ModalDialogRecorder dialogs;
        EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
        EXPECT_TRUE(WaitForWork(m_dialog));
        const auto shown = dialogs.Shown(ShownDialog::Kind::Message);
        // This counts boxes of any kind, not just messages, so a second dialog of another sort
        // fails the test too. With no message box the function returns an empty ShownDialog, and
        // the caller's comparisons then fail without a crash.
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        return shown.empty() ? ShownDialog() : shown.front();
    }

    static void ExpectInformationBox(const ShownDialog& box)
    {
        EXPECT_TRUE(box.style & wxOK);
        EXPECT_TRUE(box.style & wxCENTRE);
        EXPECT_FALSE(box.style & (wxCANCEL | wxYES_NO));
        // The icon bits are cut out with the mask and compared as a whole, so a box that carries
        // another icon as well does not pass.
        EXPECT_EQ(box.style & wxICON_MASK, wxICON_INFORMATION);
    }

    Plaitwork* m_dialog = nullptr;
    TempDir m_files;
};

// Each case fills the form, presses "Go!" and expects one check's message
// with the caption "Message"; no output file may appear.  The cases call
// the fixture's helpers through a public view of it.
class GoCheckTest : public GoButtonTest {
public:
    using GoButtonTest::SetText;
    using GoButtonTest::UseLeftFile;
    using GoButtonTest::UseRightFile;
};

TEST_F(GoCheckTest, EachFailingCheckShowsItsMessageAndTouchesNoFile)
{
    const wxString input = m_files.WriteFile("in.txt", "a\nb\n");
    const wxString output = m_files.File("out.txt");
    using T = GoCheckTest;

    // A case's fill step takes the fixture as an argument and runs later, in the loop, so it acts
    // on the dialog made for that case. The output name is set separately, after the fill.
    struct Case {
        const char* name;
        std::function<void(T&)> fill;
        wxString outputName;
        const char* message;
    };
    // Where two checks would fail, the expected message shows which comes first: with an empty
    // output and no file side, it is the output name. Include counts are read as atoi reads them:
    // "", "abc" and " 0x5" all give 0, the last because leading space is skipped and reading stops
    // at the x.
    const Case cases[] = {
        {"empty output, no side reads a file", [](T&) {}, "", kOutputName},
        {"one-character output with a valid left file", [&](T& t) { t.UseLeftFile(input); }, "o",
         kOutputName},
        {"both sides header and footer", [](T&) {}, output, kNoFileSide},
        {"both file names empty: only the left is reported",
         [&](T& t) {
             t.UseLeftFile("");
             t.UseRightFile("");
         },
         output, kLeftName},
        {"one-character left name", [&](T& t) { t.UseLeftFile("x"); }, output, kLeftName},
        {"left include 0", [&](T& t) { t.UseLeftFile(input, "0"); }, output, kLeftInclude},
        {"left include empty", [&](T& t) { t.UseLeftFile(input, ""); }, output, kLeftInclude},
        {"left include letters", [&](T& t) { t.UseLeftFile(input, "abc"); }, output, kLeftInclude},
        {"right name empty, left in header mode", [&](T& t) { t.UseRightFile(""); }, output,
         kRightName},
        {"right include 0 after a good left side",
         [&](T& t) {
             t.UseLeftFile(input);
             t.UseRightFile(input, " 0x5");
         },
         output, kRightInclude},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start each case from the dialog's first state.
        ASSERT_TRUE(DestroyAndWait(m_dialog));
        // The new dialog goes into m_dialog because the helpers and TearDown use that member;
        // TearDown destroys the one made for the last case.
        m_dialog = CreateMainDialog();
        c.fill(*this);
        SetText(P::ID_OUTPUT_FILE_TEXT, c.outputName);

        const ShownDialog box = PressGo();
        EXPECT_EQ(Text(box.message), Text(c.message));
        EXPECT_EQ(Text(box.caption), Text("Plaitwork"));
        ExpectInformationBox(box);
        EXPECT_FALSE(wxFileExists(output));
        // The one-character name "o" is relative, so a file made from it would appear in the
        // working directory and not in the temporary one.
        EXPECT_FALSE(wxFileExists("o"));
    }
}

TEST_F(GoButtonTest, FailedCheckLeavesAnExistingOutputAlone)
{
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    // Only the include count is wrong here. Opening the output for writing before the checks were
    // done would already have emptied it.
    UseLeftFile(m_files.WriteFile("in.txt", "a\n"), "0");
    SetText(P::ID_OUTPUT_FILE_TEXT, output);
    EXPECT_EQ(Text(PressGo().message), Text(kLeftInclude));
    EXPECT_EQ(ReadFile(output), "keep me\n");
}

TEST_F(GoButtonTest, MergesAFileIntoHeaderAndFooterAndReportsTheCount)
{
    const wxString output = m_files.File("out.txt");
    UseLeftFile(m_files.WriteFile("in.txt", "x\ny\nz\n"));
    SetText(P::ID_RIGHT_HEADER_TEXT, "<");
    Check(P::ID_RIGHT_HEADER_NEWLINE_CHECK, true);
    SetText(P::ID_RIGHT_FOOTER_TEXT, ">");
    Check(P::ID_RIGHT_FOOTER_NEWLINE_CHECK, true);
    SetText(P::ID_OUTPUT_FILE_TEXT, output);

    const ShownDialog box = PressGo();
    // Each of the three input lines gives three output lines, header, line and footer, since both
    // newline boxes are checked: 3 x 3 = 9.
    EXPECT_EQ(Text(box.message), Text("Files merged successsfully.  9 total lines written."));
    EXPECT_EQ(Text(box.caption), Text("Plaitwork"));
    ExpectInformationBox(box);
    EXPECT_EQ(ReadFile(output), "<\nx\n>\n<\ny\n>\n<\nz\n>\n");
}

TEST_F(GoButtonTest, TwoFilesUseEveryFileFieldOfBothSides)
{
    const wxString output = m_files.File("out.txt");
    // Left: skip one header line, then blocks of 2 lines with 1 skipped.
    UseLeftFile(m_files.WriteFile("left.txt", "head\nl1\nl2\nl3\nl4\nl5\n"), "2");
    SetText(P::ID_LEFT_HEADER_SKIP_TEXT, "1");
    SetText(P::ID_LEFT_SKIP_TEXT, "1");
    // Right: counts parsed as atoi does ("1.9" is 1), lines glued to the next.
    UseRightFile(m_files.WriteFile("right.txt", "r1\nr2\nr3\n"), "1.9");
    Check(P::ID_RIGHT_STRIP_NEWLINES_CHECK, true);
    SetText(P::ID_OUTPUT_FILE_TEXT, output);
    // Text in the header/footer controls of file sides is not used.
    SetText(P::ID_LEFT_HEADER_TEXT, "unused");

    // The left file ends in the second cycle; the right still holds r3.
    const ShownDialog box = PressGo();
    EXPECT_EQ(Text(box.message),
              Text("Files merged successsfully.  4 total lines written.  The right file has lines "
                   "left that were not merged: a merge of two files stops at the end of the "
                   "shorter one.  Pad The Shorter File (--pad-shorter) keeps them."));
    // The first cycle writes l1, l2 and r1, then l3 is skipped; the second writes l4, l5 and r2.
    // Stripping removes the line ends of r1 and r2, so l4 follows r1 directly, and the reported 4
    // matches the line ends in this text.
    EXPECT_EQ(ReadFile(output), "l1\nl2\nr1l4\nl5\nr2");
}

TEST_F(GoButtonTest, CountsAreParsedLikeAtoi)
{
    struct Case {
        const char* include;
        const char* expected;
    };
    // "12abc" copies 12 lines a block, "4.7" four, "-2" none (one cycle of
    // header and footer only, then the merge stops).  The file's five
    // lines cut the block of 12 short, and the second block of 4.
    const Case cases[] = {
        {"12abc", "[\na\nb\nc\nd\ne\n]"},
        {"4.7", "[\na\nb\nc\nd\n][\ne\n]"},
        {"-2", "[\n]"},
    };
    const wxString input = m_files.WriteFile("in.txt", "a\nb\nc\nd\ne");
    const wxString output = m_files.File("out.txt");
    // The cases share one dialog and one output file, so each merge must replace the previous
    // result and not add to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include);
        UseLeftFile(input, c.include);
        SetText(P::ID_RIGHT_HEADER_TEXT, "[");
        Check(P::ID_RIGHT_HEADER_NEWLINE_CHECK, true);
        SetText(P::ID_RIGHT_FOOTER_TEXT, "]");
        SetText(P::ID_OUTPUT_FILE_TEXT, output);
        const ShownDialog box = PressGo();
        EXPECT_TRUE(box.message.StartsWith("Files merged successsfully.")) << box.message;
        EXPECT_EQ(ReadFile(output), c.expected);
    }
}

TEST_F(GoButtonTest, FailuresShowTheFileNameAsCaptionAndKeepTheOutput)
{
    const wxString input = m_files.WriteFile("in.txt", "a\n");
    const wxString existing = m_files.WriteFile("out.txt", "keep me\n");
    const wxString missing = m_files.File("missing.txt");
    // A link to itself: a file the system refuses to open for a reason of its own.
    const wxString loop = m_files.File("loop.txt");
    // Following this link leads back to itself without end, so opening it fails with ELOOP and not
    // with ENOENT.
    ASSERT_EQ(::symlink(loop.fn_str(), loop.fn_str()), 0);
    // A name longer than any title bar shows: the box's text holds it whole.
    const wxString deep = m_files.Path() + "/" + wxString('d', 120);
    ASSERT_TRUE(wxMkdir(deep));
    // The long directory exists and only the file in it is missing, so the reason is ENOENT. Each
    // part stays well below the usual limit of 255 bytes for a name, which would give a different
    // error.
    const wxString deepMissing = deep + "/" + wxString('n', 120) + ".txt";

    struct Case {
        const char* name;
        wxString left, right, output;
        const char* message;
        int reason;  // the system's, said after an open failure's sentence; 0 for none
        wxString caption;
    };
    // Linux lets a directory be opened for reading and reports EISDIR only on the read, yet the
    // dialog must call it an open failure. Using one file for both sides is allowed, as the
    // missing output directory case does. The "/./in.txt" case names the left input by another
    // spelling, which a plain comparison of names would miss; the caption keeps that spelling.
    const Case cases[] = {
        {"left missing", missing, input, existing, "Couldn't open the left file.", ENOENT, missing},
        {"right missing", input, missing, existing, "Couldn't open the right file.", ENOENT,
         missing},
        {"left is a directory", m_files.Path(), input, existing, "Couldn't open the left file.",
         EISDIR, m_files.Path()},
        {"right is a link to itself", input, loop, existing, "Couldn't open the right file.", ELOOP,
         loop},
        {"left with a long name", deepMissing, input, existing, "Couldn't open the left file.",
         ENOENT, deepMissing},
        {"output in a missing directory", input, input, m_files.File("no/such/out.txt"),
         "Couldn't open the output file.", ENOENT, m_files.File("no/such/out.txt")},
        {"output is the right input", input, existing, existing,
         "The output file is one of the input files.  Choose another output file.", 0, existing},
        {"output names the left input another way", input, existing, m_files.Path() + "/./in.txt",
         "The output file is one of the input files.  Choose another output file.", 0,
         m_files.Path() + "/./in.txt"},
    };
    // One dialog serves these cases because each sets both file names, both include counts and the
    // output again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLeftFile(c.left);
        UseRightFile(c.right);
        SetText(P::ID_OUTPUT_FILE_TEXT, c.output);
        const ShownDialog box = PressGo();
        std::string message = c.message;
        // The system's wording is taken from strerror, not written out, so the test follows the
        // platform's text. For ENOENT the message is the sentence, two spaces, the reason and a
        // full stop, then "File: " and the path on a new line.
        if (c.reason != 0)
            message += std::string("  ") + std::strerror(c.reason) + ".\nFile: " + Text(c.caption);
        EXPECT_EQ(Text(box.message), message);
        EXPECT_EQ(Text(box.caption), Text(c.caption));
        ExpectInformationBox(box);
        // Both files are read back after each case, since some cases name one of them as the
        // output and opening it for writing would empty it.
        EXPECT_EQ(ReadFile(existing), "keep me\n");
        EXPECT_EQ(ReadFile(input), "a\n");
    }
}

TEST_F(GoButtonTest, AWriteFailureIsReportedNotTheSuccess)
{
    // On Linux /dev/full opens normally but fails writes with "no space left", so this reaches the
    // write failure and not the open failure. Where the device is absent the test is skipped, and
    // TearDown still runs.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    UseLeftFile(m_files.WriteFile("in.txt", "a\nb\n"));
    SetText(P::ID_OUTPUT_FILE_TEXT, "/dev/full");
    const ShownDialog box = PressGo();
    EXPECT_EQ(Text(box.message),
              Text("Couldn't write the output file.  The output file is incomplete."));
    EXPECT_EQ(Text(box.caption), Text("/dev/full"));
}

TEST_F(GoButtonTest, PressingGoChangesNoControl)
{
    // The count of 0 makes the check fail, so this covers the form after a refusal, not after a
    // merge.
    UseLeftFile(m_files.WriteFile("in.txt", "a\n"), "0");
    SetText(P::ID_OUTPUT_FILE_TEXT, m_files.File("out.txt"));
    PressGo();
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_INCLUDE_TEXT)->GetValue(), "0");
    // File mode on the left has its file name enabled and its header disabled; both states must
    // still hold after the press.
    EXPECT_TRUE(FindControl<wxWindow>(m_dialog, P::ID_LEFT_FILENAME_TEXT)->IsEnabled());
    EXPECT_FALSE(FindControl<wxWindow>(m_dialog, P::ID_LEFT_HEADER_TEXT)->IsEnabled());
}

}  // namespace
