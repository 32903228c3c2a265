// How RunMerge treats the output file: replaced whole or not at all, with
// faults injected into the engine's reads, writes and close; the cases that
// are written in place; modes, links and devices; and what the messages say
// became of the output.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "replace/system_calls.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/output_folder.h"
#include "tests/merge/sided_results.h"
#include "tests/named_case.h"

namespace {

namespace fs = std::filesystem;
using plaitwork_test::FileSide;
using plaitwork_test::LeftInto;
using plaitwork_test::Lines;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::RunAs;
using plaitwork_test::RunWithoutRoot;
using plaitwork_test::SameBytes;
using OutputReplaceTest = plaitwork_test::OutputFolderTest;

// ---- faults injected into the engine's system calls --------------------------

enum class Fault { ReadLeft, ReadRight, Write, Close };

// The one fault of a run.  Reads fail once the named input's offset reaches
// `at`; writes fail at byte `at` of the output (a short write up to it
// first, as on a full disk); the close of the output fails.
struct FaultPlan {
    Fault fault = Fault::Close;
    std::int64_t at = 0;
    ino_t leftInode = 0;
    ino_t rightInode = 0;
};
FaultPlan g_plan;

ino_t InodeOf(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

ssize_t FaultyRead(int fd, void* buffer, std::size_t count)
{
    const bool left = g_plan.fault == Fault::ReadLeft && InodeOf(fd) == g_plan.leftInode;
    const bool right = g_plan.fault == Fault::ReadRight && InodeOf(fd) == g_plan.rightInode;
    if ((left || right) && ::lseek(fd, 0, SEEK_CUR) >= g_plan.at) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

ssize_t FaultyWrite(int fd, const void* buffer, std::size_t count)
{
    if (g_plan.fault == Fault::Write) {
        const off_t offset = ::lseek(fd, 0, SEEK_CUR);
        if (offset + static_cast<off_t>(count) > g_plan.at) {
            if (offset < g_plan.at)
                return ::write(fd, buffer, static_cast<std::size_t>(g_plan.at - offset));
            errno = ENOSPC;
            return -1;
        }
    }
    return ::write(fd, buffer, count);
}

int FaultyClose(int fd)
{
    ::close(fd);
    if (g_plan.fault == Fault::Close) {
        errno = EIO;
        return -1;
    }
    return 0;
}

// Puts the faulty calls in place for as long as it lives.
class InjectedFaults {
public:
    InjectedFaults() : saved_(SystemCalls())
    {
        SystemCalls().read = FaultyRead;
        SystemCalls().write = FaultyWrite;
        SystemCalls().close = FaultyClose;
    }
    ~InjectedFaults() { SystemCalls() = saved_; }
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;

private:
    EngineSystemCalls saved_;
};

enum class Where { Start, Middle, LastByte, PartWay };

struct FaultCase {
    const char* name;
    Fault fault;
    Where where;
    SidedStatus status;
    int systemError;
    const char* what;  // the message's first sentence
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultTable : public OutputReplaceTest, public ::testing::WithParamInterface<FaultCase> {};

// Each fault is met three ways: over an existing output (kept byte for byte),
// with no output yet (none is created), and over an output with a second
// hard link, which is written in place and left incomplete.  Nothing else
// may be left in the directory.
TEST_P(FaultTable, LeavesTheOutputWholeOrSaysItIsIncomplete)
{
    const FaultCase& c = GetParam();
    // Larger than the engine's read buffer, so that a read fails part way.
    Write("left.txt", Lines("left ", 700 * 1024));
    Write("right.txt", Lines("right ", 600 * 1024));
    const MergeRequest request =
        Request(FileSide(1, 0, 0, false, Path("left.txt")),
                FileSide(1, 0, 0, false, Path("right.txt")), Path("out.txt"));
    ASSERT_EQ(RunMerge(request).status, MergeStatus::Merged);
    const std::string merged = Read("out.txt").value_or("");
    ASSERT_GT(merged.size(), 1000000u);
    ASSERT_TRUE(fs::remove(Path("out.txt")));

    g_plan = FaultPlan();
    g_plan.fault = c.fault;
    g_plan.at = c.where == Where::Start      ? 0
                : c.where == Where::Middle   ? static_cast<std::int64_t>(merged.size() / 2)
                : c.where == Where::LastByte ? static_cast<std::int64_t>(merged.size() - 1)
                                             : 300 * 1024;
    struct stat info;
    ASSERT_EQ(::stat(Path("left.txt").c_str(), &info), 0);
    g_plan.leftInode = info.st_ino;
    ASSERT_EQ(::stat(Path("right.txt").c_str(), &info), 0);
    g_plan.rightInode = info.st_ino;
    const std::string what = c.what;

    // The writer thread must fail the same way: a failed write stops all
    // writing, even with buffers still queued behind it.
    for (const bool writerThread : {false, true}) {
        SCOPED_TRACE(writerThread ? "with the writer thread" : "without the writer thread");
        MergeOptions options;
        options.writerThread = writerThread ? WriterThreadUse::Always : WriterThreadUse::Never;
        {
            SCOPED_TRACE("existing output");
            Write("out.txt", "keep me\n");
            const std::set<std::string> before = Names();
            InjectedFaults faults;
            const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
            EXPECT_EQ(StatusOf(outcome), c.status);
            EXPECT_EQ(outcome.systemError, c.systemError);
            EXPECT_EQ(outcome.output, OutputEffect::Unchanged);
            EXPECT_EQ(DescribeOutcome(request, outcome).message,
                      what + ".  The output file is unchanged.");
            EXPECT_EQ(Read("out.txt"), "keep me\n");
            EXPECT_EQ(Names(), before);
        }
        {
            SCOPED_TRACE("no output yet");
            ASSERT_TRUE(fs::remove(Path("out.txt")));
            const std::set<std::string> before = Names();
            InjectedFaults faults;
            const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
            EXPECT_EQ(StatusOf(outcome), c.status);
            EXPECT_EQ(outcome.output, OutputEffect::NotCreated);
            EXPECT_EQ(DescribeOutcome(request, outcome).message,
                      what + ".  No output file was created.");
            EXPECT_EQ(Names(), before);
        }
        {
            SCOPED_TRACE("output with two hard links, written in place");
            Write("out.txt", "keep me\n");
            fs::create_hard_link(Path("out.txt"), Path("other name.txt"));
            const std::set<std::string> before = Names();
            InjectedFaults faults;
            const MergeOutcome outcome = RunMerge(request, StandardStreams(), nullptr, options);
            EXPECT_EQ(StatusOf(outcome), c.status);
            EXPECT_EQ(outcome.output, OutputEffect::Incomplete);
            EXPECT_EQ(DescribeOutcome(request, outcome).message,
                      what + ".  The output file is incomplete.");
            EXPECT_EQ(Names(), before);
            EXPECT_EQ(fs::hard_link_count(Path("out.txt")), 2u);
            const std::string partial = Read("other name.txt").value_or("(none)");
            // The merge up to the failure; after a read error the cycle under
            // way still ends, with the cut line and empty lines, so only the
            // bytes before its last few lines must agree.
            EXPECT_LT(partial.size(), merged.size() + (c.fault == Fault::Close ? 1 : 0));
            const std::size_t agreed =
                c.fault == Fault::Write || c.fault == Fault::Close
                    ? partial.size()
                    : partial.size() - std::min<std::size_t>(partial.size(), 200);
            EXPECT_EQ(merged.compare(0, agreed, partial, 0, agreed), 0)
                << "not the start of the merge";
            if (c.fault == Fault::Write) {
                EXPECT_EQ(static_cast<std::int64_t>(partial.size()), g_plan.at);
            }
            if (c.fault == Fault::Close) {
                EXPECT_TRUE(SameBytes(partial, merged));
            }
        }
        if (fs::exists(Path("other name.txt"))) {
            ASSERT_TRUE(fs::remove(Path("other name.txt")));
        }
    }
}

const char kLeftRead[] = "Couldn't read all of the left file";
const char kRightRead[] = "Couldn't read all of the right file";
const char kWrite[] = "Couldn't write the output file";

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTable,
    ::testing::Values(FaultCase{"LeftReadPartWay", Fault::ReadLeft, Where::PartWay, kLeftReadFailed,
                                EIO, kLeftRead},
                      FaultCase{"RightReadPartWay", Fault::ReadRight, Where::PartWay,
                                kRightReadFailed, EIO, kRightRead},
                      FaultCase{"WriteAtTheStart", Fault::Write, Where::Start,
                                MergeStatus::OutputWriteFailed, ENOSPC, kWrite},
                      FaultCase{"WriteInTheMiddle", Fault::Write, Where::Middle,
                                MergeStatus::OutputWriteFailed, ENOSPC, kWrite},
                      FaultCase{"WriteAtTheLastByte", Fault::Write, Where::LastByte,
                                MergeStatus::OutputWriteFailed, ENOSPC, kWrite},
                      FaultCase{"FailingClose", Fault::Close, Where::Start,
                                MergeStatus::OutputWriteFailed, EIO, kWrite}),
    plaitwork_test::CaseName<FaultCase>);

// ---- what is replaced and what is written in place ---------------------------

TEST_F(OutputReplaceTest, ReplacedOutputKeepsItsModeAndLeavesNoOtherFile)
{
    Write("in.txt", "a\nb\n");
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0751)}) {
        Write("out.txt", "old\n");
        fs::permissions(Path("out.txt"), mode);
        const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("out.txt")));
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_EQ(outcome.output, OutputEffect::Written);
        EXPECT_EQ(Read("out.txt"), "a\nb\n");
        EXPECT_EQ(fs::status(Path("out.txt")).permissions(), mode);
        EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
    }
}

TEST_F(OutputReplaceTest, NewOutputGetsTheUsualModeLessTheUmask)
{
    Write("in.txt", "a\n");
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const mode_t saved = ::umask(mask);
        const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("new.txt")));
        ::umask(saved);
        EXPECT_EQ(outcome.status, MergeStatus::Merged);
        EXPECT_EQ(static_cast<mode_t>(fs::status(Path("new.txt")).permissions()), 0666 & ~mask)
            << mask;
        fs::remove(Path("new.txt"));
    }
}

TEST_F(OutputReplaceTest, LinkToTheOutputStaysALinkAndItsFileIsReplaced)
{
    Write("in.txt", "a\n");
    fs::create_directory(Path("sub"));
    Write("sub/real.txt", "old\n");
    fs::permissions(Path("sub/real.txt"), fs::perms(0600));
    fs::create_symlink("sub/real.txt", Path("link.txt"));       // relative
    fs::create_symlink(Path("link.txt"), Path("chain.txt"));    // absolute, to a link
    fs::create_symlink("sub/later.txt", Path("dangling.txt"));  // to a file not there yet

    EXPECT_EQ(RunMerge(LeftInto(Path("in.txt"), Path("chain.txt"))).status, MergeStatus::Merged);
    EXPECT_EQ(RunMerge(LeftInto(Path("in.txt"), Path("dangling.txt"))).status, MergeStatus::Merged);

    EXPECT_TRUE(fs::is_symlink(Path("chain.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
    EXPECT_EQ(Read("sub/real.txt"), "a\n");
    EXPECT_EQ(fs::status(Path("sub/real.txt")).permissions(), fs::perms(0600));
    EXPECT_EQ(Read("sub/later.txt"), "a\n");
    EXPECT_EQ(Names(),
              (std::set<std::string>{"in.txt", "sub", "link.txt", "chain.txt", "dangling.txt"}));
}

TEST_F(OutputReplaceTest, FileWithTwoHardLinksIsWrittenInPlace)
{
    Write("in.txt", "a\n");
    Write("out.txt", "a much longer old content\n");
    fs::create_hard_link(Path("out.txt"), Path("twin.txt"));

    EXPECT_EQ(RunMerge(LeftInto(Path("in.txt"), Path("out.txt"))).status, MergeStatus::Merged);

    EXPECT_EQ(fs::hard_link_count(Path("out.txt")), 2u);
    EXPECT_EQ(Read("twin.txt"), "a\n");
}

TEST_F(OutputReplaceTest, FifoIsWrittenInPlace)
{
    Write("in.txt", "a\nb\n");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(Path("pipe"), std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });

    const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("pipe")));
    reader.join();

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(received, "a\nb\n");
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "pipe"}));
}

TEST_F(OutputReplaceTest, FolderThatRefusesNewFilesGetsTheOutputWrittenInPlace)
{
    Write("in.txt", "a\n");
    Write("out.txt", "old\n");
    fs::permissions(Path("in.txt"), fs::perms(0644));
    fs::permissions(Path("out.txt"), fs::perms(0666));
    fs::permissions(dir_, fs::perms(0555));  // no new files, but out.txt may be written

    const auto result = RunWithoutRoot(LeftInto(Path("in.txt"), Path("out.txt")));

    fs::permissions(dir_, fs::perms::owner_all);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->first, MergeStatus::Merged);
    EXPECT_EQ(Read("out.txt"), "a\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
}

TEST_F(OutputReplaceTest, ReadOnlyOutputIsNotReplaced)
{
    Write("in.txt", "a\n");
    Write("out.txt", "old\n");
    fs::permissions(Path("in.txt"), fs::perms(0644));
    fs::permissions(Path("out.txt"), fs::perms(0444));
    fs::permissions(dir_, fs::perms::all);  // new files could be made here

    const auto result = RunWithoutRoot(LeftInto(Path("in.txt"), Path("out.txt")));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->first, MergeStatus::OutputOpenFailed);
    EXPECT_EQ(Read("out.txt"), "old\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
}

// ---- what the new file is created with ---------------------------------------

// Creating the new file fails: a folder that refuses new files (EACCES, or
// EPERM from an immutable folder) leaves the output to be written in place;
// any other failure would hit the output as well and is reported.  And a
// file system without modes, where fchmod fails, still gets its merge.
struct CreateCase {
    const char* name;
    int createError;  // from creating the new file, or 0
    int modeError;    // from fchmod, or 0
    MergeStatus status;
    bool inPlace;  // else replaced, or (on failure) untouched
};

void PrintTo(const CreateCase& c, std::ostream* os)
{
    *os << c.name;
}

CreateCase g_create;

int PlannedOpenAt(int folder, const char* name, int flags, mode_t mode)
{
    if (g_create.createError && (flags & (O_CREAT | O_TMPFILE))) {
        errno = g_create.createError;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

int PlannedFchmod(int fd, mode_t mode)
{
    if (g_create.modeError) {
        errno = g_create.modeError;
        return -1;
    }
    return ::fchmod(fd, mode);
}

class CreateTable : public OutputReplaceTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateTable, WritesInPlaceOnlyWhereTheFolderRefusesNewFiles)
{
    g_create = GetParam();
    Write("in.txt", "a\n");
    Write("out.txt", "old\n");
    struct stat before;
    ASSERT_EQ(::stat(Path("out.txt").c_str(), &before), 0);

    MergeOutcome outcome;
    {
        const EngineSystemCalls saved = SystemCalls();
        SystemCalls().openat = PlannedOpenAt;
        SystemCalls().fchmod = PlannedFchmod;
        outcome = RunMerge(LeftInto(Path("in.txt"), Path("out.txt")));
        SystemCalls() = saved;
    }

    EXPECT_EQ(outcome.status, g_create.status);
    struct stat after;
    ASSERT_EQ(::stat(Path("out.txt").c_str(), &after), 0);
    if (g_create.status == MergeStatus::Merged) {
        EXPECT_EQ(Read("out.txt"), "a\n");
        EXPECT_EQ(after.st_ino == before.st_ino, g_create.inPlace) << "replaced or not";
    } else {
        EXPECT_EQ(outcome.systemError, g_create.createError);
        EXPECT_EQ(Read("out.txt"), "old\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    NewFile, CreateTable,
    ::testing::Values(CreateCase{"Created", 0, 0, MergeStatus::Merged, false},
                      CreateCase{"FolderRefusesNewFiles", EACCES, 0, MergeStatus::Merged, true},
                      CreateCase{"ImmutableFolder", EPERM, 0, MergeStatus::Merged, true},
                      CreateCase{"FullDisk", ENOSPC, 0, MergeStatus::OutputOpenFailed, false},
                      CreateCase{"QuotaReached", EDQUOT, 0, MergeStatus::OutputOpenFailed, false},
                      CreateCase{"NoModesRefused", 0, EPERM, MergeStatus::Merged, false},
                      CreateCase{"NoModesUnsupported", 0, ENOTSUP, MergeStatus::Merged, false}),
    plaitwork_test::CaseName<CreateCase>);

// A dangling link is followed as `>` follows it: the file it names is
// created; should the merge fail, that file is gone again and the link
// stays as it was.
TEST_F(OutputReplaceTest, FailureThroughADanglingLinkCreatesNothing)
{
    Write("in.txt", Lines("in ", 100 * 1024));
    fs::create_symlink("later.txt", Path("dangling.txt"));
    g_plan = FaultPlan();
    g_plan.fault = Fault::Write;
    g_plan.at = 1000;
    MergeOutcome outcome;
    {
        InjectedFaults faults;
        outcome = RunMerge(LeftInto(Path("in.txt"), Path("dangling.txt")));
    }
    EXPECT_EQ(outcome.status, MergeStatus::OutputWriteFailed);
    EXPECT_EQ(outcome.output, OutputEffect::NotCreated);
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "dangling.txt"}));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
}

// ---- owner, group, ACL and extended attributes ---------------------------------

// Run as root, which can give files to anybody, to fake a second user
// (1234) and the merging user ("nobody", 65534).
struct OwnerCase {
    const char* name;
    uid_t fileUid;
    gid_t fileGid;
    bool stickyFolder;
    uid_t runUid;               // 0: as root
    std::vector<gid_t> groups;  // the merging user's other groups
    bool replaced;              // else written in place
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnerTable : public OutputReplaceTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(OwnerTable, KeepsOwnerGroupAndModeOrWritesInPlace)
{
    const OwnerCase& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    fs::permissions(dir_, fs::perms(0755));
    ASSERT_TRUE(fs::create_directory(Path("shared")));
    fs::permissions(Path("shared"),
                    fs::perms(0777) | (c.stickyFolder ? fs::perms::sticky_bit : fs::perms::none));
    // Nobody's folder in particular: neither the merging user's nor root's.
    ASSERT_EQ(::chown(Path("shared").c_str(), 1236, 1236), 0);
    Write("in.txt", "a\n");
    fs::permissions(Path("in.txt"), fs::perms(0644));
    Write("shared/out.txt", "old\n");
    const std::string out = Path("shared/out.txt");
    ASSERT_EQ(::chown(out.c_str(), c.fileUid, c.fileGid), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0664), 0);
    struct stat before;
    ASSERT_EQ(::stat(out.c_str(), &before), 0);

    const auto result =
        c.runUid == 0 ? std::make_optional(
            std::make_pair(RunMerge(LeftInto(Path("in.txt"), out)).status, OutputEffect::Written))
                      : RunAs(c.runUid, c.runUid, c.groups, LeftInto(Path("in.txt"), out));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->first, MergeStatus::Merged);
    EXPECT_EQ(Read("shared/out.txt"), "a\n");
    struct stat after;
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << "replaced or written in place";
    EXPECT_EQ(after.st_uid, c.fileUid);
    EXPECT_EQ(after.st_gid, c.fileGid);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(fs::hard_link_count(out), 1u);
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("shared")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"out.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OwnerTable,
    ::testing::Values(
        // Root may give the new file to anybody: replaced, nothing changed.
        OwnerCase{"RootKeepsAnotherUsersOwnerAndGroup", 1234, 1235, false, 0, {}, true},
        // The sticky bit does not stop root's rename: replaced there too, so
        // that a signal part way leaves the old file, not an emptied one.
        OwnerCase{"RootReplacesAnotherUsersFileInAStickyFolder", 1234, 1235, true, 0, {}, true},
        // A user may not give a file away: another user's file, shared
        // through its group (mode 664), is written in place and keeps its
        // owner, in a sticky folder too.
        OwnerCase{"AnotherUsersFile", 1234, 1235, false, 65534, {1235}, false},
        OwnerCase{"AnotherUsersFileInAStickyFolder", 1234, 1235, true, 65534, {1235}, false},
        // Their own file, with a group they are not in: the group can't be
        // given to the new file, so it is written in place.
        OwnerCase{"OwnFileOfAGroupNotTheirs", 65534, 1235, false, 65534, {}, false},
        // A group of their own other than their first: given, and replaced.
        OwnerCase{"OwnFileOfTheirOtherGroup", 65534, 1236, false, 65534, {1236}, true},
        OwnerCase{"OwnFileInAStickyFolder", 65534, 65534, true, 65534, {}, true}),
    plaitwork_test::CaseName<OwnerCase>);

// Another user's link in a sticky, world-writable folder such as /tmp is
// not followed where the kernel refuses it (fs.protected_symlinks): the
// kernel's own path walk decides, not the program.  A link of one's own
// there is followed.
TEST_F(OutputReplaceTest, KernelDecidesWhichLinksInAStickyFolderAreFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's link";
    fs::permissions(dir_, fs::perms(0755));
    ASSERT_TRUE(fs::create_directory(Path("tmp")));
    fs::permissions(Path("tmp"), fs::perms(0777) | fs::perms::sticky_bit);
    Write("in.txt", "a\n");
    fs::permissions(Path("in.txt"), fs::perms(0644));
    Write("notes.txt", "my notes\n");
    ASSERT_EQ(::chown(Path("notes.txt").c_str(), 65534, 65534), 0);
    fs::permissions(dir_, fs::perms(0777));  // nobody may replace notes.txt
    fs::create_symlink(Path("notes.txt"), Path("tmp/mine.txt"));
    ASSERT_EQ(::lchown(Path("tmp/mine.txt").c_str(), 65534, 65534), 0);
    fs::create_symlink(Path("notes.txt"), Path("tmp/report.txt"));
    ASSERT_EQ(::lchown(Path("tmp/report.txt").c_str(), 1234, 1234), 0);

    const auto own = RunWithoutRoot(LeftInto(Path("in.txt"), Path("tmp/mine.txt")));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->first, MergeStatus::Merged);
    EXPECT_EQ(Read("notes.txt"), "a\n");
    EXPECT_TRUE(fs::is_symlink(Path("tmp/mine.txt")));

    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int protectedSymlinks = 0;
    setting >> protectedSymlinks;
    if (protectedSymlinks != 1)
        GTEST_SKIP() << "fs.protected_symlinks is off on this machine: the kernel follows "
                        "every link, so there is no refusal to see";
    Write("notes.txt", "my notes\n");
    const auto other = RunWithoutRoot(LeftInto(Path("in.txt"), Path("tmp/report.txt")));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->first, MergeStatus::OutputOpenFailed);
    EXPECT_EQ(Read("notes.txt"), "my notes\n");
}

// The ACL (with a named user and group, and a mask wider than the group's
// own bits) and a user.* attribute survive the replacement unchanged.
TEST_F(OutputReplaceTest, ReplacedOutputKeepsItsAclAndExtendedAttributes)
{
    Write("in.txt", "a\n");
    Write("out.txt", "old\n");
    const std::string out = Path("out.txt");
    acl_t acl = acl_from_text("u::rw-,u:1234:r--,g::r--,g:1235:rw-,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const bool hasAcl = acl_set_file(out.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    const std::string value = "kept as it was";
    const bool hasAttribute =
        ::setxattr(out.c_str(), "user.plaitwork.note", value.data(), value.size(), 0) == 0;
    if (!hasAcl && !hasAttribute)
        GTEST_SKIP() << "the file system of " << dir_
                     << " takes neither ACLs nor user.* extended attributes";
    struct stat before;
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    acl_t aclBefore = acl_get_file(out.c_str(), ACL_TYPE_ACCESS);

    EXPECT_EQ(RunMerge(LeftInto(Path("in.txt"), out)).status, MergeStatus::Merged);

    struct stat after;
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Read("out.txt"), "a\n");
    if (hasAcl) {
        acl_t aclAfter = acl_get_file(out.c_str(), ACL_TYPE_ACCESS);
        ASSERT_NE(aclAfter, nullptr);
        char* text = acl_to_any_text(aclAfter, nullptr, ',', 0);
        EXPECT_EQ(acl_cmp(aclBefore, aclAfter), 0) << "the ACL is now " << text;
        acl_free(text);
        acl_free(aclAfter);
    } else {
        std::cout << "[ SKIPPED  ] ACLs: not on this file system\n";
    }
    if (hasAttribute) {
        char got[64] = {};
        const ssize_t n = ::getxattr(out.c_str(), "user.plaitwork.note", got, sizeof got);
        EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), value);
    } else {
        std::cout << "[ SKIPPED  ] user.* attributes: not on this file system\n";
    }
    if (aclBefore)
        acl_free(aclBefore);
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "out.txt"}));
}

// ---- devices ---------------------------------------------------------------------

TEST_F(OutputReplaceTest, BlockDeviceThatIsAnInputIsRefusedUnderAnyName)
{
    // Two nodes of one block device that need not exist: the refusal comes
    // before anything is opened.
    const dev_t device = makedev(7, 250);
    if (::mknod(Path("disk").c_str(), S_IFBLK | 0600, device) != 0
        || ::mknod(Path("same disk").c_str(), S_IFBLK | 0600, device) != 0)
        GTEST_SKIP() << "cannot make device nodes here";
    ASSERT_EQ(::mknod(Path("other disk").c_str(), S_IFBLK | 0600, makedev(7, 251)), 0);
    Write("right.txt", "r\n");

    for (const char* output : {"disk", "same disk"}) {
        SCOPED_TRACE(output);
        const MergeRequest request = Request(FileSide(1, 0, 0, false, Path("right.txt")),
                                             FileSide(1, 0, 0, false, Path("disk")), Path(output));
        EXPECT_EQ(RunMerge(request).status, MergeStatus::OutputIsInput);
    }
    // Another device is not the input: it is opened (and, absent, fails to).
    const MergeRequest other =
        Request(FileSide(1, 0, 0, false, Path("right.txt")), PlainSide(), Path("other disk"));
    EXPECT_NE(RunMerge(other).status, MergeStatus::OutputIsInput);
}

TEST_F(OutputReplaceTest, CharacterDeviceOnBothEndsIsNotTheSameFile)
{
    const MergeOutcome outcome = RunMerge(LeftInto("/dev/null", "/dev/null"));
    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.linesWritten, 0);
}

// ---- the messages with the system's reason -----------------------------------------

struct ReasonCase {
    const char* name;
    SidedStatus status;
    OutputEffect output;
    int error;
    std::string withReason;  // as plaitwork-cli gives it
    std::string fixed;       // the fixed texts alone
    // As the dialog shows it, where not the fixed texts: an open failure's
    // sentence, then the reason as a sentence of its own.
    std::string dialog = {};
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReasonTable : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonTable, FollowsTheFirstSentenceAndOnlyWhenAsked)
{
    const ReasonCase& c = GetParam();
    const MergeRequest request =
        Request(FileSide(1, 0, 0, false, "l.txt"), FileSide(1, 0, 0, false, "r.txt"), "o.txt");
    MergeOutcome outcome;
    SetStatus(outcome, c.status);
    outcome.output = c.output;
    outcome.systemError = c.error;
    EXPECT_EQ(DescribeOutcome(request, outcome, SystemReason::Appended).message, c.withReason);
    EXPECT_EQ(DescribeOutcome(request, outcome).message, c.fixed);
    EXPECT_EQ(DescribeOutcome(request, outcome, SystemReason::OpenFailureSentence).message,
              c.dialog.empty() ? c.fixed : c.dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonTable,
    ::testing::Values(
        ReasonCase{"LeftOpen", kLeftOpenFailed, OutputEffect::Unchanged, ENOENT,
                   "Couldn't open the left file: No such file or directory",
                   "Couldn't open the left file.",
                   "Couldn't open the left file.  No such file or directory."},
        ReasonCase{"RightOpen", kRightOpenFailed, OutputEffect::Unchanged, EISDIR,
                   "Couldn't open the right file: Is a directory", "Couldn't open the right file.",
                   "Couldn't open the right file.  Is a directory."},
        ReasonCase{"OutputOpen", MergeStatus::OutputOpenFailed, OutputEffect::Unchanged, EACCES,
                   "Couldn't open the output file: Permission denied",
                   "Couldn't open the output file.",
                   "Couldn't open the output file.  Permission denied."},
        ReasonCase{"LeftReadKept", kLeftReadFailed, OutputEffect::Unchanged, EIO,
                   "Couldn't read all of the left file: Input/output error.  The output file is "
                   "unchanged.",
                   "Couldn't read all of the left file.  The output file is unchanged."},
        ReasonCase{"RightReadInPlace", kRightReadFailed, OutputEffect::Incomplete, EIO,
                   "Couldn't read all of the right file: Input/output error.  The output file is "
                   "incomplete.",
                   "Couldn't read all of the right file.  The output file is incomplete."},
        ReasonCase{
            "WriteNotCreated", MergeStatus::OutputWriteFailed, OutputEffect::NotCreated, ENOSPC,
            "Couldn't write the output file: No space left on device.  No output file was created.",
            "Couldn't write the output file.  No output file was created."},
        ReasonCase{"OpenWithNoReasonKnown", kLeftOpenFailed, OutputEffect::Unchanged, 0,
                   "Couldn't open the left file.", "Couldn't open the left file."},
        ReasonCase{"NoReasonKnown", MergeStatus::OutputWriteFailed, OutputEffect::Unchanged, 0,
                   "Couldn't write the output file.  The output file is unchanged.",
                   "Couldn't write the output file.  The output file is unchanged."},
        ReasonCase{"OutputIsInputHasNone", MergeStatus::OutputIsInput, OutputEffect::Unchanged, 0,
                   "The output file is one of the input files.  Choose another output file.",
                   "The output file is one of the input files.  Choose another output file."}),
    plaitwork_test::CaseName<ReasonCase>);

}  // namespace
