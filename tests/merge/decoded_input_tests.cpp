// Inputs that begin with a UTF-16 or UTF-32 byte-order mark: RunMerge and
// PreviewMerge decode them and merge the same as the same text in UTF-8
// with a UTF-8 mark, in every shape and across the reader's buffer edges;
// a sequence that does not decode fails the reading of that side, with
// its encoding and offset in the message, and keeps an existing output.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "merge/merge_preview.h"
#include "replace/system_calls.h"
#include "tests/merge/encoded_text.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::Encoded;
using plaitwork_test::FileSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;
using plaitwork_test::Utf8;
using plaitwork_test::WithMark;

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const InputEncoding kBytes = InputEncoding::Bytes;
const InputEncoding k16Le = InputEncoding::Utf16Le;
const InputEncoding k16Be = InputEncoding::Utf16Be;
const InputEncoding k32Le = InputEncoding::Utf32Le;
const InputEncoding k32Be = InputEncoding::Utf32Be;

// A file's bytes: the text in its encoding after its mark, or plain UTF-8.
std::string FileBytes(InputEncoding encoding, const std::u32string& text)
{
    return encoding == kBytes ? Utf8(text) : WithMark(encoding, text);
}

// What the merge should see of it: the same text in UTF-8, with a UTF-8
// mark where the file had a mark.
std::string AsUtf8(InputEncoding encoding, const std::u32string& text)
{
    return (encoding == kBytes ? "" : kUtf8Mark) + Utf8(text);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DecodedInputFiles {
public:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        EXPECT_TRUE(out.good());
        return path;
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }

private:
    plaitwork_test::TempFolder folder_{"plaitwork-decoded"};
};

// The merge's shapes: two files side by side (one line each, and blocks
// of several with lines skipped), and each file alone between a header
// and a footer.
struct Shape {
    const char* name;
    SideRequest left;
    SideRequest right;
};
const Shape kShapes[] = {
    {"two files", FileSide(), FileSide()},
    {"two files in blocks", FileSide(2, 1), FileSide(3, 0, 1)},
    {"the left file in <li></li>", FileSide(), TextSide("<li>", false, "</li>", true)},
    {"the right file stripped, in [ ]", TextSide("[", true, "]", true), FileSide(1, 0, 0, true)},
};

struct DecodedCase : plaitwork_test::NamedCase<DecodedCase> {
    InputEncoding left;
    std::u32string leftText;
    InputEncoding right;
    std::u32string rightText;
};

class DecodedInput : public ::testing::TestWithParam<DecodedCase> {
protected:
    // The case's files in their encodings, and the same texts in UTF-8.
    MergeRequest Decoded(const Shape& shape)
    {
        const DecodedCase& c = GetParam();
        MergeRequest request = Request(shape.left, shape.right, files_.Path("out"));
        request.left.fileName = files_.Write("left", FileBytes(c.left, c.leftText));
        request.right.fileName = files_.Write("right", FileBytes(c.right, c.rightText));
        return request;
    }
    MergeRequest InUtf8(const Shape& shape)
    {
        const DecodedCase& c = GetParam();
        MergeRequest request = Request(shape.left, shape.right, files_.Path("out8"));
        request.left.fileName = files_.Write("left8", AsUtf8(c.left, c.leftText));
        request.right.fileName = files_.Write("right8", AsUtf8(c.right, c.rightText));
        return request;
    }

    DecodedInputFiles files_;
};

const std::u32string kOtherText = U"r1\n\u00e9r2\nr3\nr4\nr5\nr6\nr7\n";

// The buffers: the program's, and ones so small that every sequence meets
// an edge somewhere (a buffer holds at least one character).
const std::size_t kBufferSizes[] = {0, 4, 5, 7};

TEST_P(DecodedInput, MergesAsTheSameTextInUtf8)
{
    for (const Shape& shape : kShapes) {
        const MergeRequest utf8 = InUtf8(shape);
        const MergeOutcome expected = RunMerge(utf8);
        ASSERT_EQ(expected.status, MergeStatus::Merged);
        const MergeRequest decoded = Decoded(shape);
        for (const std::size_t buffer : kBufferSizes) {
            SCOPED_TRACE(std::string(shape.name) + ", buffer " + std::to_string(buffer));
            MergeOptions options;
            options.readBufferSize = buffer;
            const MergeOutcome outcome = RunMerge(decoded, StandardStreams(), nullptr, options);
            EXPECT_EQ(outcome.status, MergeStatus::Merged);
            EXPECT_EQ(outcome.linesWritten, expected.linesWritten);
            EXPECT_EQ(outcome.linesLeft, expected.linesLeft);
            EXPECT_TRUE(SameBytes(ReadAll(decoded.outputFileName), ReadAll(utf8.outputFileName)));
        }
    }
}

TEST_P(DecodedInput, PreviewShowsTheSameTextAndNamesTheEncoding)
{
    const DecodedCase& c = GetParam();
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const MergeRequest utf8 = InUtf8(shape);
        ASSERT_EQ(RunMerge(utf8).status, MergeStatus::Merged);
        const PreviewResult preview = PreviewMerge(Decoded(shape), 1000);
        EXPECT_EQ(preview.status, PreviewStatus::Shown);
        EXPECT_FALSE(preview.moreFollows);
        EXPECT_TRUE(SameBytes(preview.Bytes(), ReadAll(utf8.outputFileName)));
        EXPECT_EQ(preview.encodings.left, shape.left.fromFile ? c.left : kBytes);
        EXPECT_EQ(preview.encodings.right, shape.right.fromFile ? c.right : kBytes);
    }
}

// Progress counts the bytes of the file as it is, so that the percentage
// reaches its end when the file has been read.
class LastProgress : public MergeObserver {
public:
    bool OnMergeProgress(const MergeProgress& progress) override
    {
        last = progress;
        return true;
    }
    MergeProgress last;
};

TEST_P(DecodedInput, ProgressCountsTheFilesBytes)
{
    const DecodedCase& c = GetParam();
    const Shape& leftAlone = kShapes[2];
    const MergeRequest request = Decoded(leftAlone);
    const std::int64_t size = static_cast<std::int64_t>(FileBytes(c.left, c.leftText).size());
    for (const std::size_t buffer : kBufferSizes) {
        SCOPED_TRACE("buffer " + std::to_string(buffer));
        LastProgress observer;
        MergeOptions options;
        options.readBufferSize = buffer;
        ASSERT_EQ(RunMerge(request, StandardStreams(), &observer, options).status,
                  MergeStatus::Merged);
        EXPECT_TRUE(observer.last.finished);
        EXPECT_EQ(observer.last.totalBytes, size);
        EXPECT_EQ(observer.last.bytesRead, size);
    }
}

const std::u32string kLoneLowSurrogate(1, char32_t{0xDC00});

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedInput,
    ::testing::Values(
        DecodedCase{{"Utf16LeBesideUtf8"}, k16Le, plaitwork_test::kMixedText, kBytes, kOtherText},
        DecodedCase{{"Utf16BeBesideUtf8"}, k16Be, plaitwork_test::kMixedText, kBytes, kOtherText},
        DecodedCase{{"Utf32LeBesideUtf8"}, k32Le, plaitwork_test::kMixedText, kBytes, kOtherText},
        DecodedCase{{"Utf32BeBesideUtf8"}, k32Be, plaitwork_test::kMixedText, kBytes, kOtherText},
        DecodedCase{{"Utf8BesideUtf16Be"}, kBytes, kOtherText, k16Be, plaitwork_test::kMixedText},
        DecodedCase{{"Utf16LeNoFinalLineEnd"},
                    k16Le,
                    plaitwork_test::kMixedTextNoFinalLineEnd,
                    kBytes,
                    kOtherText},
        DecodedCase{{"Utf32LeNoFinalLineEndOnTheRight"},
                    kBytes,
                    kOtherText,
                    k32Le,
                    plaitwork_test::kMixedTextNoFinalLineEnd},
        DecodedCase{{"Utf16BeCrLf"}, k16Be, plaitwork_test::kMixedTextCrLf, kBytes, kOtherText},
        DecodedCase{{"Utf32BeCrLf"}, k32Be, plaitwork_test::kMixedTextCrLf, kBytes, kOtherText},
        DecodedCase{{"Utf16LeBesideUtf32Be"},
                    k16Le,
                    plaitwork_test::kMixedText,
                    k32Be,
                    plaitwork_test::kMixedTextCrLf},
        DecodedCase{{"Utf16LeMarkAlone"}, k16Le, U"", kBytes, kOtherText},
        // A mark after the first is text, as in UTF-8.
        DecodedCase{{"Utf16LeSecondMarkIsText"}, k16Le, U"\uFEFFa\n\uFEFF", kBytes, kOtherText}),
    plaitwork_test::CaseName<DecodedCase>);

// A file with a UTF-16 mark and nothing else is an empty side: between a
// header and a footer it gives the output's mark and no cycle.
TEST(DecodedInputAlone, AUtf16MarkAloneIsAnEmptySide)
{
    DecodedInputFiles files;
    MergeRequest request =
        Request(FileSide(), TextSide("<li>", false, "</li>", true), files.Path("out"));
    request.left.fileName = files.Write("left", "\xFF\xFE");
    const MergeOutcome outcome = RunMerge(request);
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, 0);
    EXPECT_TRUE(SameBytes(ReadAll(request.outputFileName), kUtf8Mark));
    const PreviewResult preview = PreviewMerge(request, 10);
    EXPECT_TRUE(SameBytes(preview.Bytes(), kUtf8Mark));
    EXPECT_EQ(preview.encodings.left, k16Le);
    EXPECT_EQ(PreviewEncodingNote(preview), "The left file is UTF-16LE.");
}

TEST(DecodedInputAlone, PreviewNamesEachDecodedFile)
{
    PreviewResult result;
    EXPECT_EQ(PreviewEncodingNote(result), "");
    result.encodings.right = k32Be;
    EXPECT_EQ(PreviewEncodingNote(result), "The right file is UTF-32BE.");
    result.encodings.left = k16Be;
    EXPECT_EQ(PreviewEncodingNote(result),
              "The left file is UTF-16BE.  The right file is UTF-32BE.");
}

// --- bad input ---------------------------------------------------------------

struct BadInputCase : plaitwork_test::NamedCase<BadInputCase> {
    bool left;                   // the side whose file is bad; the other reads good lines
    std::string raw;             // the bad file's bytes
    InputEncoding encoding;      // as the failure names it
    std::int64_t offset;         // of the bad sequence
    bool outputExists;           // an output file is there before the merge
    std::string message;         // the report, the same with or without system reasons
    std::string previewMessage;  // empty where the preview stops before the bad sequence
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

const std::string kOldOutput = "the old output\n";

TEST_P(BadInput, FailsTheReadingOfItsSideAndKeepsTheOutput)
{
    const BadInputCase& c = GetParam();
    DecodedInputFiles files;
    MergeRequest request = Request(FileSide(), FileSide(), files.Path("out"));
    // On to the end of the longer file, so that a bad sequence after the
    // other file's end is read too.
    request.padShorter = true;
    const std::string good = Utf8(kOtherText);
    request.left.fileName = files.Write("left", c.left ? c.raw : good);
    request.right.fileName = files.Write("right", c.left ? good : c.raw);
    const std::string& badName = c.left ? request.left.fileName : request.right.fileName;
    for (const std::size_t buffer : kBufferSizes) {
        SCOPED_TRACE("buffer " + std::to_string(buffer));
        if (c.outputExists)
            files.Write("out", kOldOutput);
        MergeOptions options;
        options.readBufferSize = buffer;
        const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
        EXPECT_EQ(StatusOf(outcome), c.left ? kLeftReadFailed : kRightReadFailed);
        EXPECT_EQ(outcome.systemError, 0);
        EXPECT_EQ(outcome.decodeFailure.encoding, c.encoding);
        EXPECT_EQ(outcome.decodeFailure.offset, c.offset);
        if (c.outputExists) {
            EXPECT_TRUE(SameBytes(ReadAll(request.outputFileName), kOldOutput));
        } else {
            struct stat info;
            EXPECT_NE(::stat(request.outputFileName.c_str(), &info), 0) << "an output was left";
        }
        for (const SystemReason reason : {SystemReason::Omitted, SystemReason::Appended}) {
            const OutcomeMessage message = DescribeOutcome(request, outcome, reason);
            EXPECT_EQ(message.message, c.message);
            EXPECT_EQ(message.caption, badName);
        }
    }
    if (!c.previewMessage.empty()) {
        const PreviewResult preview = PreviewMerge(request, 1000);
        EXPECT_EQ(StatusOf(preview), c.left ? kLeftPreviewReadFailed : kRightPreviewReadFailed);
        EXPECT_EQ(preview.decodeFailure.offset, c.offset);
        const PreviewProblem problem = DescribePreviewProblem(request, preview);
        EXPECT_EQ(problem.message, c.previewMessage);
        EXPECT_EQ(problem.fileName, badName);
    }
}

// Lines enough to fill the program's buffer more than once before the bad sequence.
std::u32string ManyLines()
{
    std::u32string text;
    for (int i = 0; i < 40000; ++i)
        text += U"line\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{{"Utf16LeOddByteCount"},
                     true,
                     WithMark(k16Le, U"a\nb\n") + "c",
                     k16Le,
                     10,
                     true,
                     "Couldn't read all of the left file: Not valid UTF-16LE at byte 10.  The "
                     "output file is unchanged.",
                     "Couldn't read all of the left file: Not valid UTF-16LE at byte 10"},
        BadInputCase{{"Utf16BeUnpairedSurrogateOnTheRight"},
                     false,
                     WithMark(k16Be, U"x\n" + kLoneLowSurrogate + U"y\n"),
                     k16Be,
                     6,
                     true,
                     "Couldn't read all of the right file: Not valid UTF-16BE at byte 6.  The "
                     "output file is unchanged.",
                     "Couldn't read all of the right file: Not valid UTF-16BE at byte 6"},
        BadInputCase{{"Utf32LeBeyondU10FFFFWithoutAnOutput"},
                     true,
                     WithMark(k32Le, U"a\n" + std::u32string(1, char32_t{0x110000})),
                     k32Le,
                     12,
                     false,
                     "Couldn't read all of the left file: Not valid UTF-32LE at byte 12.  No "
                     "output file was created.",
                     "Couldn't read all of the left file: Not valid UTF-32LE at byte 12"},
        BadInputCase{{"Utf16LeUnpairedSurrogateBuffersLater"},
                     true,
                     WithMark(k16Le, ManyLines() + kLoneLowSurrogate),
                     k16Le,
                     400002,
                     true,
                     "Couldn't read all of the left file: Not valid UTF-16LE at byte 400002.  The "
                     "output file is unchanged.",
                     ""}),
    plaitwork_test::CaseName<BadInputCase>);

// --- a read error while a sequence is incomplete ----------------------------

// Reads the file with the inode `g_failingInode` as far as byte
// `g_failingFrom`, in reads that stop there, and then fails with EIO, as a
// disk does that cannot read a sector.  Other files read as they are.
ino_t g_failingInode = 0;
off_t g_failingFrom = 0;

ssize_t ReadFailingPartWay(int fd, void* buffer, std::size_t count)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_ino != g_failingInode)
        return ::read(fd, buffer, count);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= g_failingFrom) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, std::min(count, static_cast<std::size_t>(g_failingFrom - at)));
}

class ScopedFailingRead {
public:
    ScopedFailingRead(const std::string& path, off_t from) : saved_(SystemCalls().read)
    {
        struct stat info;
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        g_failingInode = info.st_ino;
        g_failingFrom = from;
        SystemCalls().read = ReadFailingPartWay;
    }
    ~ScopedFailingRead() { SystemCalls().read = saved_; }
    ScopedFailingRead(const ScopedFailingRead&) = delete;
    ScopedFailingRead& operator=(const ScopedFailingRead&) = delete;

private:
    ssize_t (*saved_)(int, void*, std::size_t);
};

// The last read before the error ends between the two halves of a
// surrogate pair.  The first half waits for the second, which never comes:
// what went wrong is the read, and the bytes were not seen to be bad.
TEST(DecodedInputAlone, AReadErrorWhileHalfASurrogatePairIsHeldIsTheReadError)
{
    DecodedInputFiles files;
    MergeRequest request =
        Request(FileSide(), TextSide("<li>", false, "</li>", true), files.Path("out"));
    // The mark, "a", a newline, then the pair's first half at bytes 6 and 7.
    request.left.fileName = files.Write("left", WithMark(k16Le, U"a\n\U0001F600b\n"));
    const std::string expected = std::string("Couldn't read all of the left file: ")
                                 + std::strerror(EIO) + ".  The output file is unchanged.";
    for (const std::size_t buffer : kBufferSizes) {
        SCOPED_TRACE("buffer " + std::to_string(buffer));
        files.Write("out", kOldOutput);
        MergeOptions options;
        options.readBufferSize = buffer;
        ScopedFailingRead failing(request.left.fileName, 8);
        const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
        EXPECT_EQ(StatusOf(outcome), kLeftReadFailed);
        EXPECT_EQ(outcome.systemError, EIO);
        EXPECT_FALSE(outcome.decodeFailure) << "at byte " << outcome.decodeFailure.offset;
        EXPECT_EQ(DescribeOutcome(request, outcome, SystemReason::Appended).message, expected);
        EXPECT_TRUE(SameBytes(ReadAll(request.outputFileName), kOldOutput));
    }
    ScopedFailingRead failing(request.left.fileName, 8);
    const PreviewResult preview = PreviewMerge(request, 1000);
    EXPECT_EQ(StatusOf(preview), kLeftPreviewReadFailed);
    EXPECT_EQ(preview.systemError, EIO);
    EXPECT_FALSE(preview.decodeFailure) << "at byte " << preview.decodeFailure.offset;
}

// --- whether a bad sequence fails the merge ----------------------------------
//
// A merge fails on a bad sequence in a line it reads (copies, or drops as a
// header line or a skipped line), and on none after its last line, however
// far into the file the sequence lies and however large the reader's
// buffers are: the decoder decodes a buffer ahead of the lines read, and
// what it finds there waits until the reading reaches it.

struct BadOffsetCase : plaitwork_test::NamedCase<BadOffsetCase> {
    InputEncoding encoding;
    std::u32string bad;   // the bad sequence, as code points encoded as they are
    std::int64_t offset;  // where it begins in the file
};

// How a merge reads the bad file, for the line `badLine` that holds the
// bad sequence: the bad file's side, the other side, and how many lines
// of "r" the other file has (when it reads one).
struct Reading {
    SideRequest bad;
    SideRequest other;
    std::int64_t otherLines = 0;
    bool padShorter = false;
};

struct ReadingCase {
    const char* name;
    bool readsTheBadLine;
    Reading (*make)(std::int64_t badLine);
};

int LineCount(std::int64_t n)
{
    return static_cast<int>(n);
}

// A round begins only while both files have a line left: the other
// file's last line is read in the last round, which also reads the bad
// file's block (and its skipped lines).
const ReadingCase kReadings[] = {
    {"pairs, the other file ending in the round that reads the bad line", true,
     [](std::int64_t badLine) {
         return Reading{FileSide(), FileSide(), badLine + 1};
     }},
    {"pairs, the other file ending a round before", false,
     [](std::int64_t badLine) {
         return Reading{FileSide(), FileSide(), badLine};
     }},
    {"pairs, the other file ending after three lines", false,
     [](std::int64_t) {
         return Reading{FileSide(), FileSide(), 3};
     }},
    {"header lines dropped up to the bad line, the side copying none", true,
     [](std::int64_t badLine) {
         return Reading{FileSide(-1, 0, LineCount(badLine + 1)), FileSide(), 3};
     }},
    {"header lines dropped up to the line before", false,
     [](std::int64_t badLine) {
         return Reading{FileSide(-1, 0, LineCount(badLine)), FileSide(), 3};
     }},
    {"the bad line skipped after the last block", true,
     [](std::int64_t badLine) {
         const std::int64_t header = (badLine + 1) % 2;
         return Reading{FileSide(1, 1, LineCount(header)), FileSide(),
                        (badLine - header - 1) / 2 + 1};
     }},
    {"the last skipped line the one before", false,
     [](std::int64_t badLine) {
         const std::int64_t header = badLine % 2;
         return Reading{FileSide(1, 1, LineCount(header)), FileSide(), (badLine - header) / 2};
     }},
    {"blocks of five, the bad line last in the last block", true,
     [](std::int64_t badLine) {
         const std::int64_t header = (badLine + 1) % 5;
         return Reading{FileSide(5, 0, LineCount(header)), FileSide(), (badLine + 1 - header) / 5};
     }},
    {"blocks of five, the last block ending the line before", false,
     [](std::int64_t badLine) {
         const std::int64_t header = badLine % 5;
         return Reading{FileSide(5, 0, LineCount(header)), FileSide(), (badLine - header) / 5};
     }},
    {"the shorter file padded", true,
     [](std::int64_t) {
         return Reading{FileSide(), FileSide(), 1, true};
     }},
    {"the file alone in <li></li>", true,
     [](std::int64_t) {
         return Reading{FileSide(), TextSide("<li>", false, "</li>", true)};
     }},
};

class BadSequenceAtAnOffset : public ::testing::TestWithParam<BadOffsetCase> {};

TEST_P(BadSequenceAtAnOffset, FailsExactlyTheMergesThatReadIt)
{
    const BadOffsetCase& c = GetParam();
    const plaitwork_test::TextGoingBad text =
        plaitwork_test::TextWithBadSequenceAt(c.encoding, c.offset, c.bad, 8);
    const std::string raw = WithMark(c.encoding, text.text);
    ASSERT_EQ(raw.substr(static_cast<std::size_t>(c.offset), Encoded(c.encoding, c.bad).size()),
              Encoded(c.encoding, c.bad));
    ASSERT_GE(text.line, 5) << "too few lines before the bad one for every reading";
    DecodedInputFiles files;
    const std::string badFile = files.Write("bad", raw);
    // The same text in UTF-8, where no byte is bad.
    const std::string utf8File = files.Write("bad8", kUtf8Mark + Utf8(text.text));
    const std::string failure = "Not valid " + std::string(InputEncodingName(c.encoding))
                                + " at byte " + std::to_string(c.offset);
    // A buffer of a few bytes makes a read per character: only for the small files.
    std::vector<std::size_t> buffers = {0, 4096};
    if (raw.size() < 4096)
        buffers.push_back(5);

    for (const ReadingCase& reading : kReadings) {
        const Reading r = reading.make(text.line);
        std::string otherText;
        for (std::int64_t i = 0; i < r.otherLines; ++i)
            otherText += "r\n";
        const std::string otherFile = files.Write("other", otherText);
        for (const bool badOnTheLeft : {true, false}) {
            SideRequest bad = r.bad;
            SideRequest other = r.other;
            if (other.fromFile)
                other.fileName = otherFile;
            MergeRequest request = badOnTheLeft ? Request(bad, other, files.Path("out"))
                                                : Request(other, bad, files.Path("out"));
            request.padShorter = r.padShorter;
            SideRequest& badSide = badOnTheLeft ? request.left : request.right;
            badSide.fileName = utf8File;
            const MergeRequest utf8 = [&] {
                MergeRequest copy = request;
                copy.outputFileName = files.Path("out8");
                return copy;
            }();
            badSide.fileName = badFile;
            const MergeOutcome expected = RunMerge(utf8);
            ASSERT_EQ(expected.status, MergeStatus::Merged);
            for (const std::size_t buffer : buffers) {
                SCOPED_TRACE(std::string(reading.name) + (badOnTheLeft ? ", left" : ", right")
                             + ", buffer " + std::to_string(buffer));
                files.Write("out", kOldOutput);
                MergeOptions options;
                options.readBufferSize = buffer;
                const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
                if (!reading.readsTheBadLine) {
                    EXPECT_EQ(outcome.status, MergeStatus::Merged);
                    EXPECT_EQ(outcome.linesWritten, expected.linesWritten);
                    EXPECT_EQ(outcome.linesLeft, expected.linesLeft);
                    EXPECT_TRUE(
                        SameBytes(ReadAll(request.outputFileName), ReadAll(utf8.outputFileName)));
                    continue;
                }
                EXPECT_EQ(StatusOf(outcome), badOnTheLeft ? kLeftReadFailed : kRightReadFailed);
                EXPECT_EQ(DescribeOutcome(request, outcome).message,
                          std::string(badOnTheLeft ? "Couldn't read all of the left file: "
                                                   : "Couldn't read all of the right file: ")
                              + failure + ".  The output file is unchanged.");
                EXPECT_TRUE(SameBytes(ReadAll(request.outputFileName), kOldOutput));
            }
        }
    }
}

const std::u32string kHighSurrogateThenALetter = {char32_t{0xD83D}, U'b'};

// The program's buffer takes 262,144 bytes in its first read; a UTF-16
// read after that takes 174,762 bytes (as many as decode into one buffer),
// a UTF-32 read 262,144.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSequenceAtAnOffset,
    ::testing::Values(
        BadOffsetCase{{"Utf16LeInTheFirstLines"}, k16Le, kLoneLowSurrogate, 50},
        BadOffsetCase{{"Utf16LeFirstByteOfTheSecondRead"}, k16Le, kLoneLowSurrogate, 262144},
        BadOffsetCase{{"Utf16LeLastUnitOfTheFirstRead"}, k16Le, kLoneLowSurrogate, 262142},
        BadOffsetCase{{"Utf16LeLateInTheFirstRead"}, k16Le, kLoneLowSurrogate, 160010},
        BadOffsetCase{{"Utf16LeBeyondTheFirstBuffer"}, k16Le, kLoneLowSurrogate, 360010},
        BadOffsetCase{{"Utf16LeFarBeyond"}, k16Le, kLoneLowSurrogate, 1000010},
        BadOffsetCase{
            {"Utf16BeHighSurrogateInTheFirstLines"}, k16Be, kHighSurrogateThenALetter, 90},
        BadOffsetCase{{"Utf16BeHighSurrogateAcrossTheFirstReadsEnd"},
                      k16Be,
                      kHighSurrogateThenALetter,
                      262142},
        BadOffsetCase{{"Utf16BeHighSurrogateAcrossTheSecondReadsEnd"},
                      k16Be,
                      kHighSurrogateThenALetter,
                      436904},
        BadOffsetCase{
            {"Utf32LeInTheFirstLines"}, k32Le, std::u32string(1, char32_t{0x110000}), 100},
        BadOffsetCase{{"Utf32LeFirstByteOfTheSecondRead"},
                      k32Le,
                      std::u32string(1, char32_t{0x110000}),
                      262144},
        BadOffsetCase{{"Utf32BeSurrogateBeyondTheFirstBuffer"}, k32Be, kLoneLowSurrogate, 360012},
        BadOffsetCase{{"Utf32BeSurrogateFarBeyond"}, k32Be, kLoneLowSurrogate, 1000012}),
    plaitwork_test::CaseName<BadOffsetCase>);

}  // namespace
