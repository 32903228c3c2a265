// Builders for merge requests shared by the merge tests.
#ifndef PLAITWORK_TESTS_MERGE_TEST_SUPPORT_H
#define PLAITWORK_TESTS_MERGE_TEST_SUPPORT_H

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"

namespace plaitwork_test {

// A side that reads lines from a file.
inline SideRequest FileSide(int include = 1, int skip = 0, int headerSkip = 0, bool strip = false,
                            std::string fileName = "")
{
    SideRequest side;
    side.fromFile = true;
    side.fileName = std::move(fileName);
    side.includeCount = include;
    side.skipCount = skip;
    side.headerSkipCount = headerSkip;
    side.stripNewlines = strip;
    return side;
}

// A side that supplies a header and a footer.
inline SideRequest TextSide(std::string header, bool headerNewline, std::string footer,
                            bool footerNewline)
{
    SideRequest side;
    side.fromFile = false;
    side.headerText = std::move(header);
    side.headerNewline = headerNewline;
    side.footerText = std::move(footer);
    side.footerNewline = footerNewline;
    return side;
}

// A header/footer side that adds nothing: the other side's lines come out
// as they are read.
inline SideRequest PlainSide()
{
    return TextSide("", false, "", false);
}

inline MergeRequest Request(SideRequest left, SideRequest right, std::string output = "out.txt")
{
    MergeRequest request;
    request.outputFileName = std::move(output);
    request.left = std::move(left);
    request.right = std::move(right);
    return request;
}

// The request with Pad The Shorter File on, and `padWith` written for each
// missing line (empty: an empty line).
inline MergeRequest Padded(MergeRequest request, std::string padWith = "")
{
    request.padShorter = true;
    request.padWith = std::move(padWith);
    return request;
}

// Compares output bytes.  Long outputs are not printed whole (nor diffed
// line by line, which takes far too long for a million lines): the failure
// names the first differing offset and shows the bytes around it.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    if (actual.size() + expected.size() <= 400) {
        return ::testing::AssertionFailure()
               << "actual   " << ::testing::PrintToString(actual) << "\n"
               << "expected " << ::testing::PrintToString(expected);
    }
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    const std::size_t from = at < 20 ? 0 : at - 20;
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size()
           << " (expected), first difference at " << at << ":\n"
           << "actual   "
           << ::testing::PrintToString(actual.substr(std::min(from, actual.size()), 60)) << "\n"
           << "expected "
           << ::testing::PrintToString(expected.substr(std::min(from, expected.size()), 60));
}

// `count` lines of `prefix` and a number from 1, each with its newline:
// "prefix1\n" ... "prefixN\n".
inline std::string NumberedLines(const std::string& prefix, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

// A file of exactly `bytes`, written whole (the assertion fails the test
// when it was not).
inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Points the sides of `request` that read files at `dir`/left and
// `dir`/right, and writes those files with the sides' texts.
inline void WriteSideFiles(MergeRequest& request, const std::string& dir,
                           const std::string& leftText, const std::string& rightText)
{
    if (request.left.fromFile) {
        request.left.fileName = dir + "/left";
        WriteBytes(request.left.fileName, leftText);
    }
    if (request.right.fromFile) {
        request.right.fileName = dir + "/right";
        WriteBytes(request.right.fileName, rightText);
    }
}

// A whole file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace plaitwork_test

#endif
