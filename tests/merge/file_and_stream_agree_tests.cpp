// RunMerge reads files through its own buffered, block-scanning reader;
// MergeStreams reads through std::getline.  On the same inputs and request
// both must write the same bytes and count the same line ends, and RunMerge
// must do so with each line-end scanner the build holds, with and without
// its writer thread, and with every line written through the formatting
// step (MergeOptions::formatEveryLine) as well as copied by the reader's
// fast paths where they can.  Random
// inputs (fixed seeds) mix short and very long lines, CR LF ends, lone CRs,
// NUL bytes and missing final newlines, and lines placed so that a CR LF
// pair or a newline straddles the reader's buffer boundary.  Both readers
// are held to a plain model of the rules too (reference_merge.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "merge/line_readers.h"
#include "merge/line_scanner.h"
#include "merge/merge_engine.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/reference_merge.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::SameBytes;

// The boundary cases follow the reader's buffer wherever it is.
constexpr std::size_t kReaderBuffer = FdLineReader::kBufferSize;

std::string RandomLine(std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> shortLength(0, 70);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string line;
    int length = shortLength(rng);
    const int k = kind(rng);
    if (k == 0)
        length = 70000 + shortLength(rng) * 5000;  // long: crosses buffer boundaries
    for (int i = 0; i < length; ++i)
        line += static_cast<char>(letter(rng));
    if (k == 1 && !line.empty())
        line[line.size() / 2] = '\0';
    if (k == 2)
        line += '\r';  // CR LF line end
    if (k == 3 && !line.empty())
        line.insert(line.size() / 3, "\r");  // a CR inside the line is kept
    return line;
}

std::string RandomInput(std::mt19937& rng)
{
    std::uniform_int_distribution<int> lines(0, 40);
    std::string text;
    const int n = lines(rng);
    for (int i = 0; i < n; ++i)
        text += RandomLine(rng) + '\n';
    std::uniform_int_distribution<int> ending(0, 3);
    switch (ending(rng)) {
    case 0:
        text += "tail without newline";
        break;
    case 1:
        text += "tail ending in CR\r";
        break;
    default:
        break;
    }
    return text;
}

// Inputs built so that the buffer boundary falls between CR and LF, right
// after a CR at the very end, or exactly on a newline.
std::string BoundaryInput(int variant)
{
    std::string text(kReaderBuffer - 1 - static_cast<std::size_t>(variant), 'x');
    text += "\r\nnext line\n";
    text += std::string(kReaderBuffer, 'y');
    text += variant == 2 ? "\r" : "\n";
    return text;
}

SideRequest RandomSide(std::mt19937& rng, bool fromFile, const std::string& name)
{
    std::uniform_int_distribution<int> include(-1, 3), skip(-1, 2), headerSkip(0, 3), coin(0, 1);
    SideRequest side;
    side.fromFile = fromFile;
    if (fromFile) {
        side.fileName = name;
        side.includeCount = include(rng);
        if (side.includeCount == 0)
            side.includeCount = 1;
        side.skipCount = skip(rng);
        side.headerSkipCount = headerSkip(rng);
        side.stripNewlines = coin(rng) == 1;
    } else {
        side.headerText = "<h>";
        side.headerNewline = coin(rng) == 1;
        side.footerText = "</h>";
        side.footerNewline = coin(rng) == 1;
    }
    return side;
}

// Both sides read files in dir, with these include counts.
MergeRequest TwoFileRequest(const std::string& dir, int leftInclude, int rightInclude)
{
    MergeRequest request;
    request.outputFileName = dir + "/out";
    request.left.fromFile = true;
    request.left.fileName = dir + "/left";
    request.left.includeCount = leftInclude;
    request.right.fromFile = true;
    request.right.fileName = dir + "/right";
    request.right.includeCount = rightInclude;
    return request;
}

class FileAndStreamAgree : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream file(name, std::ios::binary);
        file << text;
        ASSERT_TRUE(file.good());
    }

    std::string Read(const std::string& name)
    {
        std::ifstream file(name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void ExpectSameResult(const MergeRequest& request, const std::string& left,
                          const std::string& right, const std::string& label)
    {
        Write(request.left.fileName, left);
        Write(request.right.fileName, right);
        std::istringstream leftStream(left), rightStream(right);
        std::ostringstream expected;
        const std::int64_t expectedLines =
            MergeStreams(request, request.left.fromFile ? &leftStream : nullptr,
                         request.right.fromFile ? &rightStream : nullptr, expected);
        // Both readers against the model of the rules (reference_merge.h).
        const plaitwork_test::ReferenceResult reference =
            plaitwork_test::ReferenceMerge(request, left, right);
        EXPECT_EQ(expectedLines, reference.lineEnds) << label << ", the stream reader";
        EXPECT_TRUE(SameBytes(expected.str(), reference.bytes)) << label << ", the stream reader";

        // Every line-end scanner in variants_, forced one at a time, each
        // with the lines copied where the reader can and with every line
        // formatted; the writer thread with the widest only, since it does
        // not touch the reading.
        const ScannerVariant widest = ScannerVariantsHere().back();
        struct Way {
            bool writerThread;
            bool formatEveryLine;
        };
        for (const ScannerVariant variant : variants_) {
            UseScannerVariant(variant);
            for (const Way way : {Way{false, false}, Way{false, true}, Way{true, false}}) {
                if (way.writerThread && variant != widest)
                    continue;
                MergeOptions options;
                options.writerThread =
                    way.writerThread ? WriterThreadUse::Always : WriterThreadUse::Never;
                options.readBufferSize = readBufferSize_;
                options.formatEveryLine = way.formatEveryLine;
                const std::string how = label + ", " + ScannerVariantName(variant)
                                        + (way.writerThread ? ", writer thread" : "")
                                        + (way.formatEveryLine ? ", every line formatted" : "");
                const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
                ASSERT_EQ(outcome.status, MergeStatus::Merged) << how;
                EXPECT_EQ(outcome.linesWritten, expectedLines) << how;
                EXPECT_TRUE(SameBytes(Read(request.outputFileName), expected.str())) << how;
            }
        }
        UseScannerVariant(widest);
    }

    plaitwork_test::TempFolder folder_{"plaitwork-agree"};
    const std::string dir_ = folder_.Name();
    std::vector<ScannerVariant> variants_ = ScannerVariantsHere();
    std::size_t readBufferSize_ = kReaderBuffer;
};

// The heaviest tests run in four parts, each a test of its own, so that
// they run side by side: each part makes the same inputs from the same
// seed as the whole would, and merges a quarter of them.
class FileAndStreamAgreeInParts : public FileAndStreamAgree,
                                  public ::testing::WithParamInterface<int> {};

constexpr int kParts = 4;

TEST_P(FileAndStreamAgreeInParts, OnRandomInputsAndRequests)
{
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> shape(0, 2);
    for (int round = 0; round < 60; ++round) {
        const int s = shape(rng);
        MergeRequest request;
        request.outputFileName = dir_ + "/out";
        request.left = RandomSide(rng, s != 2, dir_ + "/left");
        request.right = RandomSide(rng, s != 1, dir_ + "/right");
        request.left.fileName = dir_ + "/left";
        request.right.fileName = dir_ + "/right";
        // Every third round with CR LF line ends, which sends every line
        // through the formatting step; chosen by the round, not drawn, so
        // that the other rounds keep their requests and inputs.
        if (round % 3 == 2)
            request.lineEnds = kLineEndsCrlf;
        // Every fourth round from the second with the texts around the
        // lines, chosen by the round too: a quoted side, the texts between
        // blocks and rounds, numbered, and the output's header and footer.
        if (round % 4 == 1) {
            const char* const quotes[] = {kQuoteSql, kQuoteCsv, kQuoteHtml, kQuoteJson};
            (s == 2 ? request.right : request.left).quote = quotes[(round / 4) % 4];
            if (s == 0)
                request.separator = "|{n}|";
            request.betweenRounds = "--\n";
            request.numberFrom = round % 8 == 1 ? "-2" : "";
            request.outputHeader = "[";
            request.outputFooter = "]";
            request.outputFooterNewline = true;
        }
        // Every other merge of two files pads the shorter (half of them
        // with the texts above), one in four of those with a pad-with text
        // of two lines.
        if (s == 0 && round % 2 == 1)
            request.padShorter = true;
        if (s == 0 && round % 8 == 5)
            request.padWith = "NULL\n-";
        const std::string left = RandomInput(rng);
        const std::string right = RandomInput(rng);
        if (round % kParts != GetParam())
            continue;
        ExpectSameResult(
            request, left, right,
            "round " + std::to_string(round) + (request.lineEnds == kLineEndsCrlf ? ", CR LF" : "")
                + (round % 4 == 1 ? ", with texts" : "") + (request.padShorter ? ", padded" : ""));
    }
}

TEST_F(FileAndStreamAgree, WhenLineEndsStraddleTheReadBuffer)
{
    for (int variant = 0; variant < 3; ++variant) {
        for (bool strip : {false, true}) {
            MergeRequest request = TwoFileRequest(dir_, 1, 1);
            request.left.stripNewlines = strip;
            ExpectSameResult(request, BoundaryInput(variant), "r1\nr2\nr3\nr4\n",
                             "variant " + std::to_string(variant) + (strip ? " stripped" : ""));
        }
    }
}

// The reader copies blocks of many lines in one piece, counting their line
// ends 64 bytes at a time, and falls back to one line at a time at a CR LF,
// at the buffer's edge and at the end of the input.  These inputs put those
// places everywhere a block can meet them.

// Lines of 0 to maxLength bytes until the text holds `bytes`; with
// `withNul`, about one line in eight holds a NUL byte.
std::string Lines(std::mt19937& rng, std::size_t bytes, int maxLength, bool withNul)
{
    std::uniform_int_distribution<int> length(0, maxLength), letter('a', 'z'), eighth(0, 7);
    std::string text;
    while (text.size() < bytes) {
        const int n = length(rng);
        const bool nul = withNul && n > 0 && eighth(rng) == 0;
        for (int i = 0; i < n; ++i)
            text += nul && i == n / 2 ? '\0' : static_cast<char>(letter(rng));
        text += '\n';
    }
    return text;
}

TEST_P(FileAndStreamAgreeInParts, BlocksOfEverySizeAcrossTheBufferEdges)
{
    struct Shape {
        const char* name;
        int maxLength;  // line lengths 0..maxLength
        bool withNul;
    };
    const Shape shapes[] = {
        {"empty and 1-byte lines", 1, false},
        {"short lines", 20, false},
        {"lines around 64 bytes", 130, true},
        {"lines of a few KiB", 5000, true},
    };
    static_assert(sizeof shapes / sizeof shapes[0] == kParts, "a part for each shape");
    std::mt19937 rng(4409);
    for (const Shape& shape : shapes) {
        // Somewhat over two buffers, so that each edge falls in a block.
        std::string left = Lines(rng, 2 * kReaderBuffer + 3000, shape.maxLength, shape.withNul);
        const std::string right = Lines(rng, kReaderBuffer / 2, shape.maxLength, shape.withNul);
        if (&shape - shapes != GetParam())
            continue;
        for (int include : {4, 5, 63, 64, 65, 1000, 100000}) {
            for (bool finalNewline : {true, false}) {
                const std::string input = finalNewline ? left : left.substr(0, left.size() - 1);
                ExpectSameResult(TwoFileRequest(dir_, include, 3), input, right,
                                 std::string(shape.name) + ", include " + std::to_string(include)
                                     + (finalNewline ? "" : ", no final newline"));
            }
        }
    }
}

// A cycle of one line from each side is copied in pairs while both lines
// are short and plain; a line of more than 64 bytes with its newline, a
// CR LF end, the edge of either buffer, a full output buffer and the end of
// either input each hand one cycle back to the line-by-line path.
TEST_P(FileAndStreamAgreeInParts, LinePairsAroundEveryPlaceWhereThePairsStop)
{
    std::mt19937 rng(2612);
    std::uniform_int_distribution<int> percent(0, 99);
    struct Shape {
        const char* name;
        int maxLength;
        int crlfPercent;  // lines of the left side that end in CR LF
        bool withNul;
    };
    const Shape shapes[] = {
        {"lines of 0 to 3 bytes", 3, 0, false},
        {"lines around the 64-byte limit", 70, 0, true},
        {"short lines, some CR LF", 20, 5, false},
        {"lines up to 200 bytes, some CR LF", 200, 2, true},
    };
    static_assert(sizeof shapes / sizeof shapes[0] == kParts, "a part for each shape");
    for (const Shape& shape : shapes) {
        std::string left = Lines(rng, 2 * kReaderBuffer + 777, shape.maxLength, shape.withNul);
        for (std::size_t at = left.find('\n'); at != std::string::npos;
             at = left.find('\n', at + 2)) {
            if (percent(rng) < shape.crlfPercent) {
                left.insert(at, "\r");
            }
        }
        const std::string right = Lines(rng, 3 * kReaderBuffer / 2, shape.maxLength, false);
        if (&shape - shapes != GetParam())
            continue;
        for (bool finalNewline : {true, false}) {
            const std::string input = finalNewline ? left : left.substr(0, left.size() - 1);
            // The left input ends first, and then the right one does.
            ExpectSameResult(TwoFileRequest(dir_, 1, 1), input, right,
                             std::string(shape.name) + (finalNewline ? "" : ", no final newline"));
            ExpectSameResult(TwoFileRequest(dir_, 1, 1), right, input,
                             std::string(shape.name) + ", sides swapped"
                                 + (finalNewline ? "" : ", no final newline"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, FileAndStreamAgreeInParts, ::testing::Range(0, kParts),
                         [](const ::testing::TestParamInfo<int>& part) {
                             return "Part" + std::to_string(part.param + 1);
                         });

// A CR at each place in the first 64-byte blocks and around the buffer's
// edge, as a CR LF line end or alone before whatever follows.  Each row
// takes one run of places and one kind of CR, so that the rows run in
// parallel.  The reader's buffer is a few KiB here, so that each of the
// hundreds of merges reads a few KiB; what happens at the edge does not
// depend on where the edge is, and one run keeps the program's own size.
constexpr std::size_t kSmallBuffer = 4096;

struct CarriageReturnPlaces : plaitwork_test::NamedCase<CarriageReturnPlaces> {
    std::size_t first;  // the places first .. end - 1
    std::size_t end;
    bool crlf;               // else a lone CR
    std::size_t bufferSize;  // the reader's
};

// Each row runs with one scanner variant.
class FileAndStreamAgreeAtEachPlace
    : public FileAndStreamAgree,
      public ::testing::WithParamInterface<std::tuple<ScannerVariant, CarriageReturnPlaces>> {};

TEST_P(FileAndStreamAgreeAtEachPlace, ForACarriageReturnInABlockOrAtTheBufferEdge)
{
    variants_ = {std::get<0>(GetParam())};
    const CarriageReturnPlaces& c = std::get<1>(GetParam());
    readBufferSize_ = c.bufferSize;
    std::mt19937 rng(1712);
    const std::string base = Lines(rng, c.bufferSize + 400, 12, false);
    for (std::size_t p = c.first; p < c.end; ++p) {
        std::string input = base;
        input[p] = '\r';
        if (c.crlf)
            input[p + 1] = '\n';
        const std::string label = std::string(c.crlf ? "CR LF" : "CR") + " at " + std::to_string(p);
        // Blocks of 40 lines, and line pairs against a short right side.
        ExpectSameResult(TwoFileRequest(dir_, 40, 1), input, "r\n", label);
        ExpectSameResult(TwoFileRequest(dir_, 1, 1), input, base, label + ", line pairs");
        if (HasFailure())
            return;
    }
}

// Runs of places: 0 .. 129 in the first blocks, and the 140 places from 70
// before the buffer's edge to 70 after it; the first run at the edge once
// more with the program's own buffer.
std::vector<CarriageReturnPlaces> EachPlaceInRuns()
{
    std::vector<CarriageReturnPlaces> rows;
    const auto addRuns = [&](const char* where, std::size_t first, std::size_t end,
                             std::size_t runs, std::size_t bufferSize) {
        const std::size_t step = (end - first + runs - 1) / runs;
        for (std::size_t from = first; from < end; from += step) {
            const std::size_t to = std::min(end, from + step);
            for (const bool crlf : {true, false})
                rows.push_back({{std::string(crlf ? "CrLf" : "LoneCr") + where + "From"
                                 + std::to_string(from)},
                                from,
                                to,
                                crlf,
                                bufferSize});
        }
    };
    addRuns("InTheFirstBlocks", 0, 130, 4, kSmallBuffer);
    addRuns("AroundTheBufferEdge", kSmallBuffer - 70, kSmallBuffer + 70, 4, kSmallBuffer);
    addRuns("AroundTheFullSizeBufferEdge", kReaderBuffer - 70, kReaderBuffer - 35, 1,
            kReaderBuffer);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileAndStreamAgreeAtEachPlace,
    ::testing::Combine(::testing::ValuesIn(ScannerVariantsHere()),
                       ::testing::ValuesIn(EachPlaceInRuns())),
    [](const ::testing::TestParamInfo<std::tuple<ScannerVariant, CarriageReturnPlaces>>& row) {
        return std::string(ScannerVariantName(std::get<0>(row.param))) + "_"
               + std::get<1>(row.param).name;
    });

TEST_F(FileAndStreamAgree, BlocksAroundLinesLongerThanTheBuffer)
{
    std::mt19937 rng(77);
    std::string left = Lines(rng, 1000, 10, false);
    left += std::string(kReaderBuffer + 100, 'L') + "\n";  // one line over a whole buffer
    left += Lines(rng, 5000, 10, true);
    left += std::string(2 * kReaderBuffer, 'M') + "\r\n";  // CR LF after two buffers
    left += Lines(rng, kReaderBuffer, 30, false);
    left += std::string(kReaderBuffer - 5, 'N');  // ends without a newline
    for (int include : {4, 1000, 1000000}) {
        ExpectSameResult(TwoFileRequest(dir_, include, 2), left, "r1\nr2\nr3\n",
                         "include " + std::to_string(include));
    }
}

// Each condition that picks a fast path of the reader, turned on and off one
// at a time against an input that otherwise takes the fastest path (pairs
// of short lines, LF ends).  The stream reader has no fast path, so it
// tells what each must write.

// Lines of `minLength` to `maxLength` bytes with their newline, somewhat
// over two buffers; from byte `crlfFrom` on, lines end in CR LF.
std::string LinesOf(std::size_t minLength, std::size_t maxLength,
                    std::size_t crlfFrom = std::string::npos)
{
    std::mt19937 rng(static_cast<unsigned>(minLength * 131 + maxLength));
    std::uniform_int_distribution<std::size_t> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text;
    while (text.size() < 2 * kReaderBuffer + 500) {
        const bool crlf = text.size() >= crlfFrom;
        const std::size_t ending = crlf ? 2 : 1;
        const std::size_t wanted = length(rng);
        const std::size_t n = wanted > ending ? wanted - ending : 0;
        for (std::size_t i = 0; i < n; ++i)
            text += static_cast<char>(letter(rng));
        text += crlf ? "\r\n" : "\n";
    }
    return text;
}

// Short lines, with the first buffer's last bytes replaced by `edge`, so
// that the buffer ends with it.
std::string WithBufferEdge(const std::string& edge)
{
    std::string text = LinesOf(1, 30);
    text.replace(kReaderBuffer - edge.size(), edge.size(), edge);
    return text;
}

struct FastPathCase : plaitwork_test::NamedCase<FastPathCase> {
    int leftInclude;
    int rightInclude;
    int leftSkip;
    int rightSkip;
    std::string (*left)();
    std::string (*right)();
};

std::string Short()
{
    return LinesOf(1, 30);
}
std::string Long()
{
    return LinesOf(65, 120);
}
// Pairs take one of two walks by the lines ahead: these few-byte lines
// always the one for short lines, the 20 to 60-byte ones always the other.
std::string AFewBytes()
{
    return LinesOf(1, 4);
}
std::string Of20To60Bytes()
{
    return LinesOf(20, 60);
}
std::string AFewBytesThenCrLf()
{
    return LinesOf(1, 4, kReaderBuffer + 10);
}
std::string Of20To60BytesThenCrLf()
{
    return LinesOf(20, 60, kReaderBuffer + 10);
}
std::string Of63Bytes()
{
    return LinesOf(63, 63);
}
std::string Of64Bytes()
{
    return LinesOf(64, 64);
}
std::string Of65Bytes()
{
    return LinesOf(65, 65);
}
std::string CrLfAfterTheFirstBuffer()
{
    return LinesOf(1, 30, kReaderBuffer + 10);
}
std::string CrLfAcrossTheEdge()
{
    return WithBufferEdge("ab\r");
}  // the LF opens the next
std::string CrLfAtTheEdge()
{
    return WithBufferEdge("\nab\r\n");
}
std::string LoneCrAtTheEdge()
{
    return WithBufferEdge("\nab\r") + "x\n";
}
std::string LfAtTheEdge()
{
    return WithBufferEdge("\nab\n");
}

std::string AfterTheEdge(std::string (*input)(), const char* next)
{
    std::string text = input();
    text.replace(kReaderBuffer, std::strlen(next), next);
    return text;
}
std::string CrLfAcrossTheEdgeWhole()
{
    return AfterTheEdge(CrLfAcrossTheEdge, "\nfg\n");
}

class FastPathConditions : public FileAndStreamAgree,
                           public ::testing::WithParamInterface<FastPathCase> {};

TEST_P(FastPathConditions, WriteWhatTheStreamReaderWrites)
{
    const FastPathCase& c = GetParam();
    MergeRequest request = TwoFileRequest(dir_, c.leftInclude, c.rightInclude);
    request.left.skipCount = c.leftSkip;
    request.right.skipCount = c.rightSkip;
    ExpectSameResult(request, c.left(), c.right(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FastPathConditions,
    ::testing::Values(
        // Pairs of short lines, and each condition that stops them.
        FastPathCase{{"PairsOfShortLines"}, 1, 1, 0, 0, Short, Short},
        FastPathCase{{"PairsWithLongLinesOnTheLeft"}, 1, 1, 0, 0, Long, Short},
        FastPathCase{{"PairsWithLongLinesOnTheRight"}, 1, 1, 0, 0, Short, Long},
        FastPathCase{{"PairsOfLinesOf63Bytes"}, 1, 1, 0, 0, Of63Bytes, Of63Bytes},
        FastPathCase{{"PairsOfLinesAtThe64ByteLimit"}, 1, 1, 0, 0, Of64Bytes, Of64Bytes},
        FastPathCase{{"PairsOfLinesOneOverThe64ByteLimit"}, 1, 1, 0, 0, Of65Bytes, Of65Bytes},
        // Each of the two walks for pairs, and each side of them meeting a
        // line too long for it.
        FastPathCase{{"PairsOfLinesOfAFewBytes"}, 1, 1, 0, 0, AFewBytes, AFewBytes},
        FastPathCase{{"PairsOfLinesOf20To60Bytes"}, 1, 1, 0, 0, Of20To60Bytes, Of20To60Bytes},
        FastPathCase{{"AFewBytesAgainstLongLines"}, 1, 1, 0, 0, AFewBytes, Long},
        FastPathCase{{"LongLinesAgainstAFewBytes"}, 1, 1, 0, 0, Long, AFewBytes},
        FastPathCase{{"AFewBytesAgainst20To60Bytes"}, 1, 1, 0, 0, AFewBytes, Of20To60Bytes},
        FastPathCase{{"SkipOneOnTheLeft"}, 1, 1, 1, 0, Short, Short},
        FastPathCase{{"SkipOneOnTheRight"}, 1, 1, 0, 1, Short, Short},
        FastPathCase{{"SkipTwoOnTheRight"}, 1, 1, 0, 2, Short, Short},
        // Blocks of one line (a whole line in one move), of two and three
        // (line by line) and of four and more (counted 64 bytes at a time).
        FastPathCase{{"BlocksOfOneLineAgainstTwo"}, 1, 2, 0, 0, Short, Short},
        FastPathCase{{"BlocksOfTwoLinesAgainstOne"}, 2, 1, 0, 0, Short, Short},
        FastPathCase{{"BlocksOfThreeLines"}, 3, 3, 0, 0, Short, Short},
        FastPathCase{{"BlocksOfFourLines"}, 4, 4, 0, 0, Short, Short},
        FastPathCase{{"BlocksOfFourLinesOf64Bytes"}, 4, 4, 0, 0, Of64Bytes, Of65Bytes},
        // A first buffer without any CR, then lines that end in CR LF.
        FastPathCase{{"CrLfAfterACrFreeBufferInPairs"}, 1, 1, 0, 0, CrLfAfterTheFirstBuffer, Short},
        FastPathCase{
            {"CrLfAfterACrFreeBufferInPairsOfAFewBytes"}, 1, 1, 0, 0, AFewBytes, AFewBytesThenCrLf},
        FastPathCase{{"CrLfAfterACrFreeBufferInPairsOf20To60Bytes"},
                     1,
                     1,
                     0,
                     0,
                     Of20To60BytesThenCrLf,
                     Of20To60Bytes},
        FastPathCase{
            {"CrLfAfterACrFreeBufferInBlocksOfOne"}, 1, 2, 0, 0, CrLfAfterTheFirstBuffer, Short},
        FastPathCase{
            {"CrLfAfterACrFreeBufferInBlocksOfFour"}, 4, 1, 0, 0, CrLfAfterTheFirstBuffer, Short},
        FastPathCase{{"CrLfAfterACrFreeBufferInBlocksOf1000"},
                     1000,
                     1,
                     0,
                     0,
                     CrLfAfterTheFirstBuffer,
                     Short},
        // A CR at the buffer's edge: before the LF that opens the next
        // buffer, as the last byte of a CR LF, alone, and none.
        FastPathCase{{"CrLfAcrossTheEdgeInPairs"}, 1, 1, 0, 0, CrLfAcrossTheEdgeWhole, Short},
        FastPathCase{
            {"CrLfAcrossTheEdgeInBlocksOfFour"}, 4, 1, 0, 0, CrLfAcrossTheEdgeWhole, Short},
        FastPathCase{{"CrLfAtTheEdgeInPairs"}, 1, 1, 0, 0, CrLfAtTheEdge, Short},
        FastPathCase{{"CrLfAtTheEdgeInBlocksOfFour"}, 4, 1, 0, 0, CrLfAtTheEdge, Short},
        FastPathCase{{"LoneCrAtTheEdgeInPairs"}, 1, 1, 0, 0, LoneCrAtTheEdge, Short},
        FastPathCase{{"LoneCrAtTheEdgeInBlocksOfFour"}, 4, 1, 0, 0, LoneCrAtTheEdge, Short},
        FastPathCase{{"LfAtTheEdgeInPairs"}, 1, 1, 0, 0, LfAtTheEdge, Short},
        FastPathCase{{"LfAtTheEdgeInBlocksOfFour"}, 4, 1, 0, 0, LfAtTheEdge, Short}),
    plaitwork_test::CaseName<FastPathCase>);

}  // namespace
