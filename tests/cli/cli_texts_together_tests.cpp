// The texts around the lines together, through plaitwork-cli: a separator,
// a text between rounds, the output's header and footer and CR LF with
// blocks, skips, header skips, Strip Newlines, padding, a file without a
// final line end and an empty file; the round numbers in each text that
// takes them, and the same texts without numbering, braces and all; and
// jobs saved before these settings existed, which must write what they
// wrote then.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::ChildResult;

std::string Report(long long lineEnds, std::optional<MergeSide> linesLeft = std::nullopt)
{
    const std::string note = LinesLeftNote(linesLeft);
    return "Files merged successsfully.  " + std::to_string(lineEnds) + " total lines written."
           + (note.empty() ? "" : "  " + note) + "\n";
}

struct TextsCase : plaitwork_test::NamedCase<TextsCase> {
    std::string left;   // left.txt
    std::string right;  // right.txt
    std::vector<std::string> args;
    std::string expected;  // out.txt
    long long lineEnds;
    std::optional<MergeSide> linesLeft = std::nullopt;
};

class CliTextsTogether : public plaitwork_test::CliTestDir,
                         public ::testing::WithParamInterface<TextsCase> {};

TEST_P(CliTextsTogether, WritesExactlyTheBytes)
{
    const TextsCase& c = GetParam();
    WriteFile("left.txt", c.left);
    WriteFile("right.txt", c.right);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "out.txt"});
    const ChildResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, Report(c.lineEnds, c.linesLeft));
    EXPECT_EQ(ReadFile("out.txt"), c.expected);
}

// Blocks of two left lines (stripped, one skipped after each, a header
// line skipped first, the last line without its line end) beside one
// right line (its header line skipped).
const std::string kBlockLeft = "h1\nl1\nl2\nx\nl3\nl4\ny\nl5";
const std::string kBlockRight = "R0\nr1\nr2\nr3\nr4\n";
const std::vector<std::string> kBlocksWithEveryText = {"--left-file",
                                                       "left.txt",
                                                       "--left-header-skip=1",
                                                       "--left-include=2",
                                                       "--left-skip=1",
                                                       "--left-strip-newlines",
                                                       "--right-file",
                                                       "right.txt",
                                                       "--right-header-skip=1",
                                                       "--separator= | ",
                                                       "--between-rounds=~\n",
                                                       "--output-header=BEGIN",
                                                       "--output-header-newline",
                                                       "--output-footer=END",
                                                       "--output-footer-newline",
                                                       "--line-ends=crlf"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// "{n}" in a side's header and footer, between rounds and in the output's
// texts, with braces that are no mark beside it.
const std::vector<std::string> kBracesInEveryText = {"--left-file",
                                                     "left.txt",
                                                     "--left-strip-newlines",
                                                     "--right-header",
                                                     "{n}: ",
                                                     "--right-footer",
                                                     " ({n}{n} {N} {n)",
                                                     "--right-footer-newline",
                                                     "--between-rounds",
                                                     "-- {n} --\n",
                                                     "--output-header",
                                                     "{n}",
                                                     "--output-header-newline",
                                                     "--output-footer",
                                                     "{n}"};

INSTANTIATE_TEST_SUITE_P(
    Table, CliTextsTogether,
    ::testing::Values(
        // The fourth round would need a left line: it is not begun, and the
        // third's left block is cut short, its separator still written.
        TextsCase{{"BlocksSkipsAndEveryTextStopExactly"},
                  kBlockLeft,
                  kBlockRight,
                  kBlocksWithEveryText,
                  "BEGIN\r\nl1l2 | r1\r\n~\r\nl3l4 | r2\r\n~\r\nl5 | r3\r\nEND\r\n",
                  5,
                  MergeSide::Right},
        // Padded, each missing left line is the pad text, without a line
        // end as the side strips them, and the fourth round runs.
        TextsCase{
            {"BlocksSkipsAndEveryTextPadded"},
            kBlockLeft,
            kBlockRight,
            With(kBlocksWithEveryText, {"--pad-shorter", "--pad-with=-"}),
            "BEGIN\r\nl1l2 | r1\r\n~\r\nl3l4 | r2\r\n~\r\nl5- | r3\r\n~\r\n-- | r4\r\nEND\r\n",
            6},
        // One file between a side's header and footer: the text between
        // rounds comes after a footer and before the next header only.
        TextsCase{{"OneFileBetweenHeaderAndFooter"},
                  "h\na\nb\nx\nc\n",
                  "",
                  {"--left-file", "left.txt", "--left-header-skip", "1", "--left-include", "2",
                   "--left-skip", "1", "--right-header", "<r>", "--right-footer", "</r>",
                   "--right-footer-newline", "--between-rounds", ";\n", "--output-header", "#top",
                   "--output-footer", "#end"},
                  "#top<r>a\nb\n</r>\n;\n<r>c\n</r>\n#end",
                  5},
        // An empty file: no round, but the output's header and footer.
        TextsCase{{"EmptyLeftFileGivesOnlyTheOutputsTexts"},
                  "",
                  "r1\n",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--separator", "|",
                   "--between-rounds", "~", "--output-header", "top", "--output-header-newline",
                   "--output-footer", "bottom", "--output-footer-newline", "--line-ends", "crlf"},
                  "top\r\nbottom\r\n",
                  2,
                  MergeSide::Right},
        TextsCase{{"EmptyLeftFilePadded"},
                  "",
                  "r1\n",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--separator", "|",
                   "--between-rounds", "~", "--output-header", "top", "--output-header-newline",
                   "--output-footer", "bottom", "--output-footer-newline", "--line-ends", "crlf",
                   "--pad-shorter"},
                  "top\r\n\r\n|r1\r\nbottom\r\n",
                  4},
        TextsCase{{"FilesWithoutFinalLineEnds"},
                  "a\nb",
                  "1\n2",
                  {"--left-file", "left.txt", "--right-file", "right.txt", "--separator", "=",
                   "--line-ends", "crlf"},
                  "a\r\n=1\r\nb\r\n=2\r\n",
                  4},
        // The round's number in a side's header and footer and in the text
        // between rounds (the next round's), not in the output's texts.
        TextsCase{{"NumbersInTheSidesTextsAndBetweenRounds"},
                  "a\nb\n",
                  "",
                  With(kBracesInEveryText, {"--number-from", "7"}),
                  "{n}\n7: a (77 {N} {n)\n-- 8 --\n8: b (88 {N} {n)\n{n}",
                  3},
        TextsCase{{"WithoutNumberingBracesStayAsTheyAre"},
                  "a\nb\n",
                  "",
                  kBracesInEveryText,
                  "{n}\n{n}: a ({n}{n} {N} {n)\n-- {n} --\n{n}: b ({n}{n} {N} {n)\n{n}",
                  3},
        // In the separator, counting from below zero; never in the pad text.
        TextsCase{{"NumbersInTheSeparatorFromMinusOne"},
                  "a\nb\n",
                  "x\ny\nz\n",
                  {"--left-file", "left.txt", "--left-strip-newlines", "--right-file", "right.txt",
                   "--separator", "#{n}=", "--between-rounds", "<{n}>", "--pad-shorter",
                   "--pad-with", "{n}", "--number-from=-1"},
                  "a#-1=x\n<0>b#0=y\n<1>{n}#1=z\n",
                  3}),
    plaitwork_test::CaseName<TextsCase>);

// Jobs as the program wrote them before the texts around the lines
// existed, each saved and run by a Release build of main from before them
// (ddce29a: `--save-job` from the options in the comment, then `--job`);
// the job and the bytes that build wrote are kept here as it wrote them.  Braces in a header and
// footer stay as they are; two files of different lengths with padding go on to the end of the
// longer one.
struct OldJobCase : plaitwork_test::NamedCase<OldJobCase> {
    std::string job;
    std::string left, right;
    std::string expected;
    long long lineEnds;
};

class CliOldJob : public plaitwork_test::CliTestDir,
                  public ::testing::WithParamInterface<OldJobCase> {};

TEST_P(CliOldJob, WritesWhatItWroteBefore)
{
    const OldJobCase& c = GetParam();
    WriteFile("old.plaitwork", c.job);
    WriteFile("left.txt", c.left);
    WriteFile("right.txt", c.right);
    const ChildResult result = Run({"--job", "old.plaitwork"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, Report(c.lineEnds));
    EXPECT_EQ(ReadFile("out.txt"), c.expected);
}

const char* const kJobStart =
    "# A Plaitwork job: one merge, for the Plaitwork dialog (Open Job) or plaitwork-cli --job.\n"
    "format = 1\n"
    "output = \"out.txt\"\n";

INSTANTIATE_TEST_SUITE_P(
    Table, CliOldJob,
    ::testing::Values(
        // --left-file left.txt --left-skip 1 --right-header '{n}. {'
        // --right-footer '} {{n}}' --right-footer-newline
        OldJobCase{{"BracesInHeaderAndFooter"},
                   std::string(kJobStart)
                       + "\n[left]\nfile = \"left.txt\"\nheader-skip = 0\ninclude = 1\nskip = 1\n"
                         "strip-newlines = false\n\n[right]\nfooter = \"} {{n}}\"\n"
                         "footer-newline = true\nheader = \"{n}. {\"\nheader-newline = false\n",
                   "apple\nbanana\n{n}\ncherry\n",
                   "",
                   "{n}. {apple\n} {{n}}\n{n}. {{n}\n} {{n}}\n",
                   4},
        // --left-file left.txt --right-file right.txt --left-include 2
        // --pad-shorter
        OldJobCase{{"TwoFilesOfDifferentLengthsPadded"},
                   std::string(kJobStart)
                       + "pad-shorter = true\n\n[left]\nfile = \"left.txt\"\nheader-skip = 0\n"
                         "include = 2\nskip = 0\nstrip-newlines = false\n\n[right]\n"
                         "file = \"right.txt\"\nheader-skip = 0\ninclude = 1\nskip = 0\n"
                         "strip-newlines = false\n",
                   "l1\nl2\n",
                   "r1\nr2\nr3\nr4\nr5\n",
                   "l1\nl2\nr1\n\n\nr2\n\n\nr3\n\n\nr4\n\n\nr5\n",
                   15}),
    plaitwork_test::CaseName<OldJobCase>);

}  // namespace
