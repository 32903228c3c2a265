// PreviewMerge: the first lines of exactly what RunMerge writes, each piece
// with its origin, read only as far as those lines need, from regular files
// only, and with the output never touched.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/line_readers.h"
#include "merge/merge_preview.h"
#include "replace/descriptor_names.h"
#include "replace/system_calls.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/origin_pieces.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

// Reads in binary mode so that CRs and other bytes arrive unchanged. A file that cannot be opened
// gives an empty string, the same as an empty file, so callers check the merge's status first or
// compare with a text that is not empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test its own folder. Tests describe a request by its shape, let WithFiles() put the
// input texts on disk, and then run the preview on the result.
class PreviewTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return folder_.File(name); }

    // Replaces what the file held before, since an ofstream opened this way truncates. Tests can
    // therefore call it again for the same name within one folder, as the rounds of random
    // requests do.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = Path(name);
        std::ofstream file(path, std::ios::binary);
        file << text;
        EXPECT_TRUE(file.good());
        return path;
    }

    // Points the request's file sides at files holding these texts, and
    // its output at a file in the directory.
    MergeRequest WithFiles(MergeRequest request, const std::string& left, const std::string& right)
    {
        // A side that supplies header and footer gets no file, and the text passed for it is
        // ignored. The request is taken by value, so the caller's shape stays as it was and can be
        // used again.
        if (request.left.fromFile)
            request.left.fileName = Write("left", left);
        if (request.right.fromFile)
            request.right.fileName = Write("right", right);
        // Only names the output; no file is made here. A test that needs an existing output has to
        // write it itself.
        request.outputFileName = Path("out");
        return request;
    }

    // Must be declared before dir_, which is initialized from it: members are constructed in the
    // order of their declaration.
    plaitwork_test::TempFolder folder_{"plaitwork-preview"};
    const std::string dir_ = folder_.Name();
};

// The full output cut after its maxLineEnds-th newline and to maxBytes.
std::string ExpectedPrefix(const std::string& full, std::size_t maxLineEnds, std::size_t maxBytes)
{
    // Position just after the last newline accepted so far. For "a\nb\nc" and a limit of 2 it goes
    // 0, 2, 4 and the result is "a\nb\n"; with a limit of 3 there is no third newline and the
    // whole text is kept. A limit of 0 line ends leaves it at 0, so the result is empty.
    std::size_t end = 0;
    for (std::size_t n = 0; n < maxLineEnds; ++n) {
        const std::size_t newline = full.find('\n', end);
        if (newline == std::string::npos) {
            end = full.size();
            break;
        }
        // Steps past the newline, both to keep it in the prefix and to make the next search start
        // behind it.
        end = newline + 1;
    }
    // The tighter limit wins. With 2 line ends and 3 bytes, "a\nb\nc" becomes "a\nb", cut in the
    // middle of a line.
    return full.substr(0, std::min(end, maxBytes));
}

// --- the preview is the start of the merge's output ----------------------

std::string RandomInput(std::mt19937& rng)
{
    // One kind in ten makes a line of 3000 letters, far above the usual 0 to 12, and one in ten
    // ends its line in CR LF. A count of 0 lines is possible too, so some inputs are empty.
    std::uniform_int_distribution<int> lines(0, 30), length(0, 12), kind(0, 9), letter('a', 'z');
    std::string text;
    for (int n = lines(rng); n > 0; --n) {
        const int k = kind(rng);
        std::string line(static_cast<std::size_t>(k == 0 ? 3000 : length(rng)), 'x');
        for (char& c : line)
            c = static_cast<char>(letter(rng));
        text += line + (k == 1 ? "\r\n" : "\n");
    }
    // About three inputs in ten end in a line without a newline, the case in which the merge has
    // to decide how the last line is ended.
    if (kind(rng) < 3)
        text += "tail";
    return text;
}

// Draws either a file side or a header and footer side. Both come without a file name, which
// WithFiles() fills in afterwards for the file sides.
SideRequest RandomSide(std::mt19937& rng, bool fromFile)
{
    // Include and skip counts go down to -1, since the request checks accept negative values and
    // the preview has to treat them as the merge does.
    std::uniform_int_distribution<int> include(-1, 4), skip(-1, 3), headerSkip(0, 4), coin(0, 1);
    if (!fromFile)
        return TextSide(coin(rng) ? "<h>" : "", coin(rng) == 1, coin(rng) ? "</h>" : "",
                        coin(rng) == 1);
    // An include count of 0 is refused by the request checks, so it is replaced by 2 and each
    // round has a request that can be merged.
    int count = include(rng);
    return FileSide(count == 0 ? 2 : count, skip(rng), headerSkip(rng), coin(rng) == 1);
}

// Uses the real merge as the reference: it runs RunMerge, reads the file it wrote, cuts that to
// the two limits and compares the preview with the result. A change that affects both the merge
// and the preview alike is not noticed here; the origin table below spells out its bytes.
void ExpectPrefixOfMerge(const MergeRequest& request, std::size_t maxLineEnds, std::size_t maxBytes,
                         const std::string& label)
{
    SCOPED_TRACE(label + ", " + std::to_string(maxLineEnds) + " line ends, "
                 + std::to_string(maxBytes) + " bytes");
    // Has to come before ReadAll(), which reads the file this merge writes.
    const MergeOutcome outcome = RunMerge(request);
    ASSERT_EQ(outcome.status, MergeStatus::Merged);
    const std::string full = ReadAll(request.outputFileName);

    const PreviewResult preview = PreviewMerge(request, maxLineEnds, maxBytes);
    ASSERT_EQ(preview.status, PreviewStatus::Shown);
    const std::string expected = ExpectedPrefix(full, maxLineEnds, maxBytes);
    const std::string bytes = preview.Bytes();
    EXPECT_TRUE(SameBytes(bytes, expected));
    // More follows exactly when the limits cut something off. An output that ends right at a limit
    // must not claim more.
    EXPECT_EQ(preview.moreFollows, expected.size() < full.size());
    // Counted from the bytes shown, so a newline inside a header, footer or padding counts like
    // one from a file.
    EXPECT_EQ(preview.lineEnds,
              static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    // Starts at 1 so that each piece has a predecessor; with no piece or a single one the loop
    // does nothing.
    for (std::size_t i = 1; i < preview.pieces.size(); ++i)
        EXPECT_NE(preview.pieces[i].origin, preview.pieces[i - 1].origin)
            << "pieces of one origin are joined";
}

TEST_F(PreviewTest, IsThePrefixOfTheMergeForEachShape)
{
    // The right text mixes a CR LF line with a last line that has no newline, and is shorter than
    // the left one, so the merge also reaches the end of one file before the other.
    const std::string left = "l1\nl2\nl3\nl4\nl5\n";
    const std::string right = "r1\nr2\r\nr3";
    const MergeRequest shapes[] = {
        Request(FileSide(2, 1), FileSide(1)),
        Request(FileSide(1), TextSide("<", true, ">", false)),
        Request(TextSide("[", false, "]", true), FileSide(3, 0, 1)),
    };
    for (const MergeRequest& shape : shapes) {
        const MergeRequest request = WithFiles(shape, left, right);
        // 0 asks for no line at all, 1, 2 and 5 stop inside or near the end of the output, and 200
        // is more than any of these shapes writes.
        for (std::size_t lines : {0u, 1u, 2u, 5u, 200u})
            ExpectPrefixOfMerge(request, lines, kPreviewMaxBytes, "shape");
        // Seven bytes end within a line for the first shape: "l1\nl2\n" takes six, and the seventh
        // is the "r" of "r1".
        ExpectPrefixOfMerge(request, 200, 7, "shape, byte limit");
    }
}

TEST_F(PreviewTest, IsThePrefixOfTheMergeForRandomRequests)
{
    // A fixed seed repeats the same rounds on each run, so a failure can be found again by the
    // round number in its label.
    std::mt19937 rng(20260113);
    std::uniform_int_distribution<int> shape(0, 2), lines(0, 25), bytes(1, 200);
    for (int round = 0; round < 80; ++round) {
        // 0 makes both sides files, 1 makes the right side text and 2 the left. Both sides are
        // never text, which the request checks would refuse.
        const int s = shape(rng);
        const MergeRequest request =
            WithFiles(Request(RandomSide(rng, s != 2), RandomSide(rng, s != 1)), RandomInput(rng),
                      RandomInput(rng));
        const std::size_t maxLines = static_cast<std::size_t>(lines(rng));
        // Every fourth round, starting with round 0, gets a limit of 1 to 200 bytes; in the others
        // the line limit is normally the one that cuts.
        const std::size_t maxBytes =
            round % 4 == 0 ? static_cast<std::size_t>(bytes(rng)) : kPreviewMaxBytes;
        ExpectPrefixOfMerge(request, maxLines, maxBytes, "round " + std::to_string(round));
    }
}

// The merge's last write cut by a limit: nothing is written after it, so
// the preview must still say that more follows.
TEST_F(PreviewTest, SaysMoreFollowsWhenTheLastWriteIsCut)
{
    // In the third row a stripped line of 12 letters meets a limit of 7 bytes, so "abcdefg" is
    // shown with no newline in sight. The fourth row's line is 100 bytes longer than the default
    // byte limit. Neither can rely on a line end to notice the cut.
    const struct {
        const char* name;
        MergeRequest shape;
        std::string left;
        std::size_t maxLineEnds;
        std::size_t maxBytes;
    } cases[] = {
        {"a footer holding a line end, cut after it",
         Request(FileSide(), TextSide("<", false, "f1\nf2", false)), "a", 1, kPreviewMaxBytes},
        {"a footer ending in a line end, cut inside",
         Request(FileSide(), TextSide("", false, "f1\nf2\n", false)), "a", 1, kPreviewMaxBytes},
        {"a stripped line, cut by the byte limit",
         Request(FileSide(1, 0, 0, true), TextSide("", false, "", false)), "abcdefghijkl", 200, 7},
        {"a stripped line longer than the preview holds",
         Request(FileSide(1, 0, 0, true), TextSide("", false, "", false)),
         std::string(kPreviewMaxBytes + 100, 'x'), 200, kPreviewMaxBytes},
    };
    for (const auto& c : cases) {
        const MergeRequest request = WithFiles(c.shape, c.left, "");
        ExpectPrefixOfMerge(request, c.maxLineEnds, c.maxBytes, c.name);
        // Repeats the check with a fixed expectation: the helper would also accept "nothing
        // follows" if a row's limits did not cut its output, and the row would then prove nothing.
        EXPECT_TRUE(PreviewMerge(request, c.maxLineEnds, c.maxBytes).moreFollows) << c.name;
    }
}

// A read that fails part way is reported for the side that failed: the
// failing file's first read gives its first line only, the next one fails.
ino_t g_failingInode = 0;
// Counts the reads of the failing file only. The test sets it back to 0 before each preview, since
// a count left from the previous round would make the very first read fail.
int g_failingReads = 0;
// Stands in for the engine's read call. It has to be a plain function to fit the table of system
// calls, so the file to fail is passed through the globals above.
ssize_t ReadFailingForOneFile(int fd, void* buffer, std::size_t count)
{
    struct stat info;
    // A read sees a descriptor and no name, so the file is recognized by its inode. Reads of other
    // files go straight to the system.
    if (::fstat(fd, &info) == 0 && info.st_ino == g_failingInode) {
        // Three bytes are exactly "l1\n" or "r1\n". The first line arrives whole and the error
        // comes only when the next one is wanted.
        if (g_failingReads++ == 0)
            return ::read(fd, buffer, std::min<std::size_t>(count, 3));
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

TEST_F(PreviewTest, NamesTheSideWhoseReadFailed)
{
    // Copies the whole table so that it can be put back after each round.
    const EngineSystemCalls saved = SystemCalls();
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const MergeRequest request =
            WithFiles(Request(FileSide(), FileSide()), "l1\nl2\n", "r1\nr2\n");
        const std::string& failing = left ? request.left.fileName : request.right.fileName;
        struct stat info;
        ASSERT_EQ(::stat(failing.c_str(), &info), 0);
        g_failingInode = info.st_ino;
        // Both globals are set before the replacement goes in, because the first read may already
        // depend on them.
        g_failingReads = 0;
        SystemCalls().read = ReadFailingForOneFile;
        const PreviewResult preview = PreviewMerge(request, 200);
        // Put back before the checks, so nothing after the preview runs with the failing read. The
        // ASSERT above sits ahead of the replacement, so leaving the test there changes nothing.
        SystemCalls() = saved;

        EXPECT_EQ(StatusOf(preview), left ? kLeftPreviewReadFailed : kRightPreviewReadFailed);
        EXPECT_EQ(preview.systemError, EIO);
        const PreviewProblem problem = DescribePreviewProblem(request, preview);
        // The message ends with the system's own text for EIO, which shows that the saved error
        // number reaches the user.
        EXPECT_EQ(problem.message, std::string("Couldn't read all of the ")
                                       + (left ? "left" : "right") + " file: Input/output error");
        EXPECT_EQ(problem.fileName, failing);
    }
}

// --- where each piece comes from -----------------------------------------

using Pieces = plaitwork_test::OriginPieces;
// Short names keep the expected pieces in the table below readable as one line per row.
constexpr OutputOrigin L = OutputOrigin::LinesOf(MergeSide::Left);
constexpr OutputOrigin R = OutputOrigin::LinesOf(MergeSide::Right);
constexpr OutputOrigin H = OutputOrigin::Of(OriginKind::Header);
constexpr OutputOrigin F = OutputOrigin::Of(OriginKind::Footer);
constexpr OutputOrigin P = OutputOrigin::Of(OriginKind::Padding);

// One input pair with the exact pieces expected from it. The byte limit is not part of a row, so
// PreviewMerge's default applies.
struct OriginCase : plaitwork_test::NamedCase<OriginCase> {
    MergeRequest request;
    std::string left;
    std::string right;
    std::size_t maxLineEnds;
    Pieces expected;
    bool moreFollows;
};

// A side's lines by the side's name, every other text by its kind.
const char* OriginName(OutputOrigin origin)
{
    // Only the Lines kind is told apart by side; headers, footers and padding are shown by kind
    // alone.
    return origin.kind == OriginKind::Lines ? SideName(origin.side)
                                            : plaitwork_test::OriginKindName(origin.kind);
}

// Turns pieces into one line of text for the failure message, with newlines escaped so that "a"
// and "a\n" can be told apart.
std::string Show(const Pieces& pieces)
{
    std::string text;
    for (const auto& piece : pieces)
        text += std::string(OriginName(piece.first)) + " " + ::testing::PrintToString(piece.second)
                + "; ";
    return text;
}

std::vector<OriginCase> OriginCases()
{
    const SideRequest frame = TextSide("<", true, ">", true);
    return {
        {"TwoFilesStopWithTheShorter",
         Request(FileSide(), FileSide()),
         "a\nb\n",
         "1\n2\n3\n",
         200,
         {{L, "a\n"}, {R, "1\n"}, {L, "b\n"}, {R, "2\n"}},
         false},
        {"TwoFilesPaddedAndTheEndIsPadding",
         plaitwork_test::Padded(Request(FileSide(), FileSide())),
         "a\nb\n",
         "1\n2\n3\n",
         200,
         {{L, "a\n"}, {R, "1\n"}, {L, "b\n"}, {R, "2\n"}, {P, "\n"}, {R, "3\n"}},
         false},
        {"OneFileWrappedInHeaderAndFooter",
         Request(FileSide(), frame),
         "x\ny\n",
         "",
         200,
         {{H, "<\n"}, {L, "x\n"}, {F, ">\n"}, {H, "<\n"}, {L, "y\n"}, {F, ">\n"}},
         false},
        {"LastLineWithoutNewlineIsTheFile",
         Request(FileSide(), frame),
         "x\nz",
         "",
         200,
         {{H, "<\n"}, {L, "x\n"}, {F, ">\n"}, {H, "<\n"}, {L, "z\n"}, {F, ">\n"}},
         false},
        {"RightFileWrappedInTheLeftSidesText",
         Request(TextSide("[", false, "]", false), FileSide()),
         "",
         "r\n",
         1,
         {{H, "["}, {R, "r\n"}},
         true},
        {"HeaderWithoutNewlineIsGluedToTheLine",
         Request(FileSide(), TextSide("<", false, ">", true)),
         "x\n",
         "",
         2,
         {{H, "<"}, {L, "x\n"}, {F, ">\n"}},
         false},
        {"StripJoinsLeftLinesToTheRight",
         Request(FileSide(1, 0, 0, true), FileSide()),
         "a\nb\n",
         "1\n2\n",
         2,
         {{L, "a"}, {R, "1\n"}, {L, "b"}, {R, "2\n"}},
         false},
        {"ABlockCutShortKeepsItsFooter",
         Request(FileSide(3), frame),
         "x\n",
         "",
         200,
         {{H, "<\n"}, {L, "x\n"}, {F, ">\n"}},
         false},
        {"PaddingFillsTheBlock",
         plaitwork_test::Padded(Request(FileSide(3), FileSide())),
         "x\n",
         "1\n",
         200,
         {{L, "x\n"}, {P, "\n\n"}, {R, "1\n"}},
         false},
        {"PadWithFillsTheBlock",
         plaitwork_test::Padded(Request(FileSide(3), FileSide()), "NULL"),
         "x\n",
         "1\n",
         200,
         {{L, "x\n"}, {P, "NULL\nNULL\n"}, {R, "1\n"}},
         false},
        {"HeaderSkipDropsTheFirstLines",
         Request(FileSide(1, 0, 2), FileSide(1, 0, 1)),
         "h1\nh2\na\n",
         "t\n1\n",
         2,
         {{L, "a\n"}, {R, "1\n"}},
         false},
        {"SkipAfterEachBlock",
         Request(FileSide(1, 1), frame),
         "1\n2\n3\n",
         "",
         6,
         {{H, "<\n"}, {L, "1\n"}, {F, ">\n"}, {H, "<\n"}, {L, "3\n"}, {F, ">\n"}},
         false},
        {"ByteOrderMarkGoesWithItsFile",
         Request(FileSide(), FileSide()),
         "a\n",
         "\xEF\xBB\xBF"
         "1\n",
         2,
         {{R, "\xEF\xBB\xBF"}, {L, "a\n"}, {R, "1\n"}},
         false},
        {"EmptyHeaderAndFooterAddNothing",
         Request(FileSide(2), TextSide("", false, "", false)),
         "a\n",
         "",
         200,
         {{L, "a\n"}},
         false},
    };
}

// Adds the parameter through WithParamInterface because PreviewTest is already a full fixture;
// deriving from TestWithParam as well would bring in ::testing::Test twice.
class PreviewOriginTest : public PreviewTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(PreviewOriginTest, PiecesCarryTheirOrigin)
{
    const OriginCase& c = GetParam();
    const PreviewResult preview =
        PreviewMerge(WithFiles(c.request, c.left, c.right), c.maxLineEnds);
    ASSERT_EQ(preview.status, PreviewStatus::Shown);
    Pieces actual;
    // Copies the pieces into the table's own type so that both lists can be compared and printed
    // in the same way.
    for (const PreviewPiece& piece : preview.pieces)
        actual.emplace_back(piece.origin, piece.bytes);
    EXPECT_EQ(actual, c.expected) << "actual   " << Show(actual) << "\nexpected "
                                  << Show(c.expected);
    EXPECT_EQ(preview.moreFollows, c.moreFollows);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewOriginTest, ::testing::ValuesIn(OriginCases()),
                         plaitwork_test::CaseName<OriginCase>);

// --- it reads only what it needs -----------------------------------------

std::size_t g_bytesRead = 0;
// Reads as usual and adds up what arrived, not what was asked for, so a short read counts with its
// real size.
ssize_t CountingRead(int fd, void* buffer, std::size_t count)
{
    const ssize_t got = ::read(fd, buffer, count);
    // A failed read returns -1, which as an unsigned size would be a huge number, so only positive
    // results are added.
    if (got > 0)
        g_bytesRead += static_cast<std::size_t>(got);
    return got;
}

// Counts the engine's reads for as long as the object lives. Restoring in the destructor also
// covers a test that leaves early through an ASSERT.
class CountedReads {
public:
    // The table is saved in the initializer list, before the body replaces its read entry; the
    // other way round the destructor would put the counting version back.
    CountedReads() : saved_(SystemCalls())
    {
        g_bytesRead = 0;
        SystemCalls().read = CountingRead;
    }
    ~CountedReads() { SystemCalls() = saved_; }

private:
    EngineSystemCalls saved_;
};

TEST_F(PreviewTest, ReadsOnlyTheStartOfALargeInput)
{
    // 8 MiB in each file: 32 read buffers.
    std::string text;
    // 63 letters and the newline make 64 bytes, so the loop adds 131072 lines to reach 8 MiB.
    const std::string line(63, 'x');
    while (text.size() < 8u << 20)
        text += line + '\n';
    // The second case also reads the lines it skips. The third asks for a block far longer than
    // the file, so the preview must stop at its limit instead of reading on to find the block's
    // end.
    const struct {
        const char* name;
        MergeRequest request;
    } cases[] = {
        {"two files", Request(FileSide(), FileSide())},
        {"one file, skip after each block",
         Request(FileSide(1, 1), TextSide("<", true, ">", true))},
        {"padding after a short block",
         Request(FileSide(1000000000), TextSide("<", true, ">", true))},
    };
    // Writes the large files once; each case then borrows their names.
    const MergeRequest files = WithFiles(Request(FileSide(), FileSide()), text, text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergeRequest request = c.request;
        request.left.fileName = files.left.fileName;
        request.right.fileName = files.right.fileName;
        // Made anew in each round, which sets the count to zero, and made before the preview,
        // whose reads it has to see.
        CountedReads counted;
        const PreviewResult preview = PreviewMerge(request, 200);
        ASSERT_EQ(preview.status, PreviewStatus::Shown);
        EXPECT_TRUE(preview.moreFollows);
        // 200 lines of 64 bytes are 12800 bytes. Dropping every second line does not double the
        // need, because two of the three line ends in such a block come from header and footer.
        EXPECT_LE(preview.lineEnds, 200u);
        // Each file side reads its first buffer; the 200 lines lie in it.
        EXPECT_LE(g_bytesRead, 2 * FdLineReader::kBufferSize);
    }
}

// --- what it refuses and what it never touches ---------------------------

TEST_F(PreviewTest, NeverCreatesOrChangesTheOutput)
{
    MergeRequest request =
        WithFiles(Request(FileSide(), TextSide("<", true, ">", true)), "a\n", "");
    ASSERT_EQ(PreviewMerge(request, 200).status, PreviewStatus::Shown);
    struct stat info;
    // stat must fail here: WithFiles() only named the output, so a file found at that path could
    // only have come from the preview.
    EXPECT_NE(::stat(request.outputFileName.c_str(), &info), 0) << "no output file is created";

    // Writes to the same path the request names as its output, to check the second half of the
    // rule: an existing file keeps its content.
    Write("out", "keep me");
    ASSERT_EQ(PreviewMerge(request, 200).status, PreviewStatus::Shown);
    EXPECT_EQ(ReadAll(request.outputFileName), "keep me");
}

TEST_F(PreviewTest, DoesNotReadAFifoOrADevice)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO has no writer and /dev/zero has no end, so reading either one would not finish by
    // itself.
    const struct {
        const char* name;
        std::string file;
    } inputs[] = {{"FIFO", fifo}, {"character device", "/dev/zero"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        // A read of the FIFO would wait for a writer forever; the test's
        // time limit catches that.
        MergeRequest request = Request(FileSide(), FileSide(1, 0, 0, false, input.file));
        // The left side is a regular file, so the status can only be about the right one.
        request.left.fileName = Write("left", "a\n");
        const PreviewResult preview = PreviewMerge(request, 200);
        EXPECT_EQ(StatusOf(preview), kRightNotRegularFile);
        // Nothing is shown at all, not even the left file's line that could have been read.
        EXPECT_TRUE(preview.pieces.empty());
        const PreviewProblem problem = DescribePreviewProblem(request, preview);
        EXPECT_EQ(problem.message,
                  "The right file is not a regular file.  The preview does not read it, "
                  "so that it never waits for data.");
        EXPECT_EQ(problem.fileName, input.file);
    }
}

TEST_F(PreviewTest, NamesTheFileAndTheReasonWhenAnInputCannotBeOpened)
{
    // The folder row expects a failed open with the system's "Is a directory", and not the "not a
    // regular file" status that a FIFO or device gets.
    const struct {
        const char* name;
        std::string file;
        bool left;
        SidedPreviewStatus status;
        std::string message;
    } cases[] = {
        {"missing left", dir_ + "/missing", true, kLeftPreviewOpenFailed,
         "Couldn't open the left file: No such file or directory"},
        {"right is a folder", dir_, false, kRightPreviewOpenFailed,
         "Couldn't open the right file: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides start with good files and one name is then replaced, so each row has a single
        // cause of failure.
        MergeRequest request = WithFiles(Request(FileSide(), FileSide()), "a\n", "b\n");
        (c.left ? request.left : request.right).fileName = c.file;
        const PreviewResult preview = PreviewMerge(request, 200);
        EXPECT_EQ(StatusOf(preview), c.status);
        const PreviewProblem problem = DescribePreviewProblem(request, preview);
        EXPECT_EQ(problem.message, c.message);
        // Names the file as the request gave it, for the side that failed.
        EXPECT_EQ(problem.fileName, c.file);
    }
}

// The preview opens its inputs as the merge does: a name such as /dev/fd/N
// for a descriptor the program opened itself is refused, or the preview
// would read a file nobody named.  Run in a child process, which notes its
// descriptors at its start as the programs do in main().
TEST(PreviewDescriptorNameTest, ADescriptorTheProgramOpenedItselfIsRefused)
{
    // A writable array and not a pointer to a literal, since mkstemp replaces the X characters in
    // place with the name it chose.
    char path[] = "/tmp/plaitwork-preview-fd-XXXXXX";
    const int made = ::mkstemp(path);
    ASSERT_GE(made, 0);
    // Six letters and the newline are the 7 bytes. The content gives the preview something to show
    // if the name were accepted.
    ASSERT_EQ(::write(made, "secret\n", 7), 7);
    ::close(made);
    // In this style the child starts the test program again and runs this test up to the statement
    // below, instead of going on from a fork of the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The order inside matters: the descriptors are noted first and the file is opened afterwards,
    // so its descriptor is one the program opened itself. A failed EXPECT in the child would not
    // reach the parent, so the result travels as the exit code, 0 only if the open was refused
    // with EBADF. _Exit ends the child without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            NoteDescriptorsOpenAtStart();
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            MergeRequest request;
            request.left.fromFile = true;
            request.left.fileName = "/dev/fd/" + std::to_string(fd);
            const PreviewResult result = PreviewMerge(request, 10);
            const bool refused =
                StatusOf(result) == kLeftPreviewOpenFailed && result.systemError == EBADF;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::unlink(path);
}

}  // namespace
