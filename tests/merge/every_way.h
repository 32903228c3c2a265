// Runs one merge request every way the engine writes a merge and compares
// each output with the bytes expected: RunMerge on files, with lines copied
// where they may be and with every line formatted, each with the usual read
// buffer and with one of a few bytes (so that lines reach the formatting
// step in pieces, a CR LF split between two), MergeStreams on the same
// bytes, and the preview (the start of the output, as far as it shows).
#ifndef PLAITWORK_TESTS_MERGE_EVERY_WAY_H
#define PLAITWORK_TESTS_MERGE_EVERY_WAY_H

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
#include "tests/merge/merge_test_support.h"

namespace plaitwork_test {

// The request's file names are set to `dir`/left and `dir`/right, which
// are written with the texts of the sides that read files.
inline void ExpectEveryWay(MergeRequest request, const std::string& dir,
                           const std::string& leftText, const std::string& rightText,
                           const std::string& expected, std::int64_t lineEnds)
{
    request.outputFileName = dir + "/out";
    WriteSideFiles(request, dir, leftText, rightText);
    ASSERT_TRUE(CheckMergeRequest(request).passed());
    for (const bool formatEveryLine : {false, true}) {
        for (const std::size_t readBufferSize : {std::size_t{0}, std::size_t{5}}) {
            SCOPED_TRACE(::testing::Message()
                         << (formatEveryLine ? "every line formatted" : "lines copied")
                         << ", read buffer " << readBufferSize);
            MergeOptions options;
            options.formatEveryLine = formatEveryLine;
            options.readBufferSize = readBufferSize;
            const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
            ASSERT_EQ(outcome.status, MergeStatus::Merged);
            EXPECT_TRUE(SameBytes(ReadBytes(request.outputFileName), expected));
            EXPECT_EQ(outcome.linesWritten, lineEnds);
        }
    }
    std::istringstream left(leftText), right(rightText);
    std::ostringstream streamed;
    EXPECT_EQ(MergeStreams(request, request.left.fromFile ? &left : nullptr,
                           request.right.fromFile ? &right : nullptr, streamed),
              lineEnds)
        << "the stream reader";
    EXPECT_TRUE(SameBytes(streamed.str(), expected)) << "the stream reader";
    // The preview keeps at most its byte limit: then the start of the output.
    const PreviewResult preview = PreviewMerge(request, 1000);
    const std::string shown = preview.Bytes();
    EXPECT_TRUE(SameBytes(shown, preview.moreFollows ? expected.substr(0, shown.size()) : expected))
        << "the preview";
}

}  // namespace plaitwork_test

#endif
