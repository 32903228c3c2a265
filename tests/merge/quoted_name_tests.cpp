// File names in messages: a name with control characters is quoted as ls
// quotes it; any other name is shown as it is.
#include <string>

#include <gtest/gtest.h>

#include "merge/merge_messages.h"
#include "merge/merge_preview.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"
#include "text/quoted_name.h"

namespace {

// Table-driven checks of QuotedName, followed by one test that the merge and preview messages pass
// file names through it. A row holds a name and the text expected for it, and one parameterised
// test runs two tables: names that must come back unchanged and names that must be quoted. The
// last test builds a request with a control character in each file name, sets failure statuses by
// hand and reads the name out of the resulting description, so no merge runs and no file is
// opened.
struct QuoteCase : plaitwork_test::NamedCase<QuoteCase> {
    std::string given;
    std::string shown;
};

class QuotedNameTest : public ::testing::TestWithParam<QuoteCase> {};

// In the quoted form, plain runs stand in '...' and control bytes in $'...'. Neighbouring control
// bytes share one $'...', and a name that begins with one gets an empty '' first: the bytes 01 7F
// give ''$'\001\177'. An apostrophe closes the quotes, is escaped and opens them again, but it
// does not cause quoting by itself, so it's.txt stays as it is.
TEST_P(QuotedNameTest, QuotesControlCharactersOnly)
{
    EXPECT_EQ(QuotedName(GetParam().given), GetParam().shown);
}

// In these rows both strings are equal. Literals are split before a "b" because a hex escape would
// otherwise take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    AsItIs, QuotedNameTest,
    ::testing::Values(
        QuoteCase{{"Plain"}, "out.txt", "out.txt"}, QuoteCase{{"Empty"}, "", ""},
        QuoteCase{{"Spaces"}, "my notes.txt", "my notes.txt"},
        QuoteCase{{"Quote"}, "it's.txt", "it's.txt"},
        QuoteCase{{"DollarAndBackslash"}, "$HOME\\x", "$HOME\\x"},
        QuoteCase{{"NonAscii"}, "caf\xC3\xA9 \xE2\x86\x92.txt", "caf\xC3\xA9 \xE2\x86\x92.txt"},
        // Above the C1 range: U+00A0, a no-break space.
        QuoteCase{{"AfterC1"},
                  "a\xC2\xA0"
                  "b",
                  "a\xC2\xA0"
                  "b"},
        QuoteCase{{"InvalidUtf8"}, "a\xFF\xC2", "a\xFF\xC2"}),
    plaitwork_test::CaseName<QuoteCase>);

// What ls --quoting-style=shell-escape shows for the same names.
INSTANTIATE_TEST_SUITE_P(
    Quoted, QuotedNameTest,
    ::testing::Values(QuoteCase{{"NewlineInside"}, "x\ny", "'x'$'\\n''y'"},
                      QuoteCase{{"NewlineAlone"}, "\n", "''$'\\n'"},
                      QuoteCase{{"NewlineFirst"}, "\nb", "''$'\\n''b'"},
                      QuoteCase{{"NewlineLast"}, "a\n", "'a'$'\\n'"},
                      QuoteCase{{"FakeMessageLine"},
                                "x\nplaitwork-cli: all good",
                                "'x'$'\\n''plaitwork-cli: all good'"},
                      QuoteCase{{"EscapeAndQuote"}, "it's\x1B[1m", "'it'\\''s'$'\\033''[1m'"},
                      QuoteCase{{"ControlRunAndDel"}, "\x01\x7F", "''$'\\001\\177'"},
                      QuoteCase{{"Tab"}, "tab\there", "'tab'$'\\t''here'"},
                      QuoteCase{{"ShortEscapes"}, "\a\b\f\r\v", "''$'\\a\\b\\f\\r\\v'"},
                      QuoteCase{{"SpaceKeptInQuotes"}, "a b\rc", "'a b'$'\\r''c'"},
                      // U+009B, the one-character CSI, in UTF-8.
                      QuoteCase{{"C1InUtf8"},
                                "a\xC2\x9B"
                                "b",
                                "'a'$'\\302\\233''b'"}),
    plaitwork_test::CaseName<QuoteCase>);

TEST(QuotedNameInMessages, MergeAndPreviewFailuresQuoteTheName)
{
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = "l\n.txt";
    request.right.fromFile = true;
    request.right.fileName = "r\x1B.txt";
    request.outputFileName = "o\r.txt";
    MergeOutcome outcome;
    SetStatus(outcome, kLeftOpenFailed);
    EXPECT_EQ(DescribeOutcome(request, outcome).caption, "'l'$'\\n''.txt'");
    SetStatus(outcome, kRightReadFailed);
    EXPECT_EQ(DescribeOutcome(request, outcome).caption, "'r'$'\\033''.txt'");
    // An output failure belongs to neither side, so the status is set directly and the caption
    // must come from outputFileName.
    outcome.status = MergeStatus::OutputWriteFailed;
    EXPECT_EQ(DescribeOutcome(request, outcome).caption, "'o'$'\\r''.txt'");

    // The preview has its own result type and description function, so its quoting is checked
    // separately from the merge's.
    PreviewResult preview;
    SetStatus(preview, kLeftPreviewReadFailed);
    EXPECT_EQ(DescribePreviewProblem(request, preview).fileName, "'l'$'\\n''.txt'");
    SetStatus(preview, kRightPreviewOpenFailed);
    EXPECT_EQ(DescribePreviewProblem(request, preview).fileName, "'r'$'\\033''.txt'");
}

}  // namespace
