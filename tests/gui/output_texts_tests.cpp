// The dialog's texts around the lines: the output's header, footer, text
// between rounds and first number, the two files' Pad With and Separator
// with its common separators, and each side's quoting.  When each can be
// used, what a screen reader and a tooltip say of it, what the form reads
// of it, and Go! with them filled in as a user fills them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "dialog/accessible_text.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/merge_progress_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

class TextsAroundTheLinesTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    // Types the text into the field, in place of what it held; fails when
    // the field cannot be typed into.
    ::testing::AssertionResult Type(int id, const wxString& text)
    {
        wxTextCtrl* field = FindControl<wxTextCtrl>(m_dialog, id);
        if (!field)
            return ::testing::AssertionFailure() << "no field " << id;
        PumpEvents();
        if (!field->IsEnabled())
            return ::testing::AssertionFailure() << "field " << id << " is greyed";
        field->SetValue(text);
        return ::testing::AssertionSuccess();
    }

    void Modes(bool leftFile, bool rightFile)
    {
        ASSERT_TRUE(SelectRadio(m_dialog,
                                leftFile ? P::ID_LEFT_FILE_RADIO : P::ID_LEFT_HEADER_FOOTER_RADIO));
        ASSERT_TRUE(SelectRadio(
            m_dialog, rightFile ? P::ID_RIGHT_FILE_RADIO : P::ID_RIGHT_HEADER_FOOTER_RADIO));
        PumpEvents();
    }

    bool Enabled(int id)
    {
        PumpEvents();
        wxWindow* window = m_dialog->FindWindow(id);
        return window != nullptr && window->IsEnabled();
    }

    // Presses Go! and waits for its end; the one box it showed.
    std::string PressGo()
    {
        ModalDialogRecorder boxes;
        EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
        EXPECT_TRUE(WaitForWork(m_dialog));
        PumpEvents();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        return boxes.Shown().empty() ? std::string() : boxes.Shown()[0].message.utf8_string();
    }

    Plaitwork* m_dialog = nullptr;
    TempDir m_files;
};

const int kOutputTexts[] = {P::ID_OUTPUT_HEADER_TEXT,  P::ID_OUTPUT_HEADER_NEWLINE_CHECK,
                            P::ID_OUTPUT_FOOTER_TEXT,  P::ID_OUTPUT_FOOTER_NEWLINE_CHECK,
                            P::ID_BETWEEN_ROUNDS_TEXT, P::ID_NUMBER_FROM_TEXT};

// What a screen reader is told of each new control, which has no label of
// its own that reaches it, and its tooltip, which is its description.
TEST_F(TextsAroundTheLinesTest, EachIsNamedForAScreenReaderAndSaysWhatItDoes)
{
    const struct {
        int id;
        const char* name;
    } controls[] = {
        {P::ID_OUTPUT_HEADER_TEXT, "Output header"},
        {P::ID_OUTPUT_HEADER_NEWLINE_CHECK, "Newline after the output header"},
        {P::ID_OUTPUT_FOOTER_TEXT, "Output footer"},
        {P::ID_OUTPUT_FOOTER_NEWLINE_CHECK, "Newline after the output footer"},
        {P::ID_BETWEEN_ROUNDS_TEXT, "Text between rounds"},
        {P::ID_NUMBER_FROM_TEXT, "Number the rounds from"},
        {P::ID_PAD_WITH_TEXT, "Pad with"},
        {P::ID_SEPARATOR_TEXT, "Separator"},
        {P::ID_SEPARATOR_CHOICE, "Common separators"},
        {P::ID_LEFT_QUOTE_CHOICE, "Quoting of the left file's lines"},
        {P::ID_RIGHT_QUOTE_CHOICE, "Quoting of the right file's lines"},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        wxWindow* window = m_dialog->FindWindow(control.id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(AccessibleName(window).utf8_string(), control.name);
        EXPECT_FALSE(window->GetToolTipText().empty());
        EXPECT_EQ(AccessibleDescription(window), window->GetToolTipText());
    }
}

// The output's texts always apply; Separator and its common separators
// with two files, as Pad The Shorter File; Pad With only while that is
// ticked; a side's quoting while the side reads its file.
TEST_F(TextsAroundTheLinesTest, EachIsEnabledExactlyWhenItApplies)
{
    const struct {
        bool leftFile, rightFile, pad;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                 {true, true, false},   {true, true, true},   {true, false, true},
                 {true, true, true},    {false, true, true}};
    wxCheckBox* pad = FindControl<wxCheckBox>(m_dialog, P::ID_PAD_SHORTER_CHECK);
    ASSERT_NE(pad, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "left file " << c.leftFile << ", right file "
                                          << c.rightFile << ", padding " << c.pad);
        // Padding is ticked by the user while it can be; a case that wants
        // it with one file ticked it before leaving two files.
        Modes(true, true);
        if (pad->GetValue() != c.pad) {
            ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_PAD_SHORTER_CHECK));
        }
        Modes(c.leftFile, c.rightFile);
        const bool both = c.leftFile && c.rightFile;
        EXPECT_EQ(Enabled(P::ID_SEPARATOR_TEXT), both);
        EXPECT_EQ(Enabled(P::ID_SEPARATOR_CHOICE), both);
        EXPECT_EQ(Enabled(P::ID_PAD_WITH_TEXT), both && c.pad);
        EXPECT_EQ(Enabled(P::ID_LEFT_QUOTE_CHOICE), c.leftFile);
        EXPECT_EQ(Enabled(P::ID_RIGHT_QUOTE_CHOICE), c.rightFile);
        for (int id : kOutputTexts)
            EXPECT_TRUE(Enabled(id)) << "id " << id;
    }
}

// While Go! merges, none of them can be changed; afterwards each is as it
// was.
TEST_F(TextsAroundTheLinesTest, NoneCanBeChangedWhileAMergeRuns)
{
    const wxString fifo = m_files.File("slow");
    SlowFifoWriter writer(fifo);
    ASSERT_TRUE(writer.Made());
    Modes(true, true);
    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_PAD_SHORTER_CHECK));
    FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_FILENAME_TEXT)->ChangeValue(fifo);
    FindControl<wxTextCtrl>(m_dialog, P::ID_RIGHT_FILENAME_TEXT)
        ->ChangeValue(m_files.WriteFile("right.txt", "r\n"));
    FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT)->ChangeValue(m_files.File("out"));
    std::vector<int> all(std::begin(kOutputTexts), std::end(kOutputTexts));
    all.insert(all.end(), {P::ID_SEPARATOR_TEXT, P::ID_SEPARATOR_CHOICE, P::ID_PAD_WITH_TEXT,
                           P::ID_LEFT_QUOTE_CHOICE, P::ID_RIGHT_QUOTE_CHOICE});
    for (int id : all)
        ASSERT_TRUE(Enabled(id)) << "id " << id << " before the merge";

    ModalDialogRecorder boxes;
    ASSERT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    ASSERT_TRUE(m_dialog->IsWorking());
    for (int id : all)
        EXPECT_FALSE(Enabled(id)) << "id " << id << " while the merge runs";
    ASSERT_TRUE(m_dialog->IsWorking()) << "the merge ended before the controls were seen";
    writer.Finish();
    ASSERT_TRUE(WaitForWork(m_dialog));
    for (int id : all)
        EXPECT_TRUE(Enabled(id)) << "id " << id << " after the merge";
}

// A text kept in the greyed Pad With is no part of the merge: Go! runs
// without it, and the copied command line and a saved job leave it out.
// Ticked, the same text is read.
TEST_F(TextsAroundTheLinesTest, PadWithIsReadOnlyWhileTheShorterFileIsPadded)
{
    Modes(true, true);
    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_PAD_SHORTER_CHECK));
    ASSERT_TRUE(Type(P::ID_PAD_WITH_TEXT, "NULL"));
    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_PAD_SHORTER_CHECK));
    ASSERT_FALSE(Enabled(P::ID_PAD_WITH_TEXT));
    EXPECT_EQ(FindControl<wxTextCtrl>(m_dialog, P::ID_PAD_WITH_TEXT)->GetValue(), "NULL")
        << "the greyed field keeps what it held";

    FindControl<wxTextCtrl>(m_dialog, P::ID_LEFT_FILENAME_TEXT)
        ->ChangeValue(m_files.WriteFile("left.txt", "a1\na2\n"));
    FindControl<wxTextCtrl>(m_dialog, P::ID_RIGHT_FILENAME_TEXT)
        ->ChangeValue(m_files.WriteFile("right.txt", "b1\n"));
    const wxString output = m_files.File("out.txt");
    FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT)->ChangeValue(output);
    EXPECT_EQ(m_dialog->FormRequest().padWith, "");
    EXPECT_EQ(m_dialog->CommandLine().find("--pad-with"), std::string::npos)
        << m_dialog->CommandLine();
    EXPECT_EQ(PressGo().rfind("Files merged successsfully.", 0), 0u);
    EXPECT_FALSE(ReadFile(output).empty());

    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_PAD_SHORTER_CHECK));
    EXPECT_TRUE(Enabled(P::ID_PAD_WITH_TEXT));
    EXPECT_EQ(m_dialog->FormRequest().padWith, "NULL");
    EXPECT_NE(m_dialog->CommandLine().find("--pad-with=NULL"), std::string::npos)
        << m_dialog->CommandLine();
}

// The choice beside Separator puts its separator into the field, byte for
// byte, and names what the field holds, whoever put it there.
TEST_F(TextsAroundTheLinesTest, TheCommonSeparatorsPutTheirTextIntoTheField)
{
    Modes(true, true);
    wxTextCtrl* field = FindControl<wxTextCtrl>(m_dialog, P::ID_SEPARATOR_TEXT);
    wxChoice* choice = FindControl<wxChoice>(m_dialog, P::ID_SEPARATOR_CHOICE);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(choice, nullptr);
    const struct {
        const char* item;
        const char* text;
    } items[] = {{"Tab", "\t"},
                 {"Comma (,)", ","},
                 {"Semicolon (;)", ";"},
                 {"Space", " "},
                 {"Comma And Space (, )", ", "},
                 {"Vertical Bar (|)", "|"},
                 {"No Separator", ""}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        ASSERT_TRUE(Type(P::ID_SEPARATOR_TEXT, "x{n}"));
        EXPECT_EQ(choice->GetStringSelection(), "Other (As Typed)");
        ASSERT_TRUE(ChooseItem(m_dialog, P::ID_SEPARATOR_CHOICE, item.item));
        EXPECT_EQ(field->GetValue().utf8_string(), item.text);
        EXPECT_EQ(m_dialog->FormRequest().separator, item.text);
        // Typed or filled from a job, the same text is named the same.
        ASSERT_TRUE(Type(P::ID_SEPARATOR_TEXT, "x"));
        MergeRequest job = m_dialog->FormRequest();
        job.separator = item.text;
        m_dialog->FillForm(job);
        EXPECT_EQ(choice->GetStringSelection(), item.item);
    }
    // "Other" leaves a typed text alone.
    ASSERT_TRUE(Type(P::ID_SEPARATOR_TEXT, "\t|\t"));
    ASSERT_TRUE(ChooseItem(m_dialog, P::ID_SEPARATOR_CHOICE, "Other (As Typed)"));
    EXPECT_EQ(field->GetValue(), "\t|\t");

    // A Tab is a real one in the request and the copied command line.
    ASSERT_TRUE(ChooseItem(m_dialog, P::ID_SEPARATOR_CHOICE, "Tab"));
    EXPECT_NE(m_dialog->CommandLine().find("$'--separator=\\t'"), std::string::npos)
        << m_dialog->CommandLine();
}

// One Go! with the controls filled as a user fills them: a list of names
// becomes one SQL statement.
TEST_F(TextsAroundTheLinesTest, OneGoWritesAnSqlStatementFromAListOfNames)
{
    const wxString output = m_files.File("insert.sql");
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_FILE_RADIO));
    PumpEvents();
    ASSERT_TRUE(Type(P::ID_LEFT_FILENAME_TEXT, m_files.WriteFile("names.txt", "ann\nO'Brien\n")));
    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_LEFT_STRIP_NEWLINES_CHECK));
    ASSERT_TRUE(ChooseItem(m_dialog, P::ID_LEFT_QUOTE_CHOICE, "SQL Text ('...')"));
    ASSERT_TRUE(Type(P::ID_RIGHT_HEADER_TEXT, "("));
    ASSERT_TRUE(Type(P::ID_RIGHT_FOOTER_TEXT, ")"));
    ASSERT_TRUE(Type(P::ID_BETWEEN_ROUNDS_TEXT, ", "));
    ASSERT_TRUE(Type(P::ID_OUTPUT_HEADER_TEXT, "INSERT INTO t (name) VALUES "));
    ASSERT_TRUE(Type(P::ID_OUTPUT_FOOTER_TEXT, ";"));
    ASSERT_TRUE(ClickCheckBox(m_dialog, P::ID_OUTPUT_FOOTER_NEWLINE_CHECK));
    ASSERT_TRUE(Type(P::ID_OUTPUT_FILE_TEXT, output));

    EXPECT_EQ(PressGo(), "Files merged successsfully.  1 total lines written.");
    EXPECT_EQ(ReadFile(output), "INSERT INTO t (name) VALUES ('ann'), ('O''Brien');\n");
}

}  // namespace
