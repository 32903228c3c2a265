// plaitwork-cli with UTF-16 and UTF-32 inputs, from a file and through a
// pipe on standard input: the same output and report as the same text in
// UTF-8, and a sequence that does not decode named with its offset, the
// old output kept.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/child_process.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/merge/encoded_text.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;
using plaitwork_test::NamedCase;
using plaitwork_test::Utf8;
using plaitwork_test::WithMark;

// In a case's arguments, IN stands for the decoded input and OUT for the output.
std::vector<std::string> Replaced(std::vector<std::string> args, const std::string& in,
                                  const std::string& out)
{
    // Swaps whole arguments that equal IN or OUT; text that merely contains these letters stays as
    // it is.
    for (std::string& arg : args) {
        if (arg == "IN")
            arg = in;
        else if (arg == "OUT")
            arg = out;
    }
    return args;
}

// One merge run: the text and its encoding, how it reaches the program, and the arguments with IN
// and OUT still in place.
struct DecodedCase : NamedCase<DecodedCase> {
    InputEncoding encoding;
    std::u32string text;
    bool throughAPipe;  // the input is standard input, a pipe
    std::vector<std::string> args;
};

class CliDecodedInput : public plaitwork_test::CliTestDir,
                        public ::testing::WithParamInterface<DecodedCase> {};

// The UTF-8 run sets the expectation: the same arguments are run on the text in UTF-8 and then on
// its encoded form, and the two outputs and reports are compared. No merged text has to be spelled
// out here.
TEST_P(CliDecodedInput, MergesAsTheSameTextInUtf8)
{
    const DecodedCase& c = GetParam();
    // The bytes C3 A9 are é in UTF-8, so the plain side also holds a character beyond ASCII; the
    // file has six lines.
    WriteFile("other.txt", "o1\n\xC3\xA9o2\no3\no4\no5\no6\n");
    // EF BB BF is the UTF-8 byte order mark, put here because the encoded input carries a mark of
    // its own.
    WriteFile("in8.txt", "\xEF\xBB\xBF" + Utf8(c.text));
    const ChildResult expected = Run(Replaced(c.args, "in8.txt", "out8.txt"));
    ASSERT_EQ(expected.exitStatus, 0) << expected.err;

    const std::string raw = WithMark(c.encoding, c.text);
    ChildRun run;
    // A dash names standard input, which is fed from stdinText.
    if (c.throughAPipe) {
        run.args = Replaced(c.args, "-", "out.txt");
        run.stdinText = raw;
    } else {
        WriteFile("in.txt", raw);
        run.args = Replaced(c.args, "in.txt", "out.txt");
    }
    const ChildResult result = RunWith(run);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The two runs use different file names, so this holds only while a successful report names no
    // file.
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(ReadFile("out.txt"), ReadFile("out8.txt"));
}

// The decoded input is on the left, beside a UTF-8 file on the right.
const std::vector<std::string> kBesideOther = {"--left-file", "IN", "--right-file",
                                               "other.txt",   "-o", "OUT"};
// The right side is text, so the decoded lines are the single file input, wrapped in list tags.
const std::vector<std::string> kInListItems = {"--left-file",
                                               "IN",
                                               "--right-header",
                                               "<li>",
                                               "--right-footer",
                                               "</li>",
                                               "--right-footer-newline",
                                               "-o",
                                               "OUT"};
// Here the decoded input is on the right, and --pad-shorter allows for files of different lengths.
// The failing cases use these arguments too, which is why their messages speak of the right file.
const std::vector<std::string> kOnTheRightPadded = {
    "--left-file", "other.txt", "--right-file", "IN", "--pad-shorter", "-o", "OUT"};

INSTANTIATE_TEST_SUITE_P(Cases, CliDecodedInput,
                         ::testing::Values(DecodedCase{{"Utf16LeFileBesideUtf8"},
                                                       InputEncoding::Utf16Le,
                                                       plaitwork_test::kMixedText,
                                                       false,
                                                       kBesideOther},
                                           DecodedCase{{"Utf32BeThroughAPipeBesideUtf8"},
                                                       InputEncoding::Utf32Be,
                                                       plaitwork_test::kMixedText,
                                                       true,
                                                       kBesideOther},
                                           DecodedCase{{"Utf16BeThroughAPipeInListItems"},
                                                       InputEncoding::Utf16Be,
                                                       plaitwork_test::kMixedTextNoFinalLineEnd,
                                                       true,
                                                       kInListItems},
                                           DecodedCase{{"Utf32LeCrLfFileInListItems"},
                                                       InputEncoding::Utf32Le,
                                                       plaitwork_test::kMixedTextCrLf,
                                                       false,
                                                       kInListItems},
                                           DecodedCase{{"Utf16LeThroughAPipeOnTheRight"},
                                                       InputEncoding::Utf16Le,
                                                       plaitwork_test::kMixedTextCrLf,
                                                       true,
                                                       kOnTheRightPadded}),
                         plaitwork_test::CaseName<DecodedCase>);

// An input that stops decoding part way, with the complete error text expected for it.
struct BadCase : NamedCase<BadCase> {
    std::string raw;
    bool throughAPipe;
    std::string err;  // all of standard error
};

class CliBadDecodedInput : public plaitwork_test::CliTestDir,
                           public ::testing::WithParamInterface<BadCase> {};

// out.txt exists beforehand, so the test can tell a kept file from one that was emptied, replaced
// or partly written before the bad sequence was met.
TEST_P(CliBadDecodedInput, FailsNamingTheOffsetAndKeepsTheOutput)
{
    const BadCase& c = GetParam();
    WriteFile("other.txt", "o1\no2\no3\no4\no5\n");
    WriteFile("out.txt", "keep\n");
    ChildRun run;
    run.args = Replaced(kOnTheRightPadded, c.throughAPipe ? "-" : "in.txt", "out.txt");
    if (c.throughAPipe)
        run.stdinText = c.raw;
    else
        WriteFile("in.txt", c.raw);
    const ChildResult result = RunWith(run);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("out.txt"), "keep\n");
}

// The offsets count raw bytes, mark included. In the first case the mark takes 2 bytes and four
// UTF-16 characters take 8, so the lone byte of c sits at 10. In the second, 2 for the mark and 4
// for two characters put D800 at 6; the b after it is not a low surrogate, so the pair is broken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadDecodedInput,
    ::testing::Values(
        BadCase{{"OddByteCountInAFile"},
                WithMark(InputEncoding::Utf16Le, U"a\nb\n") + "c",
                false,
                "plaitwork-cli: in.txt: Couldn't read all of the right file: Not valid UTF-16LE at "
                "byte 10.  The output file is unchanged.\n"},
        BadCase{
            {"UnpairedSurrogateThroughAPipe"},
            WithMark(InputEncoding::Utf16Be, U"a\n" + std::u32string(1, char32_t{0xD800}) + U"b"),
            true,
            "plaitwork-cli: (standard input): Couldn't read all of the right file: Not valid "
            "UTF-16BE at byte 6.  The output file is unchanged.\n"}),
    plaitwork_test::CaseName<BadCase>);

}  // namespace
