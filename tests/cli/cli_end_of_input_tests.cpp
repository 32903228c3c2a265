// Where a merge ends and which file it left lines in
// (tests/merge/end_of_input_cases.h), through plaitwork-cli: from files,
// and with a file side read from a pipe on standard input, which the merge
// can only see the end of by reading it.  The side with lines left stays
// a regular file, where they are known without waiting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_messages.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/merge/end_of_input_cases.h"

namespace {

using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;
using plaitwork_test::EndOfInputCase;

class CliEndOfInput : public plaitwork_test::CliTestDir,
                      public ::testing::WithParamInterface<EndOfInputCase> {};

TEST_P(CliEndOfInput, StopsAfterTheLastLineAndReportsTheLineEnds)
{
    const EndOfInputCase& c = GetParam();
    WriteFile("left.txt", c.left);
    WriteFile("right.txt", c.right);
    const std::string note = LinesLeftNote(c.linesLeft);
    const std::string report = "Files merged successsfully.  " + std::to_string(c.lines)
                               + " total lines written." + (note.empty() ? "" : "  " + note) + "\n";

    // A file side's text, once from its file and once from a pipe.
    const bool leftFromPipe =
        c.request.left.fromFile && !(c.linesLeft == MergeSide::Left && c.request.right.fromFile);
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "from a pipe" : "from files");
        ChildRun run;
        run.args =
            plaitwork_test::CommandLineFor(c.request, pipe && leftFromPipe ? "-" : "left.txt",
                                           pipe && !leftFromPipe ? "-" : "right.txt", "out.txt");
        if (pipe)
            run.stdinText = leftFromPipe ? c.left : c.right;
        const ChildResult result = RunWith(run);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, report);
        EXPECT_EQ(ReadFile("out.txt"), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliEndOfInput,
                         ::testing::ValuesIn(plaitwork_test::EndOfInputCases()),
                         plaitwork_test::CaseName<EndOfInputCase>);

}  // namespace
