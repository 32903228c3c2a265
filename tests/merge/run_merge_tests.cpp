// RunMerge on real files: opening order and failures, the refusal to write
// over an input, write failures and complete merges.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using plaitwork_test::CaseName;
using plaitwork_test::FileSide;
using plaitwork_test::NamedCase;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::SameBytes;
using plaitwork_test::TextSide;

// ASSERT_TRUE needs a void function and returns only from this helper: after a failed write the
// calling test is marked as failed but runs on. Binary mode keeps CR and NUL bytes as given.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> ReadFile(const fs::path& path)
{
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined also counts as a missing file.
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes and skip no white space. An empty file gives an empty
    // string, which stays distinct from the nullopt of a missing one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test gets a fresh, empty directory of its own.
class RunMergeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        std::error_code ec;
        if (!savedCwd_.empty()) {
            fs::current_path(savedCwd_, ec);
        }
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the test from inside its directory, for relative names.
    void EnterDirectory()
    {
        // Saved before the change, and meant to be called once per test: a second call would save
        // the test directory itself as the place to return to.
        savedCwd_ = fs::current_path();
        fs::current_path(dir_);
    }

    plaitwork_test::TempFolder folder_{"plaitwork-merge"};
    const fs::path dir_ = folder_.Path();
    fs::path savedCwd_;
};

// ---- complete merges -----------------------------------------------------------

// Each row writes its files into the test directory, runs RunMerge and
// compares the output; every file but the output must keep its content.
// Names in the request are inside the test directory.
struct CompleteMergeCase : NamedCase<CompleteMergeCase> {
    std::map<std::string, std::string> files;  // written before the merge
    MergeRequest request;
    std::string expected;  // the output file afterwards
    std::int64_t lines;
    bool fromInsideDirectory = false;  // relative names, resolved by the process
    std::optional<MergeSide> linesLeft = std::nullopt;
};

// The header/footer side's file name is left over from the other mode and
// must not be opened, nor taken for an input.
SideRequest WithLeftoverName(SideRequest side, std::string fileName)
{
    side.fileName = std::move(fileName);
    return side;
}

std::vector<CompleteMergeCase> CompleteMergeCases()
{
    const std::string longLine(10000, 'q');
    return {
        {"TwoFilesMergeAndTruncateAnExistingOutput",
         {{"left.txt", "l1\nl2\n"},
          {"right.txt", "r1\nr2\nr3\nr4\nr5\n"},
          {"out.txt", std::string(4096, 'o') + "\n"}},
         Request(FileSide(1, 0, 0, false, "left.txt"), FileSide(1, 0, 0, false, "right.txt")),
         "l1\nr1\nl2\nr2\n",
         4,
         false,
         MergeSide::Right},
        {"LeftFileWrappedInHeaderAndFooter",
         {{"left.txt", "x\ny\nz\n"}},
         Request(FileSide(1, 0, 0, false, "left.txt"),
                 WithLeftoverName(TextSide("<", true, ">", true), "missing/right.txt")),
         "<\nx\n>\n<\ny\n>\n<\nz\n>\n",
         9},
        {"RightFileWrappedInHeaderAndFooter",
         {{"right.txt", "x\ny\nz"}},
         Request(WithLeftoverName(TextSide("<", true, ">", true), "missing/left.txt"),
                 FileSide(1, 0, 0, false, "right.txt")),
         "<\nx\n>\n<\ny\n>\n<\nz\n>\n",
         9},
        // A side whose blocks read nothing (a negative count) keeps all its
        // lines, but none of them was left by the merge stopping: the note
        // about lines left must not name it, though the other file ends
        // inside a block (which is cut short there).
        {"RightSideThatReadsNothingIsNotSaidToHaveLinesLeft",
         {{"left.txt", "l1\nl2\nl3\n"}, {"right.txt", "r1\nr2\nr3\n"}},
         Request(FileSide(2, 0, 0, false, "left.txt"), FileSide(-1, 0, 0, false, "right.txt")),
         "l1\nl2\nl3\n",
         3},
        {"LeftSideThatReadsNothingIsNotSaidToHaveLinesLeft",
         {{"left.txt", "l1\nl2\nl3\n"}, {"right.txt", "r1\nr2\nr3\n"}},
         Request(FileSide(-1, -2, 1, false, "left.txt"), FileSide(2, 0, 0, false, "right.txt")),
         "r1\nr2\nr3\n",
         3},
        {"HeaderSkipBeyondFileLeavesAnEmptyOutput",
         {{"left.txt", "a\nb\n"}, {"out.txt", "old\n"}},
         Request(FileSide(1, 0, 9, false, "left.txt"), TextSide("<", true, ">", true)),
         "",
         0},
        // CR LF line ends, a long line, NUL bytes, a lone CR kept mid-line
        // and a CR kept at the very end.
        {"FileBytesAreCopiedWhole",
         {{"left.txt", "a\r\n" + longLine + "\r\nn\0ul\r\nc\rr\r"s}},
         Request(FileSide(1, 0, 0, false, "left.txt"), PlainSide()),
         "a\n" + longLine + "\nn\0ul\nc\rr\r\n"s,
         4},
        {"BothSidesMayReadTheSameFile",
         {{"same.txt", "a\nb\n"}},
         Request(FileSide(1, 0, 0, false, "same.txt"), FileSide(1, 0, 0, false, "same.txt")),
         "a\na\nb\nb\n",
         4},
        {"RelativeNamesAreTakenFromTheCurrentDirectory",
         {{"left.txt", "a\n"}, {"right.txt", "1\n"}},
         Request(FileSide(1, 0, 0, false, "left.txt"), FileSide(1, 0, 0, false, "right.txt")),
         "a\n1\n",
         2,
         true},
        {"OutputWithTheSameContentButAnotherFileIsAccepted",
         {{"left.txt", "a\n"}, {"copy.txt", "a\n"}},
         Request(FileSide(1, 0, 0, false, "left.txt"), PlainSide(), "copy.txt"),
         "a\n",
         1},
        {"HeaderFooterSideNamingTheOutputIsNotAnInput",
         {{"right.txt", "a\n"}, {"out.txt", "old\n"}},
         Request(WithLeftoverName(TextSide("[", false, "]", true), "out.txt"),
                 FileSide(1, 0, 0, false, "right.txt")),
         "[a\n]\n",
         2},
    };
}

// RunMergeTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class RunMergeComplete : public RunMergeTest,
                         public ::testing::WithParamInterface<CompleteMergeCase> {};

TEST_P(RunMergeComplete, WritesTheOutputAndReportsTheLineEnds)
{
    const CompleteMergeCase& c = GetParam();
    for (const auto& [name, content] : c.files) {
        WriteFile(Path(name), content);
    }
    MergeRequest request = c.request;
    if (c.fromInsideDirectory) {
        EnterDirectory();
    } else {
        for (std::string* name :
             {&request.left.fileName, &request.right.fileName, &request.outputFileName}) {
            if (!name->empty()) {
                *name = Path(*name);
            }
        }
    }

    const MergeOutcome outcome = RunMerge(request);

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, c.lines);
    EXPECT_EQ(outcome.linesLeft, c.linesLeft);
    const std::string output = c.request.outputFileName;
    EXPECT_TRUE(SameBytes(ReadFile(Path(output)).value_or("(none)"), c.expected));
    for (const auto& [name, content] : c.files) {
        if (name != output) {
            EXPECT_EQ(ReadFile(Path(name)), content) << name;
        }
    }
    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    const std::string note = c.linesLeft == MergeSide::Right
                                 ? "  The right file has lines left that were not merged: a "
                                   "merge of two files stops at the end of the shorter one.  Pad "
                                   "The Shorter File (--pad-shorter) keeps them."
                                 : "";
    EXPECT_EQ(shown.message, "Files merged successsfully.  " + std::to_string(c.lines)
                                 + " total lines written." + note);
    EXPECT_EQ(shown.caption, "");
}

INSTANTIATE_TEST_SUITE_P(Files, RunMergeComplete, ::testing::ValuesIn(CompleteMergeCases()),
                         CaseName<CompleteMergeCase>);

// ---- open failures ------------------------------------------------------------

enum class Prepare { Nothing, LeftDirectory, RightDirectory, OutputDirectory };

struct OpenFailureCase : NamedCase<OpenFailureCase> {
    const char* left;  // names inside the test directory
    const char* right;
    const char* output;
    Prepare prepare;
    SidedStatus status;
    const char* message;
    const char* captionName;    // which of left/right/output the caption shows
    // When false, left is ignored and may be empty; the right side reads a file in each row.
    bool leftReadsFile = true;  // else the left side is a header/footer pair
};

class RunMergeOpenFailure : public RunMergeTest,
                            public ::testing::WithParamInterface<OpenFailureCase> {
protected:
    // Both good inputs are written even for rows that name other files, so that the test can check
    // afterwards that they kept their content.
    void PrepareInputs(const OpenFailureCase& c)
    {
        WriteFile(Path("left.txt"), "l1\n");
        WriteFile(Path("right.txt"), "r1\n");
        if (c.prepare == Prepare::LeftDirectory) {
            fs::create_directory(Path(c.left));
        }
        if (c.prepare == Prepare::RightDirectory) {
            fs::create_directory(Path(c.right));
        }
        if (c.prepare == Prepare::OutputDirectory) {
            fs::create_directory(Path(c.output));
        }
    }

    MergeRequest RequestFor(const OpenFailureCase& c) const
    {
        const SideRequest left = c.leftReadsFile ? FileSide(1, 0, 0, false, Path(c.left))
                                                 : TextSide("<", true, ">", true);
        // All the file names go through Path(), so the caption is expected to be the full path and
        // not the short name of the row.
        return Request(left, FileSide(1, 0, 0, false, Path(c.right)), Path(c.output));
    }
};

TEST_P(RunMergeOpenFailure, ReportsTheFileAndLeavesEverythingAsItWas)
{
    const OpenFailureCase& c = GetParam();
    PrepareInputs(c);
    const MergeRequest request = RequestFor(c);
    const bool outputCanExist = c.prepare != Prepare::OutputDirectory
                                && std::string(c.output).find('/') == std::string::npos;

    // First with no output file: none may be created.
    MergeOutcome outcome = RunMerge(request);
    EXPECT_EQ(StatusOf(outcome), c.status);
    if (outputCanExist) {
        EXPECT_EQ(ReadFile(Path(c.output)), std::nullopt) << "output was created";
    }

    // Then with an existing output file: it keeps its content.
    if (outputCanExist) {
        WriteFile(Path(c.output), "keep me\n");
        outcome = RunMerge(request);
        EXPECT_EQ(StatusOf(outcome), c.status);
        EXPECT_EQ(ReadFile(Path(c.output)), "keep me\n");
    }

    EXPECT_EQ(ReadFile(Path("left.txt")), "l1\n");
    EXPECT_EQ(ReadFile(Path("right.txt")), "r1\n");

    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    EXPECT_EQ(shown.message, c.message);
    EXPECT_EQ(shown.caption, Path(c.captionName));
}

const char* const kLeftMsg = "Couldn't open the left file.";
const char* const kRightMsg = "Couldn't open the right file.";
const char* const kOutputMsg = "Couldn't open the output file.";

INSTANTIATE_TEST_SUITE_P(
    Inputs, RunMergeOpenFailure,
    ::testing::Values(OpenFailureCase{"LeftMissing", "nope.txt", "right.txt", "out.txt",
                                      Prepare::Nothing, kLeftOpenFailed, kLeftMsg, "nope.txt"},
                      OpenFailureCase{"BothMissingReportsLeft", "nope.txt", "gone.txt", "out.txt",
                                      Prepare::Nothing, kLeftOpenFailed, kLeftMsg, "nope.txt"},
                      OpenFailureCase{"RightMissing", "left.txt", "gone.txt", "out.txt",
                                      Prepare::Nothing, kRightOpenFailed, kRightMsg, "gone.txt"},
                      OpenFailureCase{"LeftIsDirectory", "adir", "right.txt", "out.txt",
                                      Prepare::LeftDirectory, kLeftOpenFailed, kLeftMsg, "adir"},
                      OpenFailureCase{"RightIsDirectory", "left.txt", "adir", "out.txt",
                                      Prepare::RightDirectory, kRightOpenFailed, kRightMsg, "adir"},
                      OpenFailureCase{"OutputInMissingDirectory", "left.txt", "right.txt",
                                      "nodir/out.txt", Prepare::Nothing,
                                      MergeStatus::OutputOpenFailed, kOutputMsg, "nodir/out.txt"},
                      OpenFailureCase{"OutputIsDirectory", "left.txt", "right.txt", "odir",
                                      Prepare::OutputDirectory, MergeStatus::OutputOpenFailed,
                                      kOutputMsg, "odir"},
                      OpenFailureCase{"OneFileShapeWithDirectoryInput", "", "adir", "out.txt",
                                      Prepare::RightDirectory, kRightOpenFailed, kRightMsg, "adir",
                                      false}),
    CaseName<OpenFailureCase>);

// Runs RunMerge in a child process that, when the tests run as root, gives
// up root first, so that file permissions apply.  Returns the status, with
// its side (the exit status is twice the status, plus one for the right side).
std::optional<SidedStatus> RunMergeWithoutRoot(const MergeRequest& request)
{
    const pid_t child = fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        const MergeOutcome outcome = RunMerge(request);
        _exit(2 * static_cast<int>(outcome.status) + (outcome.side == MergeSide::Right ? 1 : 0));
    }
    int wstatus = 0;
    if (waitpid(child, &wstatus, 0) != child || !WIFEXITED(wstatus)
        || WEXITSTATUS(wstatus) >= 100) {
        return std::nullopt;
    }
    const int code = WEXITSTATUS(wstatus);
    return SidedStatus(static_cast<MergeStatus>(code / 2),
                       code % 2 == 1 ? MergeSide::Right : MergeSide::Left);
}

TEST_F(RunMergeTest, UnreadableInputCannotBeOpened)
{
    // Everyone may enter the directory and create the output in it.
    fs::permissions(dir_, fs::perms::all);
    WriteFile(Path("left.txt"), "secret\n");
    WriteFile(Path("right.txt"), "r\n");
    fs::permissions(Path("left.txt"), fs::perms::none);
    fs::permissions(Path("right.txt"), fs::perms::all);

    const MergeRequest leftUnreadable =
        Request(FileSide(1, 0, 0, false, Path("left.txt")), PlainSide(), Path("out.txt"));
    EXPECT_EQ(RunMergeWithoutRoot(leftUnreadable), kLeftOpenFailed);
    EXPECT_EQ(ReadFile(Path("out.txt")), std::nullopt);

    const MergeRequest rightUnreadable =
        Request(FileSide(1, 0, 0, false, Path("right.txt")),
                FileSide(1, 0, 0, false, Path("left.txt")), Path("out.txt"));
    EXPECT_EQ(RunMergeWithoutRoot(rightUnreadable), kRightOpenFailed);
    EXPECT_EQ(ReadFile(Path("out.txt")), std::nullopt);

    // The same process can write there when the inputs are readable.
    fs::permissions(Path("left.txt"), fs::perms::all);
    EXPECT_EQ(RunMergeWithoutRoot(leftUnreadable), SidedStatus(MergeStatus::Merged));
    EXPECT_EQ(ReadFile(Path("out.txt")), "secret\n");
}

// ---- large files ---------------------------------------------------------------

// What a left file gives in the left-file shape with an empty header and
// footer and the default counts: every line with a "\n" end (a CR before a
// newline dropped), and nothing after the file's final newline.
std::string PassedThrough(const std::string& content)
{
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        // Reached at once for empty content and after a final newline, so neither gives an extra
        // empty line. For "a\r\nb" the loop adds "a\n", moves to position 3 and then takes the
        // branch for a last line without a newline.
        if (pos == content.size())
            return out;
        const std::size_t newline = content.find('\n', pos);
        if (newline == std::string::npos) {
            // Without a newline after it, a CR at the end is ordinary text: "w\r" becomes "w\r\n".
            out.append(content, pos, std::string::npos);
            out += '\n';
            return out;
        }
        std::size_t end = newline;
        // The test on pos keeps an empty line from looking back past its own start, which at
        // position 0 would be outside the string. Only one CR is dropped, so "\r\r\n" still yields
        // "\r\n".
        if (end > pos && content[end - 1] == '\r') {
            --end;
        }
        out.append(content, pos, end - pos);
        out += '\n';
        pos = newline + 1;
    }
}

// Lines of varied lengths (some with NUL bytes and lone CRs) over a little
// more than 1 MiB; at every power-of-two offset from 4 KiB to 1 MiB the
// bytes around it are replaced by `around`, which starts `before` bytes
// ahead of the offset.  Files are read in blocks, and these offsets are where a
// block may end.
std::string AcrossBlockEdges(const std::string& around, std::size_t before = 1)
{
    std::string content;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // 32-bit arithmetic wraps by definition.
    std::uint32_t seed = 12345;
    // The extra 8192 bytes leave room for the replacement at the 1 MiB offset and for ordinary
    // lines after it.
    while (content.size() < (std::size_t{1} << 20) + 8192) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = (seed >> 16) % 300;
        std::string line(length, 'a');
        // The length test puts both special bytes inside the line. At length 4 the NUL goes to
        // index 2 and the CR to index 1, so the CR does not touch the line end.
        if (length > 3 && seed % 7 == 0) {
            line[length / 2] = '\0';
        }
        if (length > 3 && seed % 11 == 0) {
            line[length / 3] = '\r';
        }
        content += line;
        content += (seed % 2 == 0) ? "\r\n" : "\n";
    }
    for (std::size_t edge = 4096; edge <= (std::size_t{1} << 20); edge *= 2) {
        // As many bytes are replaced as are put in, so the size and the later offsets do not move.
        // With "\r\n" and before = 1, the CR lands at 4095 and the LF at 4096; with before = 2
        // they land at 4094 and 4095. The replacement may split a line or join two, so before must
        // not exceed 4096 but line ends need no care.
        content.replace(edge - before, around.size(), around);
    }
    return content;
}

struct LargeFileCase : NamedCase<LargeFileCase> {
    std::string content;
};

class RunMergeLargeFile : public RunMergeTest,
                          public ::testing::WithParamInterface<LargeFileCase> {};

// The expected bytes come from PassedThrough on the final content, a plain search over the whole
// string that knows nothing of blocks.
TEST_P(RunMergeLargeFile, CopiesEveryLineAcrossBlockEdges)
{
    const std::string& content = GetParam().content;
    WriteFile(Path("left.txt"), content);
    const MergeRequest request =
        Request(FileSide(1, 0, 0, false, Path("left.txt")), PlainSide(), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request);

    const std::string expected = PassedThrough(content);
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    // PassedThrough ends every line with a newline, so counting newlines gives the number of
    // lines.
    EXPECT_EQ(outcome.linesWritten, std::count(expected.begin(), expected.end(), '\n'));
    const std::optional<std::string> written = ReadFile(Path("out.txt"));
    // An ASSERT, because the next line reads the value and must not run on an empty optional.
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(SameBytes(*written, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RunMergeLargeFile,
    ::testing::Values(
        LargeFileCase{"CrLfSplitByTheEdge", AcrossBlockEdges("\r\n")},
        LargeFileCase{"CrBeforeTextAtTheEdge", AcrossBlockEdges("\rx")},
        LargeFileCase{"TwoCrsThenLfAtTheEdge", AcrossBlockEdges("\r\r\n")},
        LargeFileCase{"LfEndsTheBlock", AcrossBlockEdges("\n")},
        LargeFileCase{"CrLfEndsTheBlock", AcrossBlockEdges("\r\n", 2)},
        LargeFileCase{"TwoCrsEndTheBlockLfBegins", AcrossBlockEdges("\r\r\n", 2)},
        // The last, short block leaves bytes of the one before it behind.
        LargeFileCase{"NewlinesThenOneByteInTheLastBlock", std::string(1 << 20, '\n') + "x"},
        LargeFileCase{"OneLineOfThreeMebibytes", std::string(3 << 20, 'w') + "\r\nend\r\n"},
        LargeFileCase{"LineOfThreeMebibytesWithoutNewline", std::string(3 << 20, 'w') + "\r"}),
    CaseName<LargeFileCase>);

// A header and footer around every short line make the output grow faster
// than the input, so the output fills up at other points than the input.
TEST_F(RunMergeTest, ManyShortLinesWrappedInHeaderAndFooter)
{
    std::string content;
    std::string expected;
    for (std::size_t i = 0; content.size() < (std::size_t{3} << 20); ++i) {
        // The lengths run through 0 to 70 in a mixed order, since 7 and 71 share no factor, and
        // the first line is empty. The letter changes with each line, so a lost or repeated piece
        // shows in the comparison.
        const std::string line(i * 7 % 71, static_cast<char>('a' + i % 26));
        content += line + "\n";
        // The header has no newline and shares the text's line, while the footer gets its own. A
        // line of n characters takes n + 1 bytes in the input and n + 4 in the output, and counts
        // as two lines.
        expected += "[" + line + "\n]\n";
    }
    WriteFile(Path("left.txt"), content);
    const MergeRequest request = Request(FileSide(1, 0, 0, false, Path("left.txt")),
                                         TextSide("[", false, "]", true), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request);

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, std::count(expected.begin(), expected.end(), '\n'));
    EXPECT_TRUE(SameBytes(ReadFile(Path("out.txt")).value_or("(none)"), expected));
}

TEST_F(RunMergeTest, CrAsTheLastByteOfAFileOfBlockSize)
{
    // Doubles from 4 KiB to 1 MiB, so that the file ends exactly where a read block of such a size
    // would end.
    for (std::size_t size = 4096; size <= (std::size_t{1} << 20); size *= 2) {
        SCOPED_TRACE(size);
        std::string content(size, 'c');
        // This makes two lines: one ended by the newline in the middle, and one that ends with the
        // file.
        content[size / 2] = '\n';
        content[size - 1] = '\r';
        WriteFile(Path("left.txt"), content);
        const MergeRequest request =
            Request(FileSide(1, 0, 0, false, Path("left.txt")), PlainSide(), Path("out.txt"));

        const MergeOutcome outcome = RunMerge(request);

        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_EQ(outcome.linesWritten, 2);
        // Nothing follows the last CR, so it is kept as text and a newline is added after it. The
        // output is the input plus one byte.
        EXPECT_TRUE(SameBytes(ReadFile(Path("out.txt")).value_or("(none)"), content + "\n"));
    }
}

// An empty file has no line to begin a cycle with, however large the block.
TEST_F(RunMergeTest, EmptyFileWithLargeIncludeWritesNothing)
{
    WriteFile(Path("left.txt"), "");
    const MergeRequest request = Request(FileSide(1000000, 0, 0, false, Path("left.txt")),
                                         TextSide("<", false, ">", false), Path("out.txt"));

    const MergeOutcome outcome = RunMerge(request);

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    // The header and footer are left out too, since they are written only as part of a cycle. The
    // output must still exist, as an empty file.
    EXPECT_EQ(outcome.linesWritten, 0);
    EXPECT_TRUE(SameBytes(ReadFile(Path("out.txt")).value_or("(none)"), ""));
}

// A file that ends inside a large block: padded, the rest of the block is
// empty lines, written in bulk through the file writer's buffers; else the
// block is cut short there.
TEST_F(RunMergeTest, OneLineWithLargeIncludeWritesAllItsEmptyLinesWhenPadded)
{
    WriteFile(Path("left.txt"), "x\n");
    WriteFile(Path("right.txt"), "r\n");
    const MergeRequest padded = plaitwork_test::Padded(
        Request(FileSide(1000000, 0, 0, false, Path("left.txt")),
                FileSide(1, 0, 0, false, Path("right.txt")), Path("out.txt")));

    MergeOutcome outcome = RunMerge(padded);

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, 1000001);
    EXPECT_TRUE(SameBytes(ReadFile(Path("out.txt")).value_or("(none)"),
                          "x" + std::string(1000000, '\n') + "r\n"));

    outcome = RunMerge(Request(FileSide(1000000, 0, 0, false, Path("left.txt")),
                               TextSide("<", false, ">", false), Path("out.txt")));
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, 1);
    EXPECT_TRUE(SameBytes(ReadFile(Path("out.txt")).value_or("(none)"), "<x\n>"));
}

// /proc/self/mem opens, but reading its start fails (nothing is mapped at
// address 0): an input that cannot be read at all counts as not opened, and
// is found before the output is touched.
TEST_F(RunMergeTest, UnreadableInputIsAnOpenFailureThatKeepsTheOutput)
{
    if (access("/proc/self/mem", R_OK) != 0) {
        GTEST_SKIP() << "no /proc/self/mem";
    }
    WriteFile(Path("right.txt"), "r\n");
    WriteFile(Path("out.txt"), "keep me\n");
    const MergeRequest leftBroken = Request(FileSide(1, 0, 0, false, "/proc/self/mem"),
                                            TextSide("<", true, ">", true), Path("out.txt"));
    const MergeRequest rightBroken =
        Request(FileSide(1, 0, 0, false, Path("right.txt")),
                FileSide(1, 0, 0, false, "/proc/self/mem"), Path("out.txt"));

    const MergeOutcome left = RunMerge(leftBroken);
    const MergeOutcome right = RunMerge(rightBroken);

    EXPECT_EQ(StatusOf(left), kLeftOpenFailed);
    EXPECT_EQ(DescribeOutcome(leftBroken, left).caption, "/proc/self/mem");
    EXPECT_EQ(StatusOf(right), kRightOpenFailed);
    EXPECT_EQ(DescribeOutcome(rightBroken, right).caption, "/proc/self/mem");
    EXPECT_EQ(ReadFile(Path("out.txt")).value_or("(none)"), "keep me\n");
}

// ---- output names an input ------------------------------------------------------

enum class Spelling {
    // Each value is a way for input and output to reach one file under names that may differ as
    // text; the switch in the test builds the two names.
    SamePath,
    DotSlash,
    ParentOfSubdirectory,
    SymlinkToInput,
    InputIsSymlinkToOutput,
    HardLink,
    RelativeAgainstAbsolute
};

struct SameFileCase : NamedCase<SameFileCase> {
    Spelling spelling;
    bool rightSide;                  // the input that the output names is the right one
    bool otherSideReadsFile = true;  // else it is a header/footer pair
};

class RunMergeSameFile : public RunMergeTest, public ::testing::WithParamInterface<SameFileCase> {};

// Comparing the names as text would catch only the first spelling. The others need the file system
// to tell that both names lead to the same file.
TEST_P(RunMergeSameFile, IsRefusedAndTheInputIsUnchanged)
{
    const SameFileCase& c = GetParam();
    const std::string named = "a\nb\n";
    const std::string other = "1\n2\n";
    WriteFile(Path("in.txt"), named);
    WriteFile(Path("other.txt"), other);
    // Needed by two spellings: "sub/.." resolves only if sub exists, and one of the symbolic links
    // is placed inside it.
    fs::create_directory(Path("sub"));

    std::string input = Path("in.txt");
    std::string output;
    switch (c.spelling) {
    case Spelling::SamePath:
        output = input;
        break;
    case Spelling::DotSlash:
        // Joining paths with / does not normalise them, so the dot stays in the name that RunMerge
        // receives.
        output = (dir_ / "." / "in.txt").string();
        break;
    case Spelling::ParentOfSubdirectory:
        output = (dir_ / "sub" / ".." / "in.txt").string();
        break;
    case Spelling::SymlinkToInput:
        // A relative link target is looked up from the link's own directory, and here the link
        // lies next to in.txt.
        fs::create_symlink("in.txt", Path("link.txt"));
        output = Path("link.txt");
        break;
    case Spelling::InputIsSymlinkToOutput:
        // This link lies in sub, where a plain "in.txt" would point to a file that does not exist,
        // so the target is given as a full path.
        fs::create_symlink(Path("in.txt"), Path("sub/link.txt"));
        input = Path("sub/link.txt");
        output = Path("in.txt");
        break;
    case Spelling::HardLink:
        // A hard link has no target to follow: both names are equal entries for one file, so
        // resolving paths cannot show that they match.
        fs::create_hard_link(Path("in.txt"), Path("hard.txt"));
        output = Path("hard.txt");
        break;
    case Spelling::RelativeAgainstAbsolute:
        // The input keeps its full path while the output is relative to the current directory, so
        // TearDown has to change back afterwards.
        EnterDirectory();
        output = "./in.txt";
        break;
    }

    const SideRequest namedSide = FileSide(1, 0, 0, false, input);
    const SideRequest otherSide = c.otherSideReadsFile ? FileSide(1, 0, 0, false, Path("other.txt"))
                                                       : TextSide("<", true, ">", true);
    const MergeRequest request =
        c.rightSide ? Request(otherSide, namedSide, output) : Request(namedSide, otherSide, output);

    const MergeOutcome outcome = RunMerge(request);

    EXPECT_EQ(outcome.status, MergeStatus::OutputIsInput);
    // Read under its own name even where the request used a link. If the output had been opened
    // for writing, the content would be gone here.
    EXPECT_EQ(ReadFile(Path("in.txt")), named);
    EXPECT_EQ(ReadFile(Path("other.txt")), other);
    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    EXPECT_EQ(shown.message,
              "The output file is one of the input files.  Choose another output file.");
    // The caption repeats the output as the request spelled it, "./in.txt" for instance, and not
    // the resolved path.
    EXPECT_EQ(shown.caption, output);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, RunMergeSameFile,
    ::testing::Values(
        SameFileCase{"LeftSamePath", Spelling::SamePath, false},
        SameFileCase{"RightSamePath", Spelling::SamePath, true},
        SameFileCase{"LeftDotSlash", Spelling::DotSlash, false},
        SameFileCase{"RightParentOfSubdirectory", Spelling::ParentOfSubdirectory, true},
        SameFileCase{"LeftSymlinkToInput", Spelling::SymlinkToInput, false},
        SameFileCase{"RightInputIsSymlinkToOutput", Spelling::InputIsSymlinkToOutput, true},
        SameFileCase{"RightHardLink", Spelling::HardLink, true},
        SameFileCase{"LeftRelativeAgainstAbsolute", Spelling::RelativeAgainstAbsolute, false},
        SameFileCase{"RightInOneFileShape", Spelling::SamePath, true, false}),
    CaseName<SameFileCase>);

// ---- write failures ---------------------------------------------------------------

TEST_F(RunMergeTest, FullDeviceIsAWriteFailureNotASuccess)
{
    // Writes to this device fail as on a full disk, while opening it succeeds, so the failure
    // comes after the point where an open error would be reported.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // A short output fails only when it is flushed or closed, a long one
    // while it is written.
    for (const std::size_t lines : {std::size_t{1}, std::size_t{3}, std::size_t{200000}}) {
        SCOPED_TRACE(lines);
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) {
            text += "line of text\n";
        }
        WriteFile(Path("left.txt"), text);
        const MergeRequest request =
            Request(FileSide(1, 0, 0, false, Path("left.txt")), PlainSide(), "/dev/full");

        const MergeOutcome outcome = RunMerge(request);

        // The same status is expected whether the error shows up during writing or only at the
        // end, so a caller need not tell the two apart.
        EXPECT_EQ(outcome.status, MergeStatus::OutputWriteFailed);
        const OutcomeMessage shown = DescribeOutcome(request, outcome);
        EXPECT_EQ(shown.message, "Couldn't write the output file.  The output file is incomplete.");
        EXPECT_EQ(shown.caption, "/dev/full");
    }
}

}  // namespace
