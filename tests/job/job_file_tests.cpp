/*
 * Checks that a MergeRequest survives being written as a TOML job file and read back, and that
 * input which is no proper job is refused with a message saying what is wrong and where. Tests
 * that need real files work in the fixture's folder through WriteJobFile and ReadJobFile; most
 * tables hand their text straight to ParseJob, with "/jobs" as the folder that relative names
 * start from. ExpectSameRequest judges the round trips. Most messages are compared whole, so a
 * change in their wording, line or column has to be made here too.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "job/job_file.h"
#include "tests/job/job_folder.h"
#include "tests/named_case.h"

namespace {

namespace fs = std::filesystem;

using JobFileTest = plaitwork_test::JobFolderTest;

// A request that sets every field of a mode away from its default.
MergeRequest EverythingSet(const std::string& folder)
{
    MergeRequest request;
    request.outputFileName = folder + "/out put.txt";
    request.left.fromFile = true;
    // The space, quotes and non-ASCII letter make the writer's escaping count in the round trip.
    request.left.fileName = folder + "/data/names \"x\" é.txt";
    request.left.includeCount = -3;
    request.left.skipCount = 2147483647;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the plain literal
    // would have a wider type. With the skip count above, both ends of the range are covered.
    request.left.headerSkipCount = -2147483647 - 1;
    request.left.stripNewlines = true;
    request.right.headerText = "<li class='a'>\t\\ \"q\"\n";
    request.right.headerNewline = true;
    request.right.footerText = "</li> ✓";
    request.right.footerNewline = false;
    return request;
}

// Compares field by field with EXPECT, so one run reports each field that differs. A field takes
// part in the round-trip checks once it is listed here.
void ExpectSameRequest(const MergeRequest& a, const MergeRequest& b)
{
    EXPECT_EQ(a.outputFileName, b.outputFileName);
    for (const auto& [x, y] : {std::pair{&a.left, &b.left}, std::pair{&a.right, &b.right}}) {
        EXPECT_EQ(x->fromFile, y->fromFile);
        EXPECT_EQ(x->fileName, y->fileName);
        EXPECT_EQ(x->includeCount, y->includeCount);
        EXPECT_EQ(x->skipCount, y->skipCount);
        EXPECT_EQ(x->headerSkipCount, y->headerSkipCount);
        EXPECT_EQ(x->stripNewlines, y->stripNewlines);
        EXPECT_EQ(x->headerText, y->headerText);
        EXPECT_EQ(x->headerNewline, y->headerNewline);
        EXPECT_EQ(x->footerText, y->footerText);
        EXPECT_EQ(x->footerNewline, y->footerNewline);
    }
}

// Whether the text holds a C0 control, DEL or a C1 control in UTF-8.
bool HasControlCharacter(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and each
        // would pass for a C0 control.
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are the bytes C2 80 to C2 9F. The mask keeps the top three bits: 0x9F &
        // 0xE0 is 0x80, a control, while 0xA0 & 0xE0 is 0xA0, so a no-break space (C2 A0) is let
        // through. A line end counts as a control, so callers pass single lines.
        if (c < 0x20 || c == 0x7F
            || (c == 0xC2 && i + 1 < text.size() && (text[i + 1] & 0xE0) == 0x80))
            return true;
    }
    return false;
}

TEST_F(JobFileTest, WrittenJobReadsBackTheSameRequestWithNamesRelativeToItsFolder)
{
    const MergeRequest request = EverythingSet(dir_.string());
    const JobWriteResult written = WriteJobFile(PathOf("weekly.plaitwork"), "weekly", request);
    ASSERT_TRUE(written.ok) << written.message;

    const std::string text = ReadBack("weekly.plaitwork");
    EXPECT_EQ(text.rfind("# A Plaitwork job", 0), 0u) << text;
    // Names inside the job's folder are kept relative, so the folder can move.
    EXPECT_EQ(text.find(dir_.string()), std::string::npos) << text;

    // Reading puts the job's folder back in front of the relative names, so the result can be
    // compared with the full names in the request.
    const JobReadResult read = ReadJobFile(PathOf("weekly.plaitwork"), "weekly");
    ASSERT_TRUE(read.ok) << read.message;
    ExpectSameRequest(read.request, request);

    // The other way round: a side with a file, a side with a header.
    MergeRequest swapped;
    // Saved over the first job, so this also covers replacing a file. The output name lies outside
    // the job's folder and has to come back unchanged.
    swapped.left = request.right;
    swapped.right = request.left;
    swapped.outputFileName = "/elsewhere/out.txt";
    ASSERT_TRUE(WriteJobFile(PathOf("weekly.plaitwork"), "weekly", swapped).ok);
    const JobReadResult again = ReadJobFile(PathOf("weekly.plaitwork"), "weekly");
    ASSERT_TRUE(again.ok) << again.message;
    ExpectSameRequest(again.request, swapped);
}

// The request's names are full ones under a/. Saved in a/job.plaitwork, a/sub/in.txt is kept as
// "sub/in.txt", and after the rename it reads back as b/sub/in.txt. The folder a/sub is not
// created, so saving and reading a job must work without its input files.
TEST_F(JobFileTest, RelativeNamesResolveFromTheJobsFolderAfterItMoves)
{
    fs::create_directories(dir_ / "a");
    MergeRequest request;
    request.outputFileName = PathOf("a/out.txt");
    request.left.fromFile = true;
    request.left.fileName = PathOf("a/sub/in.txt");
    request.right.fromFile = true;
    request.right.fileName = "/etc/hostname";  // outside: stays absolute
    ASSERT_TRUE(WriteJobFile(PathOf("a/job.plaitwork"), "job", request).ok);
    const std::string text = ReadBack("a/job.plaitwork");
    EXPECT_NE(text.find("\"sub/in.txt\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"/etc/hostname\""), std::string::npos) << text;

    fs::rename(dir_ / "a", dir_ / "b");
    const JobReadResult read = ReadJobFile(PathOf("b/job.plaitwork"), "job");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.request.left.fileName, PathOf("b/sub/in.txt"));
    EXPECT_EQ(read.request.outputFileName, PathOf("b/out.txt"));
    EXPECT_EQ(read.request.right.fileName, "/etc/hostname");
}

// Every C0 control, DEL and every C1 control, as a job someone sent may hold
// them (the end of a bracketed paste, ^U, line ends), in texts and names.
std::string ControlCharacters()
{
    std::string all;
    // Starts at 1 because a job cannot hold a NUL. The result is 31 C0 controls, DEL and 32 C1
    // controls of two bytes each: 64 characters in 96 bytes.
    for (int c = 1; c < 0x20; ++c)
        all += static_cast<char>(c);
    all += '\x7f';
    for (int c = 0x80; c < 0xA0; ++c)
        all += std::string("\xc2") + static_cast<char>(c);
    return all;
}

// Each written as a TOML escape, never raw: the file shows as one line for
// each key wherever it is printed, and a terminal acts on nothing in it.
TEST_F(JobFileTest, ControlCharactersAreWrittenAsEscapesAndReadBackAsTheSameBytes)
{
    MergeRequest request;
    request.outputFileName = PathOf("out\x1b[201~\n\xc2\x9b.txt");
    request.left.fromFile = true;
    request.left.fileName = PathOf("in\t\r\x15.txt");
    request.right.headerText = "x\x1b[201~\x15touch PWNED #\n";
    request.right.footerText = "é " + ControlCharacters() + " ✓ \"q\" \\ '";

    std::string text;
    ASSERT_TRUE(FormatJob(request, dir_.string(), text).ok);
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // getline has taken the line end off, so a control found here stands raw inside a line.
        EXPECT_FALSE(HasControlCharacter(line)) << ::testing::PrintToString(line);
        // A comment, a section, or one key with its value in double quotes.
        EXPECT_TRUE(line.empty() || line[0] == '#' || line[0] == '['
                    || line.find(" = ") != std::string::npos)
            << line;
    }
    // As many lines as the same job with plain texts.
    MergeRequest plain = request;
    // Just the four values with controls are replaced, so both requests need the same keys and the
    // line counts can be compared.
    plain.outputFileName = PathOf("out.txt");
    plain.left.fileName = PathOf("in.txt");
    plain.right.headerText = "x";
    plain.right.footerText = "y";
    std::string plainText;
    ASSERT_TRUE(FormatJob(plain, dir_.string(), plainText).ok);
    // A raw line end in a value would add a line. getline counts lines and std::count counts line
    // ends; the two agree when the text ends with a line end, as a last line without one would be
    // counted by getline alone.
    EXPECT_EQ(count, static_cast<std::size_t>(std::count(plainText.begin(), plainText.end(), '\n')))
        << text;
    // TOML's multi-line strings, in either kind of quotes, would let a value run over several
    // lines.
    EXPECT_EQ(text.find("'''"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("header = \"x\\u001B[201~\\u0015touch PWNED #\\n\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("\\t\\n\\u000B\\f\\r"), std::string::npos) << text;
    EXPECT_NE(text.find("\\u007F\\u0080\\u0081"), std::string::npos) << text;
    EXPECT_NE(text.find("\\u009F ✓"), std::string::npos) << text;

    ASSERT_TRUE(WriteJobFile(PathOf("sent.plaitwork"), "sent", request).ok);
    // The file must hold exactly what FormatJob returned, so the checks on the text above hold for
    // saved jobs too.
    EXPECT_EQ(ReadBack("sent.plaitwork"), text);
    const JobReadResult read = ReadJobFile(PathOf("sent.plaitwork"), "sent");
    ASSERT_TRUE(read.ok) << read.message;
    ExpectSameRequest(read.request, request);
}

// No request holds a NUL, but should one reach a save, it is refused as a
// job that holds one is, rather than saved as a job that cannot be opened.
TEST_F(JobFileTest, TextWithANulIsNotSaved)
{
    MergeRequest request;
    // The length is needed: built from the literal alone, the string would end at the NUL and hold
    // just "x".
    request.right.headerText = std::string("x\0y", 3);
    const JobWriteResult written = WriteJobFile(PathOf("job.plaitwork"), "job.plaitwork", request);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message,
              "job.plaitwork: Couldn't save the job: \"right.header\" holds a NUL character "
              "(\\u0000).  A job's names and texts cannot hold one.  Nothing was written.");
    EXPECT_FALSE(fs::exists(dir_ / "job.plaitwork"));
}

TEST_F(JobFileTest, NameThatIsNotUtf8IsRefusedAndNothingIsWritten)
{
    WriteText("job.plaitwork", "old");
    MergeRequest request;
    request.outputFileName = "out.txt";
    request.right.fromFile = true;
    // The byte E9 opens a three-byte UTF-8 sequence, and the full stop after it cannot continue
    // one.
    request.right.fileName = "caf\xe9.txt";
    const JobWriteResult written = WriteJobFile(PathOf("job.plaitwork"), "job.plaitwork", request);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.message,
              "job.plaitwork: Couldn't save the job: \"right.file\" is not valid UTF-8, which a "
              "job file cannot hold.  Rename the file or change the text.  Nothing was written.");
    EXPECT_EQ(ReadBack("job.plaitwork"), "old");
    // One entry means that the old job is alone in the folder, with no half-written or temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(JobFileTest, FailedSaveLeavesTheOldFileAndNoNewOne)
{
    fs::create_directories(dir_ / "folder.plaitwork");
    const JobWriteResult onFolder =
        WriteJobFile(PathOf("folder.plaitwork"), "folder.plaitwork", MergeRequest());
    EXPECT_FALSE(onFolder.ok);
    EXPECT_EQ(onFolder.message,
              "folder.plaitwork: Couldn't save the job: Is a directory.  Nothing was written.");
    // Here the folder that should hold the job does not exist. The count below still finds one
    // entry, folder.plaitwork, so the failed save did not create the missing folder.
    const JobWriteResult noFolder =
        WriteJobFile(PathOf("missing/job.plaitwork"), "job.plaitwork", MergeRequest());
    EXPECT_FALSE(noFolder.ok);
    EXPECT_NE(noFolder.message.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A job is looked at before it is opened for reading: a FIFO with no
// writer and a device that never ends are refused at once, a folder as
// before.
TEST_F(JobFileTest, JobThatIsNotARegularFileIsRefusedWithoutReadingIt)
{
    // Opening a FIFO to read normally blocks until a writer comes, so a reader that opened it
    // first would hang this test, not fail it.
    ASSERT_EQ(::mkfifo(PathOf("fifo.plaitwork").c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder.plaitwork");
    const struct {
        std::string path;
        std::string message;
    } rows[] = {
        {PathOf("fifo.plaitwork"), "job: This is not a Plaitwork job: it is not a regular file."},
        {"/dev/zero", "job: This is not a Plaitwork job: it is not a regular file."},
        {PathOf("folder.plaitwork"), "job: Couldn't read the job: Is a directory."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const JobReadResult result = ReadJobFile(row.path, "job");
        EXPECT_FALSE(result.ok);
        // Set when the job could not be read as a file. DeepJobTest expects it clear for a file
        // that was read but whose text was refused.
        EXPECT_TRUE(result.couldNotRead);
        EXPECT_EQ(result.message, row.message);
    }
}

TEST_F(JobFileTest, ReplacedJobKeepsItsPermissions)
{
    WriteText("job.plaitwork", "old");
    // Set with chmod, as the mode of a newly made file depends on the umask.
    ASSERT_EQ(::chmod(PathOf("job.plaitwork").c_str(), 0640), 0);
    ASSERT_TRUE(WriteJobFile(PathOf("job.plaitwork"), "job", MergeRequest()).ok);
    struct stat status {};
    ASSERT_EQ(::stat(PathOf("job.plaitwork").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Shows that the job really was replaced; otherwise the old mode would prove nothing.
    EXPECT_NE(ReadBack("job.plaitwork"), "old");
}

TEST_F(JobFileTest, HugeOrMissingFileIsRefusedWithoutReadingItAll)
{
    // The 11 bytes of the first line put the file just over the limit. The rest is one long
    // comment, so the size is the sole reason to refuse it.
    WriteText("huge.plaitwork", "format = 1\n" + std::string(kJobFileSizeLimit, '#'));
    EXPECT_EQ(ReadJobFile(PathOf("huge.plaitwork"), "huge.plaitwork").message,
              "huge.plaitwork: The file is too large to be a Plaitwork job.");
    EXPECT_EQ(ReadJobFile(PathOf("none.plaitwork"), "none.plaitwork").message,
              "none.plaitwork: Couldn't open the job: No such file or directory.");
    EXPECT_EQ(ReadJobFile(dir_.string(), "dir").message.rfind("dir: Couldn't read the job: ", 0),
              0u);
}

// One refused text. The message starts with the comma or colon that follows the job's name: a
// comma when a line is given, a colon when the fault has no line of its own.
struct BadJob : plaitwork_test::NamedCase<BadJob> {
    std::string text;
    std::string message;  // after "weekly.plaitwork"
};

class BadJobTest : public ::testing::TestWithParam<BadJob> {};

std::string Repeated(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Two complete sections for rows whose fault lies elsewhere, so that the fault is the one thing
// wrong. They go after the row's own lines, which keeps the line numbers in the messages low. An
// array, not a pointer, because a test below takes its sizeof.
const char kSides[] = "[left]\nfile = \"a.txt\"\n[right]\nfile = \"b.txt\"\n";

TEST_P(BadJobTest, SaysWhatIsWrongAndWhere)
{
    const JobReadResult read = ParseJob(GetParam().text, "weekly.plaitwork", "/jobs");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, "weekly.plaitwork" + GetParam().message);
}

// Lines and columns count from 1: output = "out.txt is 17 characters, so the line end that breaks
// the string is in column 18. The count rows lie one step outside the range, at 2147483648 and
// -2147483649. The binary row gives its length, 6, to keep the two NULs, and its literal is split
// after \x7f because the E would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, BadJobTest,
    ::testing::Values(
        BadJob{{"Empty"}, "", ": The file is empty.  It is not a Plaitwork job."},
        BadJob{{"Binary"},
               std::string("\x7f"
                           "ELF\0\0",
                           6),
               ": This is not a Plaitwork job: it is not text."},
        BadJob{{"OtherToml"},
               "[package]\nname = \"x\"\n",
               ": This is not a Plaitwork job: it has no \"format\" key."},
        BadJob{{"NotToml"},
               "format = 1\nthis is not toml\n",
               ", line 2: Error while parsing key-value pair: expected '=', saw 'i' (column 6)."},
        BadJob{{"UnclosedString"},
               "format = 1\noutput = \"out.txt\n",
               ", line 2: Error while parsing string: unescaped control characters other than TAB "
               "(U+0009) are explicitly prohibited (column 18)."},
        BadJob{{"NewerFormat"},
               std::string("format = 2\n") + kSides,
               ", line 1: This job is of format 2, from a newer Plaitwork.  This one reads format "
               "1."},
        BadJob{{"FormatNotANumber"},
               std::string("format = \"1\"\n") + kSides,
               ", line 1: \"format\" must be a job format number, such as 1."},
        BadJob{{"UnknownTopKey"},
               std::string("format = 1\noutptu = \"x\"\n") + kSides,
               ", line 2: Unknown key \"outptu\".  Check its spelling."},
        BadJob{{"QuotedKeyWithManyDots"},
               "format = 1\n\"" + Repeated("a.", 100) + "a\" = 1\n" + kSides,
               ", line 2: Unknown key \"" + Repeated("a.", 100) + "a\".  Check its spelling."},
        BadJob{{"UnknownSideKeys"},
               "format = 1\n[left]\nfile = \"a\"\ninclued = 2\nskip_ = 1\n[right]\nfile = \"b\"\n",
               ", line 4: Unknown keys \"left.inclued\", \"left.skip_\".  Check their spelling."},
        BadJob{{"MissingSection"},
               "format = 1\n[left]\nfile = \"a\"\n",
               ": The [right] section is missing."},
        BadJob{{"SideNotASection"},
               "format = 1\nleft = 3\n[right]\nfile = \"b\"\n",
               ", line 2: \"left\" must be a section, [left]."},
        BadJob{{"OutputNotText"},
               std::string("format = 1\noutput = 5\n") + kSides,
               ", line 2: \"output\" must be text in quotes."},
        BadJob{{"CountNotWhole"},
               "format = 1\n[left]\nfile = \"a\"\ninclude = 1.5\n[right]\n",
               ", line 4: \"left.include\" must be a whole number."},
        BadJob{{"CountAsText"},
               "format = 1\n[left]\n[right]\nfile = \"a\"\nskip = \"2\"\n",
               ", line 5: \"right.skip\" must be a whole number."},
        BadJob{{"CountTooLarge"},
               "format = 1\n[left]\nfile = \"a\"\nheader-skip = 2147483648\n[right]\n",
               ", line 4: \"left.header-skip\" is out of range.  A count lies between -2147483648 "
               "and 2147483647."},
        BadJob{{"CountTooSmall"},
               "format = 1\n[left]\nfile = \"a\"\nskip = -2147483649\n[right]\n",
               ", line 4: \"left.skip\" is out of range.  A count lies between -2147483648 and "
               "2147483647."},
        BadJob{{"FlagNotBoolean"},
               "format = 1\n[left]\nfile = \"a\"\nstrip-newlines = 1\n[right]\n",
               ", line 4: \"left.strip-newlines\" must be true or false."},
        BadJob{{"TextNotString"},
               "format = 1\n[left]\nheader = 1\n[right]\nfile = \"a\"\n",
               ", line 3: \"left.header\" must be text in quotes."},
        BadJob{{"FileNotString"},
               "format = 1\n[left]\nfile = true\n[right]\n",
               ", line 3: \"left.file\" must be text in quotes."},
        BadJob{{"CountWithoutFile"},
               "format = 1\n[left]\ninclude = 2\n[right]\nfile = \"a\"\n",
               ", line 3: \"left.include\" needs \"left.file\"."},
        BadJob{{"PadShorterWithOneFile"},
               "format = 1\npad-shorter = true\n[left]\n[right]\nfile = \"a\"\n",
               ", line 2: \"pad-shorter\" needs both sides to read a file."},
        // A NUL would cut a name short (opening another file) and be lost
        // in the dialog and in a command line.
        BadJob{{"NulInAName"},
               "format = 1\n[left]\nfile = \"in.txt\\u0000zzz\"\n[right]\n",
               ", line 3: \"left.file\" holds a NUL character (\\u0000).  A job's names and "
               "texts cannot hold one."},
        BadJob{{"NulInAText"},
               "format = 1\n[left]\nfile = \"a\"\n[right]\nfooter = \"x\\u0000\"\n",
               ", line 5: \"right.footer\" holds a NUL character (\\u0000).  A job's names and "
               "texts cannot hold one."},
        BadJob{{"HeaderWithFile"},
               "format = 1\n[left]\n[right]\nfile = \"a\"\nfooter = \"x\"\n",
               ", line 5: \"right.footer\" cannot go with \"right.file\".  A side reads a file or "
               "has a header and footer."}),
    plaitwork_test::CaseName<BadJob>);

TEST(ParseJobTest, MissingKeysTakeTheCommandLinesDefaults)
{
    const JobReadResult read =
        ParseJob("format = 1\n[left]\nfile = 'in.txt'\n[right]\n", "job", "/jobs");
    ASSERT_TRUE(read.ok) << read.message;
    // The expected request is a default one with two fields set, so the defaults the parser fills
    // in must agree with those of MergeRequest itself.
    ExpectSameRequest(read.request, [] {
        MergeRequest request;
        request.left.fromFile = true;
        request.left.fileName = "/jobs/in.txt";
        return request;
    }());
}

// These names must not be joined to "/jobs": "-" stays as it is, an absolute name keeps its own
// path, and an empty one does not become the folder. The file key alone puts the side in file
// mode, even when its text is empty.
TEST(ParseJobTest, DashAndEmptyAndAbsoluteNamesAreKept)
{
    const JobReadResult read =
        ParseJob("format = 1\noutput = '-'\n[left]\nfile = ''\n[right]\nfile = '/data/b.txt'\n",
                 "job", "/jobs");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.request.outputFileName, "-");
    EXPECT_EQ(read.request.left.fileName, "");
    EXPECT_TRUE(read.request.left.fromFile);
    EXPECT_EQ(read.request.right.fileName, "/data/b.txt");
}

// --- text nested deeper than a job ----------------------------------------

// Text nested deeper than any job, refused before toml++ reads it.  toml++
// recurses once for each level of a dotted key or table header: a key or
// header of 50000 levels, about 100 KB, overflowed the stack.  Arrays and
// inline tables it stops at 256 levels, with a message naming its own
// setting; here they get the same message as the keys.
struct DeepJob : plaitwork_test::NamedCase<DeepJob> {
    std::string text;
    // Where the deep nesting stands, counted from 1; line ends inside strings count too.
    std::uint32_t line;
};

// Needs both bases: the folder for a real file, and the table's rows as parameters.
class DeepJobTest : public JobFileTest, public ::testing::WithParamInterface<DeepJob> {};

TEST_P(DeepJobTest, IsRefusedBeforeItIsParsed)
{
    const std::string expected = "deep.plaitwork, line " + std::to_string(GetParam().line)
                                 + ": The file is nested too deeply to be a Plaitwork job.";
    const JobReadResult parsed = ParseJob(GetParam().text, "deep.plaitwork", "/jobs");
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.message, expected);

    // The same text goes through a file as well. The largest row is about 300 KB (50000 times 5
    // bytes to open and 1 to close) and has to stay below kJobFileSizeLimit, or the message would
    // be about the size.
    WriteText("deep.plaitwork", GetParam().text);
    const JobReadResult read = ReadJobFile(PathOf("deep.plaitwork"), "deep.plaitwork");
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.couldNotRead);
    EXPECT_EQ(read.message, expected);
}

// 50001 parts in 100001 bytes: 50000 times "a." and a last "a", since a key cannot end in a dot.
const std::string kDeepKey = Repeated("a.", 50000) + "a";

INSTANTIATE_TEST_SUITE_P(
    Table, DeepJobTest,
    ::testing::Values(
        DeepJob{{"DottedKey"}, "format = 1\n" + kDeepKey + " = 1\n" + kSides, 2},
        DeepJob{{"DottedKeyInASection"},
                "format = 1\n[left]\nfile = \"a.txt\"\n" + kDeepKey + " = 1\n[right]\n",
                4},
        DeepJob{{"DottedKeyWithBlanksAndQuotedParts"},
                "format = 1\n" + Repeated("a . \"b\" . 'c'.", 20000) + "d = 1\n",
                2},
        DeepJob{{"TableHeader"}, "format = 1\n[" + kDeepKey + "]\n", 2},
        DeepJob{{"ArrayOfTablesHeader"}, "format = 1\n[[" + kDeepKey + "]]\n", 2},
        DeepJob{{"KeyInAnInlineTable"}, "format = 1\nx = {" + kDeepKey + " = 1}\n", 2},
        DeepJob{{"InlineTables"},
                "format = 1\nx = " + Repeated("{a = ", 50000) + "1" + Repeated("}", 50000),
                2},
        DeepJob{
            {"Arrays"}, "format = 1\nx = " + Repeated("[", 50000) + "1" + Repeated("]", 50000), 2},
        // Strings end where toml++ ends them, so the key after each is seen.
        DeepJob{{"KeyAfterAnEscapedQuote"},
                "format = 1\nx = \"\"\" \\\"\"\" \"\"\"\n" + kDeepKey + " = 1\n",
                3},
        DeepJob{{"KeyAfterLiteralStringsEndingInABackslash"},
                "format = 1\nx = 'C:\\'\ny = '''\\'''\n" + kDeepKey + " = 1\n",
                4},
        DeepJob{{"KeyAfterQuotesBeforeTheClosingThree"},
                "format = 1\nx = {k = \"\"\"a\"\"\"\", " + kDeepKey + " = 1}\n",
                2},
        // The line ends inside strings are counted.
        DeepJob{{"AfterMultiLineStrings"},
                "format = 1\nx = \"\"\"\n\\\n\n\"\"\"\ny = '''\n'''\n" + kDeepKey + " = 1\n",
                8}),
    plaitwork_test::CaseName<DeepJob>);

// Dots, brackets and braces inside strings and comments nest nothing: a job
// with them reads as it always did.
struct ShallowJob : plaitwork_test::NamedCase<ShallowJob> {
    std::string text;  // the right side's keys
    std::string header;
};

class ShallowJobTest : public ::testing::TestWithParam<ShallowJob> {};

// The left side is fixed and the row supplies the right side's keys. Where the nested-looking text
// is in the footer or a comment, it is enough that the job is read; the header shows that the
// strings around it ended in the right place.
TEST_P(ShallowJobTest, IsRead)
{
    const JobReadResult read =
        ParseJob("format = 1\n[left]\nfile = 'a.txt'\n[right]\n" + GetParam().text, "job", "/jobs");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.request.right.headerText, GetParam().header);
}

// Holds 40 dots, 40 opening brackets and 40 opening braces, with nothing closed, so a check that
// looked inside strings would take it for deep nesting.
const std::string kDeepText = Repeated("a.[{", 40);

// TOML drops a line end right after the opening three quotes, so the expected multi-line headers
// start with the line after it. In the second row the value is a quote and a backslash, and the #
// after the closing quote starts a comment whose stray quote must open no string. An apostrophe in
// double quotes, or a double quote in single ones, opens nothing either.
INSTANTIATE_TEST_SUITE_P(
    Table, ShallowJobTest,
    ::testing::Values(
        ShallowJob{{"BasicString"}, "header = \"" + kDeepText + "\"\n", kDeepText},
        ShallowJob{{"EscapedQuoteAndBackslash"},
                   "header = \"\\\"\\\\\" # \"\nfooter = \"" + kDeepText + "\"\n",
                   "\"\\"},
        ShallowJob{{"LiteralStringEndsAtItsBackslash"},
                   "header = 'C:\\'\nfooter = '" + kDeepText + "'\n",
                   "C:\\"},
        ShallowJob{
            {"QuoteOfTheOtherKind"}, "header = \"it's\"\nfooter = '\"" + kDeepText + "'\n", "it's"},
        ShallowJob{{"MultiLineBasicString"},
                   "header = \"\"\"\n\"\" \\\"\"\" " + kDeepText + "\n" + kDeepText + "\"\"\"\n",
                   "\"\" \"\"\" " + kDeepText + "\n" + kDeepText},
        ShallowJob{{"MultiLineLiteralString"},
                   "header = '''\n" + kDeepText + "\n'' \\'''\n",
                   kDeepText + "\n'' \\"},
        ShallowJob{
            {"Comments"}, "# " + kDeepText + " \" '\nheader = \"x\" # " + kDeepText + "\n", "x"}),
    plaitwork_test::CaseName<ShallowJob>);

// --- what messages show of names and keys ---------------------------------

struct ShownJob : plaitwork_test::NamedCase<ShownJob> {
    std::string shownName;
    std::string text;
    std::string message;
};

class ShownJobTest : public ::testing::TestWithParam<ShownJob> {};

// The name, a key or a character quoted by the parser may bring the control into the message. The
// last check keeps the table honest: an expected message with a raw control in it would fail.
TEST_P(ShownJobTest, MessageHoldsNoControlCharacter)
{
    const JobReadResult read = ParseJob(GetParam().text, GetParam().shownName, "/jobs");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, GetParam().message);
    EXPECT_FALSE(HasControlCharacter(read.message));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownJobTest,
    ::testing::Values(
        ShownJob{{"JobName"},
                 "nope\x1b[31m\nplaitwork-cli: fake",
                 "",
                 "'nope'$'\\033''[31m'$'\\n''plaitwork-cli: fake': The file is empty.  It is not "
                 "a Plaitwork job."},
        ShownJob{{"JobNameWithAC1Character"},
                 "a\xc2\x9b"
                 "2Jb",
                 "",
                 "'a'$'\\302\\233''2Jb': The file is empty.  It is not a Plaitwork job."},
        ShownJob{{"UnknownKey"},
                 "job",
                 std::string("format = 1\n\"\\u001b[2J\\nx\" = 1\n") + kSides,
                 "job, line 2: Unknown key ''$'\\033''[2J'$'\\n''x'.  Check its spelling."},
        ShownJob{{"UnknownKeysOfASide"},
                 "job",
                 "format = 1\n[left]\nfile = 'a'\n'b' = 1\n\"\\u007f\" = 2\n[right]\n",
                 "job, line 4: Unknown keys \"left.b\", 'left.'$'\\177'.  Check their spelling."},
        ShownJob{{"CharacterTheParserQuotes"},
                 "job",
                 "format = 1\noutput = tr\x1b\n",
                 "job, line 2: Error while parsing boolean: expected 'true', saw 'tr\\u001B' "
                 "(column 12)."},
        ShownJob{{"C1CharacterTheParserQuotes"},
                 "job",
                 "format = 1\xc2\x85\n",
                 "job, line 1: Error while parsing key-value pair: expected a comment or "
                 "whitespace, saw '\\u0085' (column 11)."}),
    plaitwork_test::CaseName<ShownJob>);

TEST_F(JobFileTest, FailedSaveQuotesTheJobsName)
{
    // The path decides where the job goes and the second argument is what the message shows, so
    // the controls can be tried without a file of that name.
    const JobWriteResult saved =
        WriteJobFile(PathOf("missing/job.plaitwork"), "a\nb\x1b", MergeRequest());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message,
              "'a'$'\\n''b'$'\\033': Couldn't save the job: No such file or directory.  Nothing "
              "was written.");
}

// --- many unknown keys ------------------------------------------------------

struct UnknownKeys : plaitwork_test::NamedCase<UnknownKeys> {
    int count;
    // Begins with the plural "s", as each row has several unknown keys.
    std::string named;  // after "Unknown key"
};

class UnknownKeysTest : public ::testing::TestWithParam<UnknownKeys> {};

// The first few are named, the others counted: a job of 100000 misspelt
// keys gave a message of 1.5 MB on one line.
TEST_P(UnknownKeysTest, FirstFewAreNamedTheOthersCounted)
{
    std::string text = "format = 1\n";
    for (int i = 0; i < GetParam().count; ++i) {
        char key[16];
        // Padded to five digits, so the keys have one length and sort in the order they are
        // written, up to k99999.
        std::snprintf(key, sizeof key, "k%05d", i);
        text += std::string(key) + "=1\n";
    }
    // Keeps the largest row to a size that a job file can have. It is 11 + 100000 x 9 = 900011
    // bytes, and kSides adds 46 with its closing NUL.
    ASSERT_LE(text.size() + sizeof kSides, kJobFileSizeLimit);
    const JobReadResult read = ParseJob(text + kSides, "job", "/jobs");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, "job, line 2: Unknown key" + GetParam().named);
}

// Five keys are the most that are named without a count, and six the fewest that get one. With
// 100000, five are named and the other 99995 counted, so the message stays short.
INSTANTIATE_TEST_SUITE_P(
    Table, UnknownKeysTest,
    ::testing::Values(
        UnknownKeys{{"Five"},
                    5,
                    "s \"k00000\", \"k00001\", \"k00002\", \"k00003\", \"k00004\".  Check their "
                    "spelling."},
        UnknownKeys{{"Six"},
                    6,
                    "s \"k00000\", \"k00001\", \"k00002\", \"k00003\", \"k00004\" and 1 more.  "
                    "Check their spelling."},
        UnknownKeys{{"AHundredThousand"},
                    100000,
                    "s \"k00000\", \"k00001\", \"k00002\", \"k00003\", \"k00004\" and 99995 "
                    "more.  Check their spelling."}),
    plaitwork_test::CaseName<UnknownKeys>);

}  // namespace
