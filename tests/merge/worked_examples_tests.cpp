// The worked examples (tests/merge/worked_examples.h) through the engine on
// files, each line copied where it may be and with every line formatted,
// through the stream reader and through the preview: the same bytes, the
// same line ends and the same file with lines left each way.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/worked_examples.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::SameBytes;
using plaitwork_test::WorkedExample;

// Gives each table row a test and a folder of its own. RequestOf turns the row into a request on
// files in that folder, and the test passes this one request to all three ways of merging, each
// judged against the row's expected bytes rather than against the others.
class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {
protected:
    MergeRequest RequestOf(const WorkedExample& example)
    {
        MergeRequest request = example.request;
        request.outputFileName = dir_ + "/out";
        plaitwork_test::WriteSideFiles(request, dir_, example.left, example.right);
        return request;
    }

    plaitwork_test::TempFolder folder_{"plaitwork-worked"};
    // Must stay declared after folder_, since members are initialised in that order.
    const std::string dir_ = folder_.Name();
};

TEST_P(WorkedExamples, EngineStreamsAndPreviewWriteTheExampleBytes)
{
    const WorkedExample& example = GetParam();
    const MergeRequest request = RequestOf(example);
    ASSERT_EQ(CheckMessage(CheckMergeRequest(request)), "");
    // Both passes write the same output file, so its bytes are compared before the next pass.
    for (const bool formatEveryLine : {false, true}) {
        SCOPED_TRACE(formatEveryLine ? "every line formatted" : "lines copied where they may be");
        MergeOptions options;
        options.formatEveryLine = formatEveryLine;
        const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
        ASSERT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_TRUE(SameBytes(plaitwork_test::ReadBytes(request.outputFileName), example.expected));
        EXPECT_EQ(outcome.linesWritten, example.lineEnds);
        // Three lines with five expect Right here; the padded row expects an empty optional.
        EXPECT_EQ(outcome.linesLeft, example.linesLeft);
    }

    // These streams read the row's text directly; a side without a file passes nullptr instead.
    std::istringstream left(example.left), right(example.right);
    std::ostringstream streamed;
    EXPECT_EQ(MergeStreams(request, request.left.fromFile ? &left : nullptr,
                           request.right.fromFile ? &right : nullptr, streamed),
              example.lineEnds);
    EXPECT_TRUE(SameBytes(streamed.str(), example.expected)) << "the stream reader";

    // The limit is far above the longest example (624 lines, 5400 bytes), so moreFollows must be
    // false.
    const PreviewResult preview = PreviewMerge(request, 100000);
    ASSERT_EQ(preview.status, PreviewStatus::Shown);
    EXPECT_FALSE(preview.moreFollows);
    EXPECT_TRUE(SameBytes(preview.Bytes(), example.expected)) << "the preview";
    EXPECT_EQ(preview.linesLeft, example.linesLeft) << "the preview";
}

// The row's name ends the test's name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, WorkedExamples,
                         ::testing::ValuesIn(plaitwork_test::WorkedExamples()),
                         plaitwork_test::CaseName<WorkedExample>);

}  // namespace
