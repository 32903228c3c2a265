// The worked examples (tests/merge/worked_examples.h) through plaitwork-cli,
// each given as a user types it: the output's bytes, and the report's count
// of line ends with the note on the file that still held lines.
#include <string>

#include <gtest/gtest.h>

#include "merge/merge_messages.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/merge/worked_examples.h"

namespace {

using plaitwork_test::ChildResult;
using plaitwork_test::WorkedExample;

class CliWorkedExamples : public plaitwork_test::CliTestDir,
                          public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(CliWorkedExamples, WritesTheExampleBytesAndReportsItsLineEnds)
{
    const WorkedExample& example = GetParam();
    WriteFile("left.txt", example.left);
    WriteFile("right.txt", example.right);
    const std::string note = LinesLeftNote(example.linesLeft);
    const std::string report = "Files merged successsfully.  " + std::to_string(example.lineEnds)
                               + " total lines written." + (note.empty() ? "" : "  " + note) + "\n";

    const ChildResult result =
        Run(plaitwork_test::CommandLineOf(example.request, "left.txt", "right.txt", "out.txt"));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, report);
    EXPECT_EQ(ReadFile("out.txt"), example.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CliWorkedExamples,
                         ::testing::ValuesIn(plaitwork_test::WorkedExamples()),
                         plaitwork_test::CaseName<WorkedExample>);

}  // namespace
