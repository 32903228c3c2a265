/*
 * Checks how a single word is spelled so that a shell reads it back unchanged, and how a merge
 * request becomes a whole command line. One parameterized test walks a table that pairs each word
 * with its exact spelling: bare, in single quotes, or in bash's $'...' form. A second test
 * compares complete command lines, which also fixes the order of the options.
 */
#include <string>

#include <gtest/gtest.h>

#include "job/shell_command.h"
#include "tests/named_case.h"

namespace {

struct QuoteCase : plaitwork_test::NamedCase<QuoteCase> {
    std::string word;
    std::string quoted;
};

class ShellQuotedTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ShellQuotedTest, QuotesOnlyWhatAShellWouldChange)
{
    EXPECT_EQ(ShellQuoted(GetParam().word), GetParam().quoted);
}

// The expected texts carry C++ escapes on top of the shell's. The SingleQuote row stands for
// 'it'\''s': the quote closes, an escaped quote follows, and a new quote opens.
// HexDigitAfterAnEscape splits its literal because C++ would read \x01f as one escape, while bash
// stops after two hex digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ShellQuotedTest,
    ::testing::Values(
        QuoteCase{{"Plain"}, "--left-file=a/b-c_d.txt", "--left-file=a/b-c_d.txt"},
        QuoteCase{{"Empty"}, "", "''"}, QuoteCase{{"Space"}, "a b", "'a b'"},
        QuoteCase{{"SingleQuote"}, "it's", "'it'\\''s'"},
        QuoteCase{
            {"ShellCharacters"}, "$HOME `x` \"y\" *;&|<>()!~#", "'$HOME `x` \"y\" *;&|<>()!~#'"},
        QuoteCase{{"NonAscii"}, "café", "'café'"},
        // A control character, or bytes that are not UTF-8,
        // never stand raw: bash's $'...' spells them.
        QuoteCase{{"Newline"}, "a\nb", "$'a\\nb'"},
        QuoteCase{{"BracketedPasteEnd"},
                  "--right-header=x\x1b[201~\x15touch PWNED #\n",
                  "$'--right-header=x\\e[201~\\x15touch PWNED #\\n'"},
        QuoteCase{{"QuoteBackslashTabReturn"}, "it's \\\t\r", "$'it\\x27s \\\\\\t\\r'"},
        QuoteCase{{"DeleteAndUnitSeparator"}, "\x7f\x1f", "$'\\x7f\\x1f'"},
        QuoteCase{{"HexDigitAfterAnEscape"},
                  "\x01"
                  "f",
                  "$'\\x01f'"},
        QuoteCase{{"C1Control"},
                  "a\xc2\x9b"
                  "b",
                  "$'a\\xc2\\x9bb'"},
        QuoteCase{{"NotUtf8"}, "caf\xe9", "$'caf\\xe9'"},
        QuoteCase{{"CutShortAndOverlong"}, "\xe2\x82 \xc0\xaf", "$'\\xe2\\x82 \\xc0\\xaf'"},
        QuoteCase{{"NonAsciiBesideAControl"}, "é ✓\t\xc2\xa0", "$'é ✓\\t\xc2\xa0'"}),
    plaitwork_test::CaseName<QuoteCase>);

TEST(CommandLineForTest, GivesEveryValueThatDiffersFromTheDefaults)
{
    MergeRequest request;
    request.outputFileName = "out put.txt";
    request.left.fromFile = true;
    request.left.fileName = "-dash.txt";
    request.left.includeCount = 2;
    request.left.skipCount = -1;
    request.left.stripNewlines = true;
    // The left side reads a file, so its header must not show up in the command line.
    request.left.headerText = "ignored: the left side reads a file";
    request.right.headerText = "<li>";
    request.right.footerNewline = true;
    EXPECT_EQ(CommandLineFor(request),
              "plaitwork-cli --left-file=-dash.txt --left-include=2 --left-skip=-1 "
              "--left-strip-newlines '--right-header=<li>' --right-footer-newline "
              "'--output=out put.txt'");

    // The output option is given even when its value is empty.
    EXPECT_EQ(CommandLineFor(MergeRequest()), "plaitwork-cli --output=");
}

}  // namespace
